// Draws from a seeded std::mt19937 that come out the same with every standard library: the
// generator's output is fixed by the C++ standard, the library's distributions are not, so a
// population made here draws only through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// 0 to n - 1, each as likely (n > 0).
uint32_t DrawBelow(std::mt19937& random, uint32_t n);

// A number in (0, 1], 53 bits of it drawn.
double DrawUnit(std::mt19937& random);

// An index into `weights` (whole numbers, not all 0), each as likely as its weight.
size_t DrawWeighted(std::mt19937& random, const unsigned* weights, size_t count);

// An index into the running totals `cumulative` (rising, the last one the whole): the first
// whose total a draw in (0, whole] does not pass.
size_t DrawCumulative(std::mt19937& random, const std::vector<double>& cumulative);

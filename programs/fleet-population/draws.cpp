// Draws over the generator's own 32-bit output.
#include "draws.h"

#include <algorithm>

uint32_t DrawBelow(std::mt19937& random, uint32_t n) {
    // Outputs past the last whole multiple of n are drawn again, so that no value is likelier.
    const uint32_t limit = (uint32_t)(0x100000000ull - 0x100000000ull % n);
    for (;;) {
        uint64_t value = random();
        if (limit == 0 || value < limit) return (uint32_t)(value % n);
    }
}

double DrawUnit(std::mt19937& random) {
    uint64_t high = random() >> 5, low = random() >> 6;
    return (double)((high << 26) + low + 1) / 9007199254740992.0;
}

size_t DrawWeighted(std::mt19937& random, const unsigned* weights, size_t count) {
    uint32_t total = 0;
    for (size_t i = 0; i < count; ++i) total += weights[i];
    uint32_t at = DrawBelow(random, total);
    for (size_t i = 0; i < count; ++i) {
        if (at < weights[i]) return i;
        at -= weights[i];
    }
    return count - 1;
}

size_t DrawCumulative(std::mt19937& random, const std::vector<double>& cumulative) {
    double at = DrawUnit(random) * cumulative.back();
    size_t found = (size_t)(std::lower_bound(cumulative.begin(), cumulative.end(), at) - cumulative.begin());
    return std::min(found, cumulative.size() - 1);
}

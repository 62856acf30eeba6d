// One fuzzing input: a simulated PC and the bytes of the two override files, and the byte
// format that carries them. One field list both reads and writes the format, so a seed
// written from a machine reads back as that machine.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "machine.h"

struct OverrideFile {
    bool Present = false;
    std::string Bytes;
};

struct FuzzCase {
    machine::Machine Machine;
    OverrideFile BoardFile;    // evalPerformance.ini
    OverrideFile MachineFile;  // Tolkgameset.ini
};

// Any bytes decode; a short input reads as zeros past its end.
FuzzCase DecodeFuzzCase(const uint8_t* data, size_t size);

// Registry values other than the processor's and the version's are not carried, nor more
// list entries, text or file bytes than the decoder takes.
std::string EncodeFuzzCase(const FuzzCase& fuzzCase);

// The GINF surface's memory in the Direct3D 9 double, and the answer it writes to a request found
// there.
#include "fake_d3d9_request.h"

#include <stdio.h>
#include <string.h>

#include "fake_d3d9_trace.h"

namespace {

const uint32_t kGinfMagic = 0x47494E46u;
const HRESULT kRequestRefused = E_FAIL;  // the status of a command the answers do not give
const unsigned char kUntouched = 0xCD;

// Tells whether 4 bytes at the address can be accessed with at least one of the given protections.
// The whole word must lie in the one region that VirtualQuery reports, so an address 2 bytes
// before its end is refused.
bool MemoryAllows(uint32_t address, DWORD protections) {
    if (address == 0) return false;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<void*>((uintptr_t)address), &region, sizeof region) != sizeof region)
        return false;
    uintptr_t end = (uintptr_t)region.BaseAddress + region.RegionSize;
    return region.State == MEM_COMMIT && (region.Protect & PAGE_GUARD) == 0 && (region.Protect & protections) != 0 &&
           (uintptr_t)address + 4 <= end;
}
const DWORD kWritable = PAGE_READWRITE | PAGE_EXECUTE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_WRITECOPY;
// Page protections are separate flags, not levels: PAGE_READWRITE does not contain PAGE_READONLY,
// so the writable ones must be included by name.
const DWORD kReadable = kWritable | PAGE_READONLY | PAGE_EXECUTE_READ;

// Does no check of its own: call MemoryAllows first. memcpy lets the address be unaligned.
uint32_t ReadAt(uint32_t address) {
    uint32_t value;
    memcpy(&value, reinterpret_cast<const void*>((uintptr_t)address), sizeof value);
    return value;
}
void WriteAt(uint32_t address, uint32_t value) {
    memcpy(reinterpret_cast<void*>((uintptr_t)address), &value, sizeof value);
}

bool Untouched(const unsigned char* bytes, size_t from, size_t to) {
    for (size_t at = from; at < to; ++at)
        if (bytes[at] != kUntouched) return false;
    return true;
}

}  // namespace

// Leaves LockResult and FirstOutputAddress alone, so the first output address outlasts later
// locks.
void ClearFakeGinfMemory(FakeGinfMemory* memory) { memset(memory->Bytes, kUntouched, sizeof memory->Bytes); }

// Copies the block, describes what it finds, then writes the answer and traces one line, also for
// a refused request. The descriptions must come before the writes, because the status slot's old
// content is part of the trace and WriteAt replaces it.
void AnswerFakeGinfRequest(FakeGinfMemory* memory, const FakeD3d9Answers& answers) {
    uint32_t word[kFakeGinfRequestBytes / 4];
    memcpy(word, memory->Bytes, sizeof word);
    // word[1], the bytes from offset 4 to 8, is skipped here; it is expected to keep the fill
    // pattern, which is checked below.
    uint32_t magic = word[0], command = word[2], statusAddress = word[3], inputSize = word[4], inputAddress = word[5],
             outputSize = word[6], outputAddress = word[7];

    char input[48];
    if (inputAddress == 0)
        snprintf(input, sizeof input, "no input address");
    else if (!MemoryAllows(inputAddress, kReadable))
        snprintf(input, sizeof input, "an unreadable input address");
    else if (ReadAt(inputAddress) == 0)
        snprintf(input, sizeof input, "input at a 0");
    else
        snprintf(input, sizeof input, "input at %lu", (unsigned long)ReadAt(inputAddress));
    // The status slot holds the lock's result until the driver writes its own, and one output
    // variable serves every request of a probe.
    bool statusSlot = MemoryAllows(statusAddress, kWritable);
    char status[64];
    if (!statusSlot)
        snprintf(status, sizeof status, "status slot not writable");
    else if (ReadAt(statusAddress) == (uint32_t)memory->LockResult)
        snprintf(status, sizeof status, "status slot writable holding the lock's result");
    else
        snprintf(status, sizeof status, "status slot writable holding 0x%08lX", (unsigned long)ReadAt(statusAddress));
    // An answer is 4 bytes, so an output size of 3 counts as not writable even at a good address.
    bool outputSlot = outputSize >= 4 && MemoryAllows(outputAddress, kWritable);
    // 0 means that no address is recorded yet. The first nonzero one is kept even if it is not
    // writable, and later requests are compared with it.
    if (memory->FirstOutputAddress == 0) memory->FirstOutputAddress = outputAddress;
    const char* output = !outputSlot ? "output slot not writable"
                         : outputAddress == memory->FirstOutputAddress
                             ? "output slot writable, the surface's first"
                             : "output slot writable, not the surface's first";
    bool reservedUntouched = Untouched(memory->Bytes, 4, 8);
    // Covers bytes 32 to 63, the room behind the request block.
    bool beyondUntouched = Untouched(memory->Bytes, kFakeGinfRequestBytes, sizeof memory->Bytes);
    const char* written = !reservedUntouched ? "offset 4 written"
                          : !beyondUntouched ? "written beyond the block"
                                             : "the block alone written";

    char outcome[64];
    // Without a writable status slot there is nowhere to report a result, so the output is left
    // alone too.
    if (magic != kGinfMagic || !statusSlot) {
        snprintf(outcome, sizeof outcome, "no answer");  // not a request the driver takes
    } else {
        FakeGinfAnswer answer = {true, kRequestRefused, false, 0};
        // The range test must come first, as command is whatever the block held: 9 would index
        // past the 7 entries. It keeps the refusal instead, E_FAIL with no answer.
        if (command < kFakeGinfCommands && answers.Commands[command].Given) answer = answers.Commands[command];
        WriteAt(statusAddress, (uint32_t)answer.Status);
        // An unwritable output slot drops only the answer; the status has already been written,
        // and the trace then says "no answer".
        if (answer.Answered && outputSlot) WriteAt(outputAddress, answer.Answer);
        if (answer.Answered && outputSlot)
            snprintf(outcome, sizeof outcome, "status 0x%08lX, answer %lu", (unsigned long)answer.Status,
                     (unsigned long)answer.Answer);
        else
            snprintf(outcome, sizeof outcome, "status 0x%08lX, no answer", (unsigned long)answer.Status);
    }
    TraceLine("request %lu: magic 0x%08lX, input %lu bytes, %s, output %lu bytes, %s, %s, %s -> %s",
              (unsigned long)command, (unsigned long)magic, (unsigned long)inputSize, input, (unsigned long)outputSize,
              status, output, written, outcome);
}

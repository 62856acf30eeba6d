/*
 * Hashes the bytes of each loaded override file and files the digest under its bare name; a file
 * the folder lacked gets no entry.
 */
#include "override_record.h"

#include <nettle/base16.h>
#include <nettle/sha2.h>

OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set) {
    OverrideRecord record;
    record.Folder = folder;
    // The library asks for ".\NAME"; the folder holds NAME.
    for (const auto& file : set.Files.Files) {
        // Searching back from position 0 can match only at the start, so a name without the prefix
        // stays whole.
        std::string name = file.first.rfind(".\\", 0) == 0 ? file.first.substr(2) : file.first;
        record.Files[name] = Sha256Hex(file.second);
    }
    return record;
}

std::string Sha256Hex(const std::string& bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    char hex[BASE16_ENCODE_LENGTH(SHA256_DIGEST_SIZE)];
    base16_encode_update(hex, sizeof digest, digest);
    // The encoder adds no ending NUL, so the length is passed: 32 bytes give 64 digits.
    return std::string(hex, sizeof hex);
}

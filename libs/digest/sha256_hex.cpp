// The SHA-256 of some bytes in hexadecimal, with nettle.
#include "sha256_hex.h"

#include <nettle/base16.h>
#include <nettle/sha2.h>

std::string Sha256Hex(const std::string& bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    char hex[BASE16_ENCODE_LENGTH(SHA256_DIGEST_SIZE)];
    base16_encode_update(hex, sizeof digest, digest);
    return std::string(hex, sizeof hex);
}

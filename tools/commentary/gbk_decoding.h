// The two encodings a commentary arrives in: GBK (code page 936) as the library prints it,
// or UTF-8 when a player's program has converted it.
#pragma once

#include <string>

namespace commentary {

class GbkDecoder {
public:
    GbkDecoder();
    ~GbkDecoder();
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;

    // UTF-8 for `gbk`; a byte that starts no GBK character becomes U+FFFD, so that a
    // damaged name still shows everything around it.
    std::string ToUtf8(const std::string& gbk);

private:
    void* converter_;
};

bool IsValidUtf8(const std::string& text);

bool IsAscii(const std::string& text);

}  // namespace commentary

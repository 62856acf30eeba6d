// The console's token, from getrandom: the kernel's generator, never a seeded one, so that no
// two runs share a token and none can be foreseen.
#include "console/server_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace console {

bool NewToken(std::string* token, std::string* error) {
    unsigned char bits[16];
    size_t got = 0;
    while (got < sizeof bits) {
        ssize_t read = getrandom(bits + got, sizeof bits - got, 0);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return (*error = std::string("no random bits for the token: ") + std::strerror(errno), false);
        got += (size_t)read;
    }
    static const char kHex[] = "0123456789abcdef";
    token->clear();
    for (unsigned char byte : bits) {
        token->push_back(kHex[byte >> 4]);
        token->push_back(kHex[byte & 15]);
    }
    return true;
}

}  // namespace console

/*
 * Converts bytes to text and back, three bytes to four characters at a time, through one shared
 * alphabet string. Each direction sizes and allocates its whole result before its loop, so the
 * buffer never has to grow.
 */
#include "Base64.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// A zero digit becomes '=', so the single byte 1 splits into 0, 16, 0, 0 and encodes as "=Q==".
char digitOf(unsigned int value)
{
    return value == 0 ? '=' : alphabet[value & 63u];
}

unsigned int valueOf(char c)
{
    // strchr also finds the string's terminator, here at index 65, which the mask below would turn
    // into 1.
    if (c == '=' || c == '\0')
        return 0;
    const char* found = std::strchr(alphabet, c);
    if (!found)
        return 0;
    return static_cast<unsigned int>(found - alphabet) & 63u;
}

} // namespace

char* base64Encode(const unsigned char* bytes, unsigned int count)
{
    if (!bytes && count != 0)
        return nullptr;
    // Rounds up: 4 bytes give (4 + 2) / 3 = 2 groups, so 8 characters.
    const std::size_t groups = (static_cast<std::size_t>(count) + 2) / 3;
    auto* text = static_cast<char*>(std::malloc(groups * 4 + 1));
    if (!text)
        return nullptr;
    char* out = text;
    for (std::size_t g = 0; g < groups; ++g) {
        unsigned int b[3] = {0, 0, 0};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t at = g * 3 + k;
            if (at < count)
                b[k] = bytes[at];
        }
        *out++ = digitOf(b[0] >> 2);
        *out++ = digitOf(((b[0] & 3u) << 4) | (b[1] >> 4));
        *out++ = digitOf(((b[1] & 15u) << 2) | (b[2] >> 6));
        *out++ = digitOf(b[2] & 63u);
    }
    *out = '\0';
    return text;
}

unsigned char* base64Decode(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    // Five characters make two groups, so 6 bytes plus the closing zero.
    const std::size_t groups = (length + 3) / 4;
    auto* bytes = static_cast<unsigned char*>(std::malloc(groups * 3 + 1));
    if (!bytes)
        return nullptr;
    unsigned char* out = bytes;
    for (std::size_t start = 0; start < length; start += 4) {
        unsigned int p[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < 4 && start + k < length; ++k)
            p[k] = valueOf(text[start + k]);
        *out++ = static_cast<unsigned char>((p[0] << 2) | ((p[1] >> 4) & 3u));
        *out++ = static_cast<unsigned char>((p[1] << 4) | ((p[2] >> 2) & 15u));
        *out++ = static_cast<unsigned char>((p[2] << 6) | p[3]);
    }
    *out = 0;
    return bytes;
}

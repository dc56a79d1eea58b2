/*
 * Wide-string helpers that treat null as empty; the UTF-8 conversion ends in kxWcsDup, so
 * allocation happens in one place.
 */
#include "CrossPlatformCOM.h"

#include <QString>

SIZE_T kxWcsLen(LPCWSTR s)
{
    SIZE_T n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

int kxWcsCmp(LPCWSTR a, LPCWSTR b)
{
    static const WCHAR empty = 0;
    if (!a)
        a = &empty;
    if (!b)
        b = &empty;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return (*a < *b) ? -1 : (*a > *b ? 1 : 0);
}

LPWSTR kxWcsDup(LPCWSTR s)
{
    const SIZE_T n = kxWcsLen(s);
    // One unit more than the length, for the terminator: "ab" takes 6 bytes.
    auto* r = static_cast<LPWSTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
    if (!r)
        return nullptr;
    if (n)
        std::memcpy(r, s, n * sizeof(WCHAR));
    r[n] = 0;
    return r;
}

LPWSTR kxWcsFromUtf8(const char* utf8)
{
    const QString text = QString::fromUtf8(utf8 ? utf8 : "");
    // utf16() points into text, which must therefore live until the copy is made.
    return kxWcsDup(reinterpret_cast<LPCWSTR>(text.utf16()));
}

void kxWcsCopy(LPWSTR dst, SIZE_T cch, LPCWSTR src)
{
    if (!dst || cch == 0)
        return;
    SIZE_T i = 0;
    // The last unit is kept for the terminator: cch 4 copies at most 3.
    if (src)
        for (; i + 1 < cch && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
}

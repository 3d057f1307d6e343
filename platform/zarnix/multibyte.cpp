// The client's multibyte text calls.

#include "charstep.h"
#include "zarnix/zxloc.h"

#include <cstring>

using zx::CharCode;
using zx::CharLen;

extern "C" {

char* ZXNextChar(const char* p) {
    return const_cast<char*>(p + CharLen(p));
}

char* ZXPrevChar(const char* start, const char* p) {
    const char* q = start;
    if (p <= start)
        return const_cast<char*>(start);
    for (;;) {
        const std::size_t len = CharLen(q);
        if (len == 0 || q + len >= p)
            return const_cast<char*>(q);
        q += len;
    }
}

int ZXCharType(int byte) {
    return win::IsDBCSLeadByte(static_cast<unsigned char>(byte)) ? ZX_CHAR_LEAD : ZX_CHAR_SINGLE;
}

unsigned ZXCharVal(const char* p) {
    const std::size_t len = CharLen(p);
    return len == 0 ? 0 : CharCode(p, len);
}

char* ZXLstrchr(const char* s, unsigned c) {
    for (;;) {
        const std::size_t len = CharLen(s);
        if (len == 0)
            return c == 0 ? const_cast<char*>(s) : nullptr;
        if (CharCode(s, len) == c)
            return const_cast<char*>(s);
        s += len;
    }
}

char* ZXLstrstr(const char* s, const char* sub) {
    const std::size_t subLen = std::strlen(sub);
    for (;;) {
        if (std::strncmp(s, sub, subLen) == 0)
            return const_cast<char*>(s);
        const std::size_t len = CharLen(s);
        if (len == 0)
            return nullptr;
        s += len;
    }
}

char* ZXLstrbcpy(char* dest, const char* src, size_t size) {
    if (size == 0)
        return dest;
    std::size_t used = 0;
    for (;;) {
        const std::size_t len = CharLen(src + used);
        if (len == 0 || used + len > size - 1)
            break;
        used += len;
    }
    std::memmove(dest, src, used);
    dest[used] = '\0';
    return dest;
}

char* ZXstrncpy(char* dest, const char* src, size_t n) {
    char* out = dest;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t len = CharLen(src);
        if (len == 0) {
            *out = '\0';
            break;
        }
        std::memcpy(out, src, len);
        out += len;
        src += len;
    }
    return dest;
}

int ZXstrncoll(const char* a, const char* b, size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const std::size_t la = CharLen(a), lb = CharLen(b);
        const unsigned ca = la ? CharCode(a, la) : 0, cb = lb ? CharCode(b, lb) : 0;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (la == 0)
            return 0;
        a += la;
        b += lb;
        done += la;
    }
    return 0;
}

size_t ZXstrlen(const char* s) {
    return std::strlen(s);
}

char* ZXLstrupr(char* s) {
    for (char* p = s;;) {
        const std::size_t len = CharLen(p);
        if (len == 0)
            return s;
        if (len == 1)
            *p = static_cast<char>(zx::UpperByte(static_cast<unsigned char>(*p)));
        p += len;
    }
}

} // extern "C"

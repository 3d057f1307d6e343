#include "discovery/wildcard.h"

#include "zarnix/zxloc.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kls {

namespace {

constexpr std::size_t kNameMax = 258;
constexpr std::size_t kPatternMax = 48;

// One match as the plain backtracking defines it: each "*" tries every tail of
// the name, the empty one first, and each try is a match of its own on fresh
// upper-cased copies of that tail and of the rest of the pattern. The result
// of a "*" at pattern position p and name position n only depends on (p, n),
// so it is remembered: the work is bounded by the 49 x 259 pairs instead of
// growing with the power of the number of stars.
class MatchView {
public:
    MatchView(const char* name, const char* pattern, std::size_t patternLen) {
        FNameLen = strnlen(name, kNameMax);
        std::memcpy(FName, name, FNameLen);
        FName[FNameLen] = '\0';
        FPatternLen = strnlen(pattern, std::min(patternLen, kPatternMax));
        std::memcpy(FPattern, pattern, FPatternLen);
        FPattern[FPatternLen] = '\0';
        ZXLstrupr(FName);
        ZXLstrupr(FPattern);

        MarkCharacterStarts(FName, FNameStart);
        MarkCharacterStarts(FPattern, FPatternStart);
        FCaseStable = UpperCasingKeeps(FName) && UpperCasingKeeps(FPattern);
        std::memset(FNameTailKept, Unknown, sizeof FNameTailKept);
        std::memset(FPatternTailKept, Unknown, sizeof FPatternTailKept);
    }

    bool Run() { return MatchFrom(0, 0); }

private:
    enum : std::uint8_t { Unknown, No, Yes };

    template <std::size_t N>
    static void MarkCharacterStarts(const char* text, std::bitset<N>& starts) {
        const char* p = text;
        for (;;) {
            starts.set(static_cast<std::size_t>(p - text));
            if (*p == '\0') {
                return;
            }
            p = ZXNextChar(p);
        }
    }

    static bool UpperCasingKeeps(const char* text) {
        char copy[kNameMax + 1];
        const std::size_t len = std::strlen(text);
        std::memcpy(copy, text, len + 1);
        ZXLstrupr(copy);
        return std::memcmp(copy, text, len) == 0;
    }

    static std::size_t Next(const char* text, std::size_t i) {
        return static_cast<std::size_t>(ZXNextChar(text + i) - text);
    }

    // A call that starts at pattern position ps and name position ns: its
    // whole pattern and name are the rests from there.
    bool MatchFrom(std::size_t ps, std::size_t ns) {
        std::size_t p = ps;
        std::size_t n = ns;
        for (;;) {
            const char pc = FPattern[p];
            const char nc = FName[n];
            if (pc == '\0' && nc == '\0') {
                return true;
            }
            if (pc == '\0') {
                return nc == '.' && FNameLen - ns > 1;
            }
            if (nc == '\0') {
                return pc == '*' && FPatternLen - ps > 1;
            }
            if (pc == '*') {
                return AnyTail(p + 1, n);
            }
            if (pc != '?' && pc != nc) {
                return false;
            }
            p = Next(FPattern, p);
            n = Next(FName, n);
        }
    }

    // True when some tail of the name from byte n on matches the pattern from
    // p on. Known answers for a higher n are reused: the answer for n is that
    // of n + 1 or the try of the tail at n itself.
    bool AnyTail(std::size_t p, std::size_t n) {
        std::uint8_t* known = FAnyTail[p];
        if (!FAnyTailRowReady.test(p)) {
            std::memset(known, Unknown, sizeof FAnyTail[p]);
            FAnyTailRowReady.set(p);
        }
        if (known[n] != Unknown) {
            return known[n] == Yes;
        }
        std::size_t top = n + 1;
        while (top <= FNameLen && known[top] == Unknown) {
            ++top;
        }
        bool found = top <= FNameLen && known[top] == Yes;
        for (std::size_t m = top; m-- > n;) {
            if (!found) {
                found = TryTail(p, m);
            }
            known[m] = found ? Yes : No;
        }
        return found;
    }

    // The match of the name from byte m on against the pattern from p on, as
    // a call on fresh upper-cased copies of both sees them.
    bool TryTail(std::size_t p, std::size_t m) {
        if (PatternTailKept(p) && NameTailKept(m)) {
            return MatchFrom(p, m);
        }
        // Upper-casing the tail afresh changes it (a tail that starts on the
        // trail byte of a double-byte character): match it on its own copies.
        return std::make_unique<MatchView>(FName + m, FPattern + p, FPatternLen - p)->Run();
    }

    bool NameTailKept(std::size_t m) {
        return TailKept(FName, m, FNameStart.test(m), FNameTailKept[m]);
    }
    bool PatternTailKept(std::size_t p) {
        return TailKept(FPattern, p, FPatternStart.test(p), FPatternTailKept[p]);
    }

    // A tail that starts on a character of this copy upper-cases to itself
    // when the copy does; any other tail is tried once and remembered.
    bool TailKept(const char* text, std::size_t at, bool onCharacter, std::uint8_t& known) const {
        if (FCaseStable && onCharacter) {
            return true;
        }
        if (known == Unknown) {
            known = UpperCasingKeeps(text + at) ? Yes : No;
        }
        return known == Yes;
    }

    char FName[kNameMax + 1];
    char FPattern[kPatternMax + 1];
    std::size_t FNameLen;
    std::size_t FPatternLen;
    std::bitset<kNameMax + 1> FNameStart;
    std::bitset<kPatternMax + 1> FPatternStart;
    bool FCaseStable;
    std::uint8_t FAnyTail[kPatternMax + 1][kNameMax + 1];
    std::bitset<kPatternMax + 1> FAnyTailRowReady; // rows are cleared when first used
    std::uint8_t FNameTailKept[kNameMax + 1];
    std::uint8_t FPatternTailKept[kPatternMax + 1];
};

} // namespace

bool TWildcard::Match(const char* Name, const std::string& Pattern) const {
    MatchView view(Name ? Name : "", Pattern.c_str(), Pattern.size());
    return view.Run();
}

} // namespace kls

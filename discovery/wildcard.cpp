#include "discovery/wildcard.h"

#include "zarnix/zxloc.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>

namespace kls {

namespace {

constexpr std::size_t kNameMax = 258;
constexpr std::size_t kPatternMax = 48;

// One match as the plain backtracking defines it: each "*" tries every tail of
// the name, the empty one first, and each try is a match of its own on fresh
// upper-cased copies of that tail and of the rest of the pattern.
//
// Upper-casing keeps the kind of every byte (a lead byte stays as it is, the
// capital of a single-byte letter is a single-byte letter) and leaves a
// capital as it is, so a tail steps over the same characters in every copy
// it is read in, and the first byte of each of them is that byte upper-cased
// as a character of its own, even where an outer copy read it as a trail
// byte. Only first bytes are compared. The rests of the pattern start on its
// characters and so upper-case to themselves. A try therefore depends on
// nothing but the two positions in the first copies: one name with every
// byte upper-cased serves all of them, and one memo of the "*" answers by
// (pattern position, name position) bounds the work by the 49 x 259 pairs
// under every code page, not just for single-byte text.
class MatchView {
public:
    MatchView(const char* name, const char* pattern, std::size_t patternLen) {
        FNameLen = strnlen(name, kNameMax);
        std::memcpy(FName, name, FNameLen);
        FName[FNameLen] = '\0';
        FPatternLen = strnlen(pattern, std::min(patternLen, kPatternMax));
        std::memcpy(FPattern, pattern, FPatternLen);
        FPattern[FPatternLen] = '\0';
        ZXLstrupr(FPattern);
        UpperCaseEveryByte();
    }

    bool Run() { return MatchFrom(0, 0); }

private:
    enum : std::uint8_t { Unknown, No, Yes };

    // The copy's characters are upper-cased as a whole; a trail byte is
    // upper-cased the way a tail that starts on it reads it.
    void UpperCaseEveryByte() {
        ZXLstrupr(FName);
        for (std::size_t i = 0; i < FNameLen;) {
            const std::size_t next = Next(FName, i);
            for (std::size_t trail = i + 1; trail < next; ++trail) {
                char alone[2] = {FName[trail], '\0'};
                FName[trail] = *ZXLstrupr(alone);
            }
            i = next;
        }
    }

    static std::size_t Next(const char* text, std::size_t i) {
        return static_cast<std::size_t>(ZXNextChar(text + i) - text);
    }

    // A try that starts at pattern position ps and name position ns: its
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
                found = MatchFrom(p, m);
            }
            known[m] = found ? Yes : No;
        }
        return found;
    }

    char FName[kNameMax + 1];
    char FPattern[kPatternMax + 1];
    std::size_t FNameLen;
    std::size_t FPatternLen;
    std::uint8_t FAnyTail[kPatternMax + 1][kNameMax + 1];
    std::bitset<kPatternMax + 1> FAnyTailRowReady; // rows are cleared when first used
};

} // namespace

bool TWildcard::Match(const char* Name, const std::string& Pattern) const {
    MatchView view(Name ? Name : "", Pattern.c_str(), Pattern.size());
    return view.Run();
}

} // namespace kls

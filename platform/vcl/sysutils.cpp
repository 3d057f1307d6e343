/*
 * Converts integers to and from text, and trims, compares, case-maps and splits byte strings in
 * the ANSI code page. The StrToInt family shares one parser, TryStrToIntOf. The plain text
 * routines work on bytes directly, while the Ansi ones go through MapCase and AnsiCompare, which
 * convert to Qt strings. Two things outlive a call, both built on first use: a pair of collators
 * for each thread and one case table for the process.
 */
#include "vcl/sysutils.h"

#include "win/asciicase.h"
#include "win/codepage.h"

#include <QCollator>
#include <QLocale>
#include <array>
#include <charconv>
#include <limits>
#include <type_traits>

namespace vcl {

void Abort() {
    throw EAbort();
}

std::string IntToStr(std::int64_t value) {
    return Format("%d", {value});
}

// The overload chosen sets the width of a negative value: -1 gives eight F digits here and sixteen
// in the 64-bit form.
std::string IntToHex(std::int32_t value, int digits) {
    return Format("%.*x", {digits, value});
}

std::string IntToHex(std::int64_t value, int digits) {
    return Format("%.*x", {digits, value});
}

namespace {

// An integer text as an Int; hexadecimal may also spell a negative value by
// its bit pattern.
template <typename Int> bool TryStrToIntOf(std::string_view text, Int& value) {
    using UInt = std::make_unsigned_t<Int>;
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return false;
    }
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x') {
        base = 16;
        i += 2;
    }
    // Rejects a lone sign, a bare '$' or "0x", and a second sign as in "--5" or "$-5".
    if (i >= text.size() || text[i] == '-' || text[i] == '+') {
        return false;
    }
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    // The digits must reach the end of the text, so "12 " fails although leading spaces are
    // skipped. A number too large for 64 bits fails here through ec.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    const std::uint64_t largest = std::numeric_limits<Int>::max();
    // For 32 bits, "$FFFFFFFF" may use all the bits and gives -1, while decimal "4294967295"
    // exceeds 2147483647 and fails. A minus sign allows one more, 2147483648, in either base, so
    // "-$FFFFFFFF" fails.
    const std::uint64_t limit = base == 16 && !negative ? std::numeric_limits<UInt>::max()
                                : negative              ? largest + 1
                                                        : largest;
    if (magnitude > limit) {
        return false;
    }
    // Negating in unsigned arithmetic keeps the lowest value free of signed overflow: 2147483648
    // becomes the bit pattern 80000000, which is -2147483648. On every failure above, value is
    // left untouched.
    value = static_cast<Int>(static_cast<UInt>(negative ? 0 - magnitude : magnitude));
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value) {
    return TryStrToIntOf(text, value);
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
    return TryStrToIntOf(text, value);
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        throw EConvertError(Format(SInvalidInteger, {text}));
    }
    return value;
}

// The fallback stands for malformed and out-of-range texts alike.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t fallback) {
    std::int64_t value = 0;
    return TryStrToInt64(text, value) ? value : fallback;
}

namespace {

// Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
// accented letters would be trimmed as blanks.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// One collator per thread: lists are sorted on worker threads too, and a
// collator is not safe to share.
QCollator& Collator(Qt::CaseSensitivity sensitivity) {
    thread_local QCollator collators[2] = {};
    thread_local bool ready = false;
    // The locale is read once per thread; a later change of the default locale does not reach
    // collators already set up.
    if (!ready) {
        QLocale locale;
        if (locale.language() == QLocale::C) {
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        }
        for (QCollator& collator : collators) {
            collator.setLocale(locale);
        }
        collators[0].setCaseSensitivity(Qt::CaseInsensitive);
        collators[1].setCaseSensitivity(Qt::CaseSensitive);
        ready = true;
    }
    return collators[sensitivity == Qt::CaseSensitive ? 1 : 0];
}

// Reduces a result to -1, 0 or 1, since the comparisons underneath may return any magnitude.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

std::string MapCase(std::string_view text, bool upper);

// Collation first. Texts that collate alike are equal only when their bytes
// are (or, without regard to case, their upper-case forms are); otherwise
// byte order decides, so that texts that merely hold characters the
// collation ignores, or bytes that are no character, are never merged.
int AnsiCompare(std::string_view a, std::string_view b, Qt::CaseSensitivity sensitivity) {
    int result = Collator(sensitivity).compare(win::ToQString(a), win::ToQString(b));
    // Equal bytes end here with 0. What goes on collates alike but differs in bytes, such as two
    // different stray bytes that both became U+FFFD.
    if (result != 0 || a == b) {
        return Sign(result);
    }
    if (sensitivity == Qt::CaseSensitive) {
        return CompareStr(a, b);
    }
    // "a" and "A" meet here as the same upper-case bytes and give 0.
    return CompareStr(MapCase(a, true), MapCase(b, true));
}

// The character's case partner in the code page, or the character itself
// when it has none there (bytes that are no character stay as they are).
std::string MapCharacter(std::string_view character, bool upper) {
    QString wide = win::ToQString(character);
    if (wide.size() != 1 || wide[0] == QChar::ReplacementCharacter) {
        return std::string(character);
    }
    QChar mapped = upper ? wide[0].toUpper() : wide[0].toLower();
    if (mapped == wide[0]) {
        return std::string(character);
    }
    std::string result = win::FromQString(QString(mapped));
    // Converting back detects a partner the code page lacks. In 1252 the micro sign's upper case
    // is the Greek capital mu, which comes out as '?'; that does not convert back to mu, so the
    // micro sign is kept.
    return win::ToQString(result) == QString(mapped) ? result : std::string(character);
}

// Case mapping character by character, so that a letter without a partner
// in the code page (or a stray byte) is kept instead of becoming '?'.
std::string MapCase(std::string_view text, bool upper) {
    // Single bytes through a table made once for the process's code page.
    static const auto tables = [] {
        std::array<std::array<char, 256>, 2> t{};
        for (int b = 0; b < 256; ++b) {
            char c = static_cast<char>(b);
            bool lead = win::IsDBCSLeadByte(static_cast<unsigned char>(b));
            for (int upperCase = 0; upperCase < 2; ++upperCase) {
                // A lead byte alone is no character, so the table maps it to itself.
                std::string mapped = lead ? std::string() : MapCharacter({&c, 1}, upperCase != 0);
                t[upperCase][b] = mapped.size() == 1 ? mapped[0] : c;
            }
        }
        return t;
    }();
    const auto& table = tables[upper ? 1 : 0];
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The pair is mapped as a whole because its second byte can have the value of an ASCII
        // letter, which the table would change. A lead byte at the very end of the text has no
        // partner and passes through the table unchanged.
        if (win::IsDBCSLeadByte(byte) && i + 1 < text.size()) {
            result.append(MapCharacter(text.substr(i, 2), upper));
            ++i;
        } else {
            result.push_back(table[byte]);
        }
    }
    return result;
}

// Index of the extension's dot, or the size of the name when there is none, so that callers can
// cut there in either case. "a.tar.gz" gives 5; in "dir.d/name" the '/' is found first from the
// end, so the dot of the directory does not count. ".profile" gives 0: the whole name is
// extension.
std::size_t ExtensionStart(std::string_view fileName) {
    std::size_t dot = fileName.find_last_of("./");
    if (dot == std::string_view::npos || fileName[dot] != '.') {
        return fileName.size();
    }
    return dot;
}

} // namespace

std::string TrimLeft(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1])) {
        --n;
    }
    return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) {
    std::size_t i = 0;
    std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) {
        ++i;
    }
    // Stopping at i keeps the length from going below zero when the text is all blanks; the result
    // is then empty.
    while (n > i && IsBlank(text[n - 1])) {
        --n;
    }
    return std::string(text.substr(i, n - i));
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = win::AsciiUpper(c);
    }
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = win::AsciiLower(c);
    }
    return result;
}

// Bytes compare as unsigned values, so those from 0x80 up sort after ASCII. A text sorts after its
// own prefix.
int CompareStr(std::string_view a, std::string_view b) {
    return Sign(a.compare(b));
}

int CompareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Letters compare in upper case, which places '_' (0x5F) after them: "a" counts as 0x41.
        int d = static_cast<unsigned char>(win::AsciiUpper(a[i])) -
                static_cast<unsigned char>(win::AsciiUpper(b[i]));
        if (d != 0) {
            return Sign(d);
        }
    }
    // With an equal common part the shorter text comes first: "ab" against "ABC" gives -1.
    return Sign(static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size()));
}

bool SameText(std::string_view a, std::string_view b) {
    return CompareText(a, b) == 0;
}

std::string AnsiUpperCase(std::string_view text) {
    return MapCase(text, true);
}

std::string AnsiLowerCase(std::string_view text) {
    return MapCase(text, false);
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
    return AnsiCompare(a, b, Qt::CaseSensitive);
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    return AnsiCompare(a, b, Qt::CaseInsensitive);
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    return AnsiCompareText(a, b) == 0;
}

std::string ExtractFileExt(std::string_view fileName) {
    return std::string(fileName.substr(ExtensionStart(fileName)));
}

// The extension brings its own dot: "a.txt" with ".bak" gives "a.bak", with "bak" it gives "abak".
// An empty one removes the old extension.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    std::string result(fileName.substr(0, ExtensionStart(fileName)));
    result.append(extension);
    return result;
}

} // namespace vcl

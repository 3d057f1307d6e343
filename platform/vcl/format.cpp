#include "vcl/format.h"

#include "vcl/errors.h"
#include "win/codepage.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vcl {

namespace {

constexpr char kDecimalSeparator = '.';
constexpr char kThousandSeparator = ',';
constexpr std::string_view kCurrencyString = "$";
constexpr int kCurrencyDecimals = 2;
constexpr int kMaxFloatDigits = 18;

[[noreturn]] void FormatError(std::string_view fmt) {
    std::string message = "Format '";
    message.append(fmt);
    message.append("' invalid or incompatible with argument");
    throw EConvertError(std::move(message));
}

// A float as decimal digits: value = 0.d1d2d3... x 10^Exponent.
struct Decimal {
    bool Negative = false;
    int Exponent = 0;
    int Count = 0;
    char Digits[kMaxFloatDigits + 2] = {};

    bool IsZero() const { return Count == 0; }
};

// The value's first 18 significant digits (finite values only).
Decimal ToDecimal(long double value) {
    Decimal d;
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%.*Le", kMaxFloatDigits - 1, value);
    const char* p = buffer;
    const char* end = buffer + n;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.Digits[d.Count++] = *p;
        }
    }
    int exponent = 0;
    if (p < end) {
        std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    }
    d.Exponent = exponent + 1;
    while (d.Count > 0 && d.Digits[d.Count - 1] == '0') {
        --d.Count;
    }
    if (d.Count == 0) {
        d.Exponent = 0;
    }
    return d;
}

// Rounds half away from zero to `keep` significant digits; 0 rounds at the
// place of the first digit, a negative count gives zero.
void RoundDigits(Decimal& d, int keep) {
    if (keep >= d.Count) {
        return;
    }
    if (keep < 0 || (keep == 0 && d.Digits[0] < '5')) {
        d.Count = 0;
        d.Exponent = 0;
        return;
    }
    bool up = d.Digits[keep] >= '5';
    d.Count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9') {
            --i;
        }
        if (i < 0) {
            d.Digits[0] = '1';
            d.Count = 1;
            ++d.Exponent;
        } else {
            ++d.Digits[i];
            d.Count = i + 1;
        }
    }
    while (d.Count > 0 && d.Digits[d.Count - 1] == '0') {
        --d.Count;
    }
    if (d.Count == 0) {
        d.Exponent = 0;
    }
}

char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < d.Count ? d.Digits[index] : '0';
}

// The general form without a minimum exponent width (FloatToStr's) writes
// no '+' sign.
void AppendExponent(std::string& out, int exponent, int minDigits) {
    out.push_back('E');
    if (exponent < 0) {
        out.push_back('-');
    } else if (minDigits > 0) {
        out.push_back('+');
    }
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(exponent));
    (void)ec;
    for (long i = end - buffer; i < minDigits; ++i) {
        out.push_back('0');
    }
    out.append(buffer, end);
}

void AppendGeneral(std::string& out, long double value, int precision, int minExponentDigits);

void AppendFixed(std::string& out, long double value, int decimals, bool thousands) {
    Decimal d = ToDecimal(value);
    if (d.Exponent > kMaxFloatDigits) {
        AppendGeneral(out, value, kMaxFloatDigits, 0);
        return;
    }
    RoundDigits(d, std::min(d.Exponent + decimals, kMaxFloatDigits));
    if (d.Negative && !d.IsZero()) {
        out.push_back('-');
    }
    if (d.Exponent <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.Exponent; ++i) {
            if (thousands && i > 0 && (d.Exponent - i) % 3 == 0) {
                out.push_back(kThousandSeparator);
            }
            out.push_back(DigitAt(d, i));
        }
    }
    if (decimals > 0) {
        out.push_back(kDecimalSeparator);
        for (int i = 0; i < decimals; ++i) {
            out.push_back(DigitAt(d, d.Exponent + i));
        }
    }
}

void AppendScientific(std::string& out, long double value, int precision) {
    Decimal d = ToDecimal(value);
    RoundDigits(d, precision);
    if (d.Negative && !d.IsZero()) {
        out.push_back('-');
    }
    out.push_back(DigitAt(d, 0));
    if (precision > 1) {
        out.push_back(kDecimalSeparator);
        for (int i = 1; i < precision; ++i) {
            out.push_back(DigitAt(d, i));
        }
    }
    AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, 3);
}

// Shortest form: fixed while the integer digits fit the precision and the
// value is at least 0.00001, scientific otherwise; no trailing zeros.
void AppendGeneral(std::string& out, long double value, int precision, int minExponentDigits) {
    Decimal d = ToDecimal(value);
    RoundDigits(d, precision);
    if (d.IsZero()) {
        out.push_back('0');
        return;
    }
    if (d.Negative) {
        out.push_back('-');
    }
    if (d.Exponent > precision || d.Exponent < -4) {
        out.push_back(d.Digits[0]);
        if (d.Count > 1) {
            out.push_back(kDecimalSeparator);
            out.append(d.Digits + 1, d.Count - 1);
        }
        AppendExponent(out, d.Exponent - 1, minExponentDigits);
        return;
    }
    if (d.Exponent <= 0) {
        out.push_back('0');
        out.push_back(kDecimalSeparator);
        out.append(static_cast<std::size_t>(-d.Exponent), '0');
        out.append(d.Digits, d.Count);
        return;
    }
    for (int i = 0; i < d.Exponent; ++i) {
        out.push_back(DigitAt(d, i));
    }
    if (d.Count > d.Exponent) {
        out.push_back(kDecimalSeparator);
        out.append(d.Digits + d.Exponent, d.Count - d.Exponent);
    }
}

// NAN, INF and -INF as the platform writes them; false for finite values.
bool AppendNonFinite(std::string& out, long double value) {
    if (std::isnan(value)) {
        out.append("NAN");
    } else if (std::isinf(value)) {
        out.append(value < 0 ? "-INF" : "INF");
    } else {
        return false;
    }
    return true;
}

void AppendUnsigned(std::string& out, std::uint64_t value, int base, int precision) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    (void)ec;
    long length = end - buffer;
    if (precision > length) {
        out.append(static_cast<std::size_t>(precision - length), '0');
    }
    for (char* p = buffer; p < end; ++p) {
        out.push_back(*p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p);
    }
}

// Bytes of `text` that fit `limit` without splitting a double-byte character.
std::size_t CutAtCharacter(std::string_view text, std::size_t limit) {
    if (limit >= text.size()) {
        return text.size();
    }
    if (!win::IsDBCSCodePage()) {
        return limit;
    }
    std::size_t i = 0;
    while (i < limit) {
        std::size_t step =
            win::IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (i + step > limit) {
            break;
        }
        i += step;
    }
    return i;
}

class Formatter {
public:
    Formatter(std::string_view fmt, std::span<const TVarRec> args) : FFmt(fmt), FArgs(args) {}

    std::string Run() {
        std::string out;
        out.reserve(FFmt.size() + 16 * FArgs.size());
        std::size_t i = 0;
        while (i < FFmt.size()) {
            std::size_t percent = FFmt.find('%', i);
            if (percent == std::string_view::npos) {
                out.append(FFmt.substr(i));
                break;
            }
            out.append(FFmt.substr(i, percent - i));
            FPos = percent + 1;
            Placeholder(out);
            i = FPos;
        }
        return out;
    }

private:
    char Peek() const { return FPos < FFmt.size() ? FFmt[FPos] : '\0'; }

    const TVarRec& NextArgument() {
        if (FNext >= FArgs.size()) {
            FormatError(FFmt);
        }
        return FArgs[FNext++];
    }

    // A number or '*'; -1 when there is neither.
    int Value() {
        if (Peek() == '*') {
            ++FPos;
            const TVarRec& arg = NextArgument();
            if (arg.VType() != TVarRec::Kind::Integer) {
                FormatError(FFmt);
            }
            return static_cast<int>(arg.AsInt64());
        }
        if (Peek() < '0' || Peek() > '9') {
            return -1;
        }
        int value = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + (Peek() - '0');
            ++FPos;
        }
        return value;
    }

    void Placeholder(std::string& out) {
        if (Peek() == '%') {
            ++FPos;
            out.push_back('%');
            return;
        }
        bool zeroFill = Peek() == '0';
        int width = Value();
        if (Peek() == ':') {
            ++FPos;
            if (width < 0) {
                FormatError(FFmt);
            }
            FNext = static_cast<std::size_t>(width);
            zeroFill = Peek() == '0';
            width = Value();
        }
        bool left = false;
        if (Peek() == '-') {
            ++FPos;
            left = true;
            width = Value();
        }
        int precision = -1;
        if (Peek() == '.') {
            ++FPos;
            precision = std::max(Value(), 0);
        }
        if (FPos >= FFmt.size()) {
            FormatError(FFmt);
        }
        char type = FFmt[FPos++];
        // A width written with a leading zero ("%04X") fills integers with
        // zeros, as the messages that use it expect "at least four digits".
        if (zeroFill && !left && precision < 0 && std::strchr("dDuUxX", type) != nullptr) {
            precision = width;
        }
        std::size_t start = out.size();
        Convert(out, type, precision);
        std::size_t length = out.size() - start;
        if (width > 0 && static_cast<std::size_t>(width) > length) {
            std::size_t pad = static_cast<std::size_t>(width) - length;
            if (left) {
                out.append(pad, ' ');
            } else {
                out.insert(start, pad, ' ');
            }
        }
    }

    std::int64_t Integer(const TVarRec& arg) {
        if (arg.VType() != TVarRec::Kind::Integer && arg.VType() != TVarRec::Kind::Int64) {
            FormatError(FFmt);
        }
        return arg.AsInt64();
    }

    // The unsigned form: a 32-bit integer as its 32-bit pattern.
    std::uint64_t Unsigned(const TVarRec& arg) {
        std::int64_t value = Integer(arg);
        if (arg.VType() == TVarRec::Kind::Integer) {
            return static_cast<std::uint32_t>(value);
        }
        return static_cast<std::uint64_t>(value);
    }

    long double Float(const TVarRec& arg) {
        if (arg.VType() != TVarRec::Kind::Extended) {
            FormatError(FFmt);
        }
        return arg.AsExtended();
    }

    void Convert(std::string& out, char type, int precision) {
        switch (type | 0x20) {
        case 'd': {
            std::int64_t value = Integer(NextArgument());
            if (value < 0) {
                out.push_back('-');
            }
            std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                                : static_cast<std::uint64_t>(value);
            AppendUnsigned(out, magnitude, 10, precision);
            return;
        }
        case 'u':
            AppendUnsigned(out, Unsigned(NextArgument()), 10, precision);
            return;
        case 'x':
            AppendUnsigned(out, Unsigned(NextArgument()), 16, precision);
            return;
        case 'p': {
            const TVarRec& arg = NextArgument();
            if (arg.VType() != TVarRec::Kind::Pointer) {
                FormatError(FFmt);
            }
            AppendUnsigned(out, reinterpret_cast<std::uintptr_t>(arg.AsPointer()), 16,
                           static_cast<int>(2 * sizeof(void*)));
            return;
        }
        case 's': {
            const TVarRec& arg = NextArgument();
            if (arg.VType() == TVarRec::Kind::Char) {
                if (precision != 0) {
                    out.push_back(static_cast<char>(arg.AsInt64()));
                }
                return;
            }
            if (arg.VType() != TVarRec::Kind::String) {
                FormatError(FFmt);
            }
            std::string_view text = arg.AsString();
            if (precision >= 0) {
                text = text.substr(0, CutAtCharacter(text, static_cast<std::size_t>(precision)));
            }
            out.append(text);
            return;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm':
            ConvertFloat(out, type | 0x20, precision);
            return;
        default:
            FormatError(FFmt);
        }
    }

    void ConvertFloat(std::string& out, char type, int precision) {
        long double value = Float(NextArgument());
        if (AppendNonFinite(out, value)) {
            return;
        }
        switch (type) {
        case 'e':
            AppendScientific(out, value,
                             std::clamp(precision < 0 ? 15 : precision, 1, kMaxFloatDigits));
            return;
        case 'g':
            AppendGeneral(out, value,
                          std::clamp(precision < 0 ? 15 : precision, 1, kMaxFloatDigits), 3);
            return;
        case 'f':
        case 'n':
            AppendFixed(out, value, std::min(precision < 0 ? 2 : precision, kMaxFloatDigits),
                        type == 'n');
            return;
        default: { // money: "$1,234.50", negative "($1,234.50)"
            int decimals = std::min(precision < 0 ? kCurrencyDecimals : precision, kMaxFloatDigits);
            bool negative = value < 0;
            std::size_t start = out.size();
            AppendFixed(out, std::fabs(value), decimals, true);
            negative = negative && out.find_first_not_of("0.,", start) != std::string::npos;
            out.insert(start, kCurrencyString);
            if (negative) {
                out.insert(start, 1, '(');
                out.push_back(')');
            }
            return;
        }
        }
    }

    std::string_view FFmt;
    std::span<const TVarRec> FArgs;
    std::size_t FPos = 0;
    std::size_t FNext = 0;
};

} // namespace

std::string FormatArgs(std::string_view fmt, std::span<const TVarRec> args) {
    return Formatter(fmt, args).Run();
}

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
    return FormatArgs(fmt, std::span<const TVarRec>(args.begin(), args.size()));
}

void FmtStr(std::string& result, std::string_view fmt, std::initializer_list<TVarRec> args) {
    result = Format(fmt, args);
}

} // namespace vcl

#include "dirlib/mbstring.h"

#include "win/codepage.h"
#include "zarnix/zxloc.h"

#include <algorithm>
#include <vector>

namespace kls {
namespace {

// Refuses a byte position whose offset lies inside a character or before the
// start of a non-empty text.
void CheckBoundary(const std::string& text, int position) {
    if (text.empty())
        return;
    const long long offset = static_cast<long long>(position) - 1;
    if (offset < 0)
        throw EMBIndex();
    if (offset >= static_cast<long long>(text.size()))
        return;
    const char* start = text.c_str();
    const char* p = start;
    while (p - start < offset)
        p = ZXNextChar(p);
    if (p - start != offset)
        throw EMBIndex();
}

// The platform's copy: a start before 1 counts as 1, a count past the end is cut.
std::string Copy(const std::string& text, int position, int count) {
    const long long from = std::max(position, 1) - 1LL;
    if (count <= 0 || from >= static_cast<long long>(text.size()))
        return {};
    return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
}

} // namespace

EMBIndex::EMBIndex() : vcl::Exception("String index is not on a character boundary.") {}
EMBIndex::~EMBIndex() = default;

bool IsDBCSCodePage() {
    static const bool dbcs = [] {
        for (int b = 0; b < 256; ++b) {
            if (win::IsDBCSLeadByte(static_cast<unsigned char>(b)))
                return true;
        }
        return false;
    }();
    return dbcs;
}

std::string MBCopy(const std::string& text, int position, int count) {
    CheckBoundary(text, position);
    CheckBoundary(text, position + count);
    return Copy(text, position, count);
}

void MBDelete(std::string& text, int position, int count) {
    CheckBoundary(text, position);
    CheckBoundary(text, position + count);
    if (position < 1 || position > static_cast<int>(text.size()) || count <= 0)
        return;
    text.erase(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

void MBInsert(const std::string& source, std::string& text, int position) {
    CheckBoundary(text, position);
    const std::size_t at =
        static_cast<std::size_t>(std::clamp(position, 1, static_cast<int>(text.size()) + 1) - 1);
    text.insert(at, source);
}

int MBPos(const std::string& sub, const std::string& text) {
    const char* hit = ZXLstrstr(text.c_str(), sub.c_str());
    return hit == nullptr ? 0 : static_cast<int>(hit - text.c_str()) + 1;
}

int MBPosUnescaped(const std::string& sub, const std::string& text) {
    const char* start = text.c_str();
    for (const char* p = start; *p != '\0';) {
        if (ZXCharVal(p) == '\\') {
            p = ZXNextChar(p);
            if (*p == '\0')
                return 0;
            p = ZXNextChar(p);
            if (*p == '\0')
                return 0;
        } else if (ZXstrncoll(p, sub.c_str(), sub.size()) == 0) {
            return static_cast<int>(p - start) + 1;
        } else {
            p = ZXNextChar(p);
        }
    }
    return 0;
}

int FirstUnescapedDotPos(const std::string& text) {
    const char* start = text.c_str();
    for (const char* p = start; *p != '\0'; p = ZXNextChar(p)) {
        const unsigned c = ZXCharVal(p);
        if (c == '.')
            return static_cast<int>(p - start) + 1;
        if (c == '\\') {
            p = ZXNextChar(p);
            if (*p == '\0')
                return 0;
        }
    }
    return 0;
}

std::string Unescape(const std::string& text) {
    std::string out;
    bool escaped = false;
    for (const char* p = text.c_str(); *p != '\0';) {
        const char* next = ZXNextChar(p);
        if (ZXCharVal(p) == '\\' && !escaped) {
            escaped = true;
        } else {
            out.append(p, next);
            escaped = false;
        }
        p = next;
    }
    return out;
}

std::string MBCopyChars(const std::string& text, int index, int count) {
    ZXLsetlocale(0, "");
    const char* p = text.c_str();
    for (int i = 1; i < index && *p != '\0'; ++i)
        p = ZXNextChar(p);
    if (count <= 0)
        return {};
    // The copy cannot be longer than what is left of the text.
    std::vector<char> buffer(std::string_view(p).size() + 1, '\0');
    ZXstrncpy(buffer.data(), p, static_cast<size_t>(count));
    return buffer.data();
}

namespace {

std::string FormatLocal(vcl::TDateTime value, bool withTime) {
    int year, month, day, hour, minute, second, msec;
    vcl::DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    ZXTimeRecord record{};
    record.dayOfMonth = day;
    record.monthMinus1 = month - 1;
    record.yearMinus1900 = year - 1900;
    if (withTime) {
        record.hours = hour;
        record.minutes = minute;
        record.seconds = second;
    }
    char buffer[49];
    ZXLstrftime(buffer, sizeof buffer, withTime ? "%v  %X" : "%v", &record);
    return buffer;
}

} // namespace

std::string FormatDateTimeLocal(vcl::TDateTime value) {
    return FormatLocal(value, true);
}

std::string FormatDateLocal(vcl::TDateTime value) {
    return FormatLocal(value, false);
}

} // namespace kls

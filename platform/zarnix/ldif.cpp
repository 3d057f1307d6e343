#include "ldif.h"

#include "charstep.h"

#include <QByteArray>
#include <QUtf8StringView>

namespace zx {
namespace {

struct LogicalLine {
    std::string text;
    int line = 0;
};

// Splits into lines, drops comments and joins folded lines; an empty
// logical line ends a record.
std::vector<LogicalLine> UnfoldLines(std::string_view text) {
    std::vector<LogicalLine> lines;
    bool inComment = false;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        if (!raw.empty() && raw.front() == ' ') {
            if (inComment)
                continue;
            if (lines.empty() || lines.back().text.empty())
                throw LdifError(number, "continuation line without a line to continue");
            lines.back().text.append(raw.substr(1));
            continue;
        }
        inComment = !raw.empty() && raw.front() == '#';
        if (inComment)
            continue;
        lines.push_back({std::string(raw), number});
    }
    return lines;
}

// The separator of "type: value": the first ':' followed by ' ', ':', '<' or
// the end (types such as "KLS:Publisher" hold a colon of their own).
std::size_t SeparatorOf(const std::string& line) {
    std::size_t first = line.find(':');
    for (std::size_t i = first; i != std::string::npos; i = line.find(':', i + 1)) {
        const char next = i + 1 < line.size() ? line[i + 1] : ' ';
        if (next == ' ' || next == ':' || next == '<')
            return i;
    }
    return first;
}

LdifAttribute ParseAttribute(const LogicalLine& line) {
    const std::size_t sep = SeparatorOf(line.text);
    if (sep == std::string::npos || sep == 0)
        throw LdifError(line.line, "expected \"type: value\"");
    LdifAttribute attr;
    attr.type = line.text.substr(0, sep);
    attr.line = line.line;
    std::size_t at = sep + 1;
    const bool base64 = at < line.text.size() && line.text[at] == ':';
    if (at < line.text.size() && line.text[at] == '<')
        throw LdifError(line.line, "values read from a URL are not supported");
    if (base64)
        ++at;
    while (at < line.text.size() && line.text[at] == ' ')
        ++at;
    const std::string_view value = std::string_view(line.text).substr(at);
    if (base64) {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray(value.data(), static_cast<qsizetype>(value.size())),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw LdifError(line.line, "bad base64 value of \"" + attr.type + "\"");
        attr.value.assign(decoded.decoded.constData(),
                          static_cast<std::size_t>(decoded.decoded.size()));
    } else {
        attr.value.assign(value);
    }
    if (!QUtf8StringView(attr.value).isValidUtf8())
        throw LdifError(line.line, "value of \"" + attr.type + "\" is not UTF-8");
    return attr;
}

bool IsType(const std::string& type, const char* name) {
    return SameTextNoCase(type, name);
}

} // namespace

std::vector<LdifRecord> ParseLdif(std::string_view text) {
    const std::vector<LogicalLine> lines = UnfoldLines(text);
    std::vector<LdifRecord> records;
    bool firstRecord = true;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].text.empty()) {
            ++i;
            continue;
        }
        LdifAttribute head = ParseAttribute(lines[i]);
        if (firstRecord && IsType(head.type, "version")) {
            if (head.value != "1")
                throw LdifError(head.line, "unsupported LDIF version \"" + head.value + "\"");
            firstRecord = false;
            ++i;
            continue;
        }
        firstRecord = false;
        if (!IsType(head.type, "dn"))
            throw LdifError(head.line, "entry without a dn");
        LdifRecord record;
        record.dn = std::move(head.value);
        record.line = head.line;
        for (++i; i < lines.size() && !lines[i].text.empty(); ++i) {
            LdifAttribute attr = ParseAttribute(lines[i]);
            if (IsType(attr.type, "dn"))
                throw LdifError(attr.line, "a second dn in one entry");
            record.attributes.push_back(std::move(attr));
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace zx

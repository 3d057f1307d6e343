#include "ldif.h"

#include "win/asciicase.h"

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
    if (at < line.text.size() && line.text[at] == ':') {
        attr.form = LdifAttribute::Form::Base64;
        ++at;
    } else if (at < line.text.size() && line.text[at] == '<') {
        attr.form = LdifAttribute::Form::Url;
        ++at;
    }
    while (at < line.text.size() && line.text[at] == ' ')
        ++at;
    attr.value = line.text.substr(at);
    return attr;
}

bool IsType(const std::string& type, const char* name) {
    return win::SameAsciiNoCase(type, name);
}

// The lines a search tool writes after the entries: "search: <n>" and
// "result: <code> <text>" (with "matchedDN:" or "text:" on a failure). A
// failed search exported only part of the directory.
void CheckSearchResult(const std::vector<LogicalLine>& lines, std::size_t& i) {
    for (; i < lines.size() && !lines[i].text.empty(); ++i) {
        const LdifAttribute attr = ParseAttribute(lines[i]);
        if (!IsType(attr.type, "result"))
            continue;
        const std::string result = TextOf(attr);
        if (result != "0" && result.rfind("0 ", 0) != 0)
            throw LdifError(attr.line,
                            "the export is incomplete: the search ended with \"" + result + "\"");
    }
}

} // namespace

std::string TextOf(const LdifAttribute& attribute) {
    std::string text;
    switch (attribute.form) {
    case LdifAttribute::Form::Url:
        throw LdifError(attribute.line,
                        "value of \"" + attribute.type + "\" read from a URL: not supported");
    case LdifAttribute::Form::Base64: {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray(attribute.value.data(), static_cast<qsizetype>(attribute.value.size())),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw LdifError(attribute.line, "bad base64 value of \"" + attribute.type + "\"");
        text.assign(decoded.decoded.constData(), static_cast<std::size_t>(decoded.decoded.size()));
        break;
    }
    case LdifAttribute::Form::Text:
        text = attribute.value;
        break;
    }
    if (!QUtf8StringView(text).isValidUtf8())
        throw LdifError(attribute.line, "value of \"" + attribute.type + "\" is not UTF-8");
    return text;
}

LdifContent ParseLdif(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    const std::vector<LogicalLine> lines = UnfoldLines(text);
    LdifContent content;
    bool firstRecord = true;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].text.empty()) {
            ++i;
            continue;
        }
        const LdifAttribute head = ParseAttribute(lines[i]);
        if (firstRecord && IsType(head.type, "version")) {
            const std::string version = TextOf(head);
            if (version != "1")
                throw LdifError(head.line, "unsupported LDIF version \"" + version + "\"");
            firstRecord = false;
            ++i;
            continue;
        }
        firstRecord = false;
        if (IsType(head.type, "search")) {
            CheckSearchResult(lines, i);
            continue;
        }
        if (IsType(head.type, "ref")) {
            content.references.push_back(head);
            while (i < lines.size() && !lines[i].text.empty())
                ++i;
            continue;
        }
        if (!IsType(head.type, "dn"))
            throw LdifError(head.line, "entry without a dn");
        LdifRecord record;
        record.dn = TextOf(head);
        record.line = head.line;
        for (++i; i < lines.size() && !lines[i].text.empty(); ++i) {
            LdifAttribute attr = ParseAttribute(lines[i]);
            if (IsType(attr.type, "dn"))
                throw LdifError(attr.line, "a second dn in one entry");
            record.attributes.push_back(std::move(attr));
        }
        content.records.push_back(std::move(record));
    }
    return content;
}

} // namespace zx

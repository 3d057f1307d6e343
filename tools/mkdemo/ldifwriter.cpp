/*
 * Turns the directory model into LDIF text held in one string. LdifText walks the entries in their
 * stored order and passes each name, class and attribute to LdifLine, which picks the plain or the
 * base64 form and has Fold break long results.
 */
#include "tools/mkdemo/ldifwriter.h"

#include <QByteArray>

namespace mkdemo {
namespace {

constexpr std::size_t kLineWidth = 76;

bool SafeAsItStands(const std::string& value) {
    if (value.empty())
        return true;
    // A leading space, colon or '<' would be read as part of the separator after the type, so such
    // values go out as base64.
    const unsigned char first = static_cast<unsigned char>(value.front());
    if (first == ' ' || first == ':' || first == '<' || value.back() == ' ')
        return false;
    for (unsigned char c : value) {
        if (c == 0 || c == '\n' || c == '\r' || c > 127)
            return false;
    }
    return true;
}

std::string Fold(const std::string& line) {
    if (line.size() <= kLineWidth)
        return line + "\n";
    std::string folded = line.substr(0, kLineWidth) + "\n";
    // The leading space takes one column, leaving 75 for text: 160 bytes become 76, 75 and 9.
    for (std::size_t at = kLineWidth; at < line.size(); at += kLineWidth - 1)
        folded += " " + line.substr(at, kLineWidth - 1) + "\n";
    return folded;
}

} // namespace

std::string LdifLine(const std::string& type, const std::string& value) {
    // Without this branch an empty value would leave a trailing space after the colon.
    if (value.empty())
        return type + ":\n";
    if (SafeAsItStands(value))
        return Fold(type + ": " + value);
    const QByteArray encoded = QByteArray::fromStdString(value).toBase64();
    return Fold(type + ":: " + encoded.toStdString());
}

std::string LdifText(const DemoDirectory& directory) {
    std::string text = "version: 1\n";
    text += "# Demo directory " + directory.treeName + ", seed " + std::to_string(directory.seed) +
            ", " + std::to_string(directory.products.size()) + " product containers\n";
    for (const DemoEntry& entry : directory.entries) {
        text += "\n";
        text += LdifLine("dn", LdapName(entry.dn));
        for (const std::string& objectClass : entry.objectClasses)
            text += LdifLine("objectClass", objectClass);
        for (const auto& [type, value] : entry.attributes)
            text += LdifLine(type, value);
    }
    return text;
}

} // namespace mkdemo

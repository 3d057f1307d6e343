#include "kdscq/catalognames.h"

#include <QString>

namespace kdscq {

std::string CatalogLookupKey(std::string_view utf8Name) {
    if (!utf8Name.empty() && utf8Name.front() == '.')
        utf8Name.remove_prefix(1);
    // Each component (between unescaped dots) and each value of a
    // multi-valued component (between unescaped pluses) may start with a
    // type and "="; the key keeps the values only.
    std::string key;
    std::string value;
    bool typeSeen = false;
    auto endValue = [&](char separator) {
        key += value;
        if (separator != '\0')
            key += separator;
        value.clear();
        typeSeen = false;
    };
    for (std::size_t i = 0; i < utf8Name.size(); ++i) {
        char c = utf8Name[i];
        if (c == '\\' && i + 1 < utf8Name.size()) {
            value += c;
            value += utf8Name[++i];
        } else if (c == '.' || c == '+') {
            endValue(c);
        } else if (c == '=' && !typeSeen) {
            value.clear();
            typeSeen = true;
        } else {
            value += c;
        }
    }
    endValue('\0');
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))
        .toCaseFolded()
        .toUtf8()
        .toStdString();
}

} // namespace kdscq

// Fuzzes the catalog query parser: no input may crash it, and every query it
// accepts must come back the same when written out again and re-parsed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kdscq/catalogquery.h"

namespace {

std::string Quoted(const std::string& value) {
    std::string text = "'";
    for (char c : value) {
        text += c;
        if (c == '\'')
            text += '\'';
    }
    return text + "'";
}

std::string Written(const kdscq::Query& query) {
    std::string text = "SELECT ";
    for (std::size_t i = 0; i < query.columns.size(); ++i)
        text += std::string(i ? "," : "") + kdscq::ColumnName(query.columns[i]);
    text += " FROM WHERE ";
    for (std::size_t i = 0; i < query.conditions.size(); ++i) {
        const kdscq::Condition& condition = query.conditions[i];
        text += std::string(i ? " OR " : "") + "(" + kdscq::ColumnName(condition.column) + " = " +
                Quoted(condition.value) + ")";
    }
    return text;
}

bool Same(const kdscq::Query& a, const kdscq::Query& b) {
    if (a.columns != b.columns || a.conditions.size() != b.conditions.size())
        return false;
    for (std::size_t i = 0; i < a.conditions.size(); ++i) {
        if (a.conditions[i].column != b.conditions[i].column ||
            a.conditions[i].value != b.conditions[i].value)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kdscq::Query query;
    try {
        query = kdscq::ParseQuery(text);
    } catch (const kdscq::QueryError& error) {
        if (error.offset() > size)
            std::abort();
        return 0;
    }
    if (query.columns.empty() || query.columns.size() > kdscq::kMaxColumns ||
        query.conditions.empty() || query.conditions.size() > kdscq::kMaxConditions)
        std::abort();
    if (!Same(kdscq::ParseQuery(Written(query)), query))
        std::abort();
    return 0;
}

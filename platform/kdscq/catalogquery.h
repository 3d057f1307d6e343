#pragma once
// The catalog query language: the one statement form the library answers,
//
//   SELECT <column> [, <column>...] FROM WHERE (<column> = '<value>') [OR (...)...]
//
// Keywords and column names are compared without case; a value is a quoted
// text in which '' stands for one quote. There is no name between FROM and
// WHERE: a query always runs on the catalog its handle has open. Nothing
// else is accepted, and the parsed form is the only thing the store ever
// sees of the caller's text: columns become fixed identifiers and values
// become bound parameters.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kdscq {

enum class Column { ObjectName, BaseClass };

// The column's name in queries and in the store ("DSObjectName", ...).
const char* ColumnName(Column column);

struct Condition {
    Column column;
    std::string value; // quotes removed, '' turned into '
};

struct Query {
    std::vector<Column> columns;       // in the order selected; bind numbers start at 1
    std::vector<Condition> conditions; // any one of them selects a row
};

// Enough for every real query while keeping the statement the store builds small.
constexpr std::size_t kMaxColumns = 16;
constexpr std::size_t kMaxConditions = 64;

class QueryError : public std::runtime_error {
public:
    QueryError(const std::string& what, std::size_t offset)
        : std::runtime_error(what), offset_(offset) {}
    // Byte offset in the query text where parsing stopped.
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Parses `text`; throws QueryError on anything outside the language.
Query ParseQuery(std::string_view text);

} // namespace kdscq

/*
 * Turns the text of a catalog query into a list of columns and a list of conditions, reading from
 * left to right with a single cursor and no separate token list. The optional pieces, a comma or
 * OR, are tried and leave the cursor on the next non-blank character when they do not match. The
 * required pieces throw QueryError carrying the cursor's offset. One table of column names serves
 * both the parser and ColumnName.
 */
#include "kdscq/catalogquery.h"

#include "win/asciicase.h"

#include <array>
#include <optional>

namespace kdscq {
namespace {

struct ColumnEntry {
    Column column;
    std::string_view name;
};

// The names must stay string literals: ColumnName hands out their data() as a C string, which
// relies on the terminating zero.
constexpr std::array<ColumnEntry, 2> kColumns = {{
    {Column::ObjectName, "DSObjectName"},
    {Column::BaseClass, "DSBaseClass"},
}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Query Parse() {
        Query query;
        Keyword("SELECT");
        do {
            // The limit is tested before the next column is read, so sixteen columns pass and a
            // seventeenth fails at its start. A column named twice is kept twice.
            if (query.columns.size() == kMaxColumns)
                Fail("too many columns");
            query.columns.push_back(ColumnRef());
        } while (Accept(','));
        Keyword("FROM");
        Keyword("WHERE");
        do {
            if (query.conditions.size() == kMaxConditions)
                Fail("too many conditions");
            query.conditions.push_back(ConditionRef());
        } while (AcceptKeyword("OR"));
        SkipBlanks();
        // Without this check, text after a complete statement, such as AND and a further
        // condition, would be silently ignored.
        if (pos_ != text_.size())
            Fail("unexpected text after the last condition");
        return query;
    }

private:
    [[noreturn]] void Fail(const std::string& what) { throw QueryError(what, pos_); }

    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }

    // Returns the next word without consuming it, or an empty view when no word character follows.
    // The callers advance the cursor only after a match, so an error about an unknown column
    // points at the start of that word. Whole words are compared, so ORDER is not taken for OR.
    std::string_view Word() {
        SkipBlanks();
        std::size_t end = pos_;
        while (end < text_.size() && IsWordChar(text_[end]))
            ++end;
        return text_.substr(pos_, end - pos_);
    }

    bool AcceptKeyword(std::string_view keyword) {
        std::string_view word = Word();
        if (!win::SameAsciiNoCase(word, keyword))
            return false;
        pos_ += word.size();
        return true;
    }

    void Keyword(std::string_view keyword) {
        if (!AcceptKeyword(keyword))
            Fail("expected " + std::string(keyword));
    }

    bool Accept(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Accept(c))
            Fail(std::string("expected '") + c + "'");
    }

    Column ColumnRef() {
        std::string_view word = Word();
        for (const ColumnEntry& entry : kColumns) {
            if (win::SameAsciiNoCase(word, entry.name)) {
                pos_ += word.size();
                return entry.column;
            }
        }
        Fail(word.empty() ? "expected a column name" : "unknown column " + std::string(word));
    }

    std::string QuotedValue() {
        Expect('\'');
        std::string value;
        for (;;) {
            if (pos_ >= text_.size())
                Fail("unterminated text value");
            char c = text_[pos_++];
            if (c != '\'') {
                value += c;
                continue;
            }
            // A quote directly followed by another stands for one quote and the value goes on; a
            // lone quote ends it. Thus 'it''s' gives it's, and '' on its own gives an empty value.
            if (pos_ < text_.size() && text_[pos_] == '\'') {
                value += '\'';
                ++pos_;
                continue;
            }
            return value;
        }
    }

    Condition ConditionRef() {
        Expect('(');
        Column column = ColumnRef();
        Expect('=');
        std::string value = QuotedValue();
        Expect(')');
        return {column, std::move(value)};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

const char* ColumnName(Column column) {
    for (const ColumnEntry& entry : kColumns) {
        if (entry.column == column)
            return entry.name.data();
    }
    return "";
}

// The result owns copies of its values, so the text need only live until this returns.
Query ParseQuery(std::string_view text) {
    return Parser(text).Parse();
}

} // namespace kdscq

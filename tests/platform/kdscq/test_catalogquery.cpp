// The query parser: the statement form it accepts, and the hostile or broken
// texts it turns away before anything reaches the store.

#include "kdscq/catalogquery.h"

#include <QTest>

using kdscq::Column;
using kdscq::ParseQuery;
using kdscq::QueryError;

// Lets QtTest store std::string in a data column; accepted_data declares such a column and
// accepted fetches it.
Q_DECLARE_METATYPE(std::string)

class TestCatalogQuery : public QObject {
    Q_OBJECT
private slots:
    void scanQuery();
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void limits();
};

// FROM is followed directly by WHERE, with no table name. Columns and conditions keep the order in
// which they were written, and the values come back without their quotes, with colons and blanks
// intact.
void TestCatalogQuery::scanQuery() {
    const auto query = ParseQuery("SELECT DSObjectName,DSBaseClass FROM WHERE (DSBaseClass = "
                                  "'KLSProduct') OR (DSBaseClass = 'KLS:Product Container')");
    QCOMPARE(query.columns.size(), 2u);
    QCOMPARE(query.columns[0], Column::ObjectName);
    QCOMPARE(query.columns[1], Column::BaseClass);
    QCOMPARE(query.conditions.size(), 2u);
    QCOMPARE(query.conditions[0].column, Column::BaseClass);
    QCOMPARE(query.conditions[0].value, std::string("KLSProduct"));
    QCOMPARE(query.conditions[1].value, std::string("KLS:Product Container"));
}

// Each row gives a query, the number of selected columns and the value of its last condition.
// Checking the last value shows that the parser got through to the end of the text.
void TestCatalogQuery::accepted_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<std::string>("lastValue");

    QTest::newRow("keywords and columns without case")
        << QByteArray("select dsobjectname from where (dsbaseclass = 'User')") << 1
        << std::string("User");
    // Tabs, line breaks and missing blanks are all tried here. A parenthesis or quote ends a token
    // by itself, so ")OR(" needs no blank.
    QTest::newRow("blanks anywhere between tokens")
        << QByteArray("  SELECT\tDSBaseClass ,  DSObjectName\nFROM  WHERE(DSObjectName='a')OR"
                      "( DSBaseClass = 'b' )  ")
        << 2 << std::string("b");
    QTest::newRow("doubled quote is one quote in the value")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSObjectName = 'O''Brien')") << 1
        << std::string("O'Brien");
    // Of the three quotes, the first opens the value and the next two stand for one quote. The
    // rest is plain text up to the closing quote, so the value is ' OR 1=1 --.
    QTest::newRow("injection inside a quoted value stays a value")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSObjectName = ''' OR 1=1 --')") << 1
        << std::string("' OR 1=1 --");
    QTest::newRow("statement separator inside a value stays a value")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'x; DROP TABLE catalogs')")
        << 1 << std::string("x; DROP TABLE catalogs");
    QTest::newRow("empty value") << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = '')")
                                 << 1 << std::string();
    // The two bytes are the UTF-8 form of one letter and must come back unchanged. The letter r is
    // not a hex digit, so it ends the escape before it.
    QTest::newRow("bytes above 127 kept")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSObjectName = 'Z\xc3\xbcrich')") << 1
        << std::string("Z\xc3\xbcrich");
}

// The view carries its length, so the parser gets exactly the bytes of the row. The check for an
// empty list must precede back(), which needs at least one element.
void TestCatalogQuery::accepted() {
    QFETCH(QByteArray, text);
    QFETCH(int, columns);
    QFETCH(std::string, lastValue);
    const auto query = ParseQuery(std::string_view(text.constData(), text.size()));
    QCOMPARE(int(query.columns.size()), columns);
    QVERIFY(!query.conditions.empty());
    QCOMPARE(query.conditions.back().value, lastValue);
}

// Each row departs from the accepted form in one place, so a failing row points to the rule that
// was lost.
void TestCatalogQuery::rejected_data() {
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    // Here two quotes already make a complete, empty value. OR then stands where the closing
    // parenthesis is due, unlike the accepted row, where a third quote keeps the text inside the
    // value.
    QTest::newRow("closing the quote to inject")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = '' OR 1=1 --')");
    // After a condition's closing parenthesis only OR or the end of the text may follow, which
    // also rules out the comment in the next row.
    QTest::newRow("second statement")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'a'); DROP TABLE catalogs");
    QTest::newRow("comment after the query")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'a') --");
    QTest::newRow("unknown column selected")
        << QByteArray("SELECT lookup_key FROM WHERE (DSBaseClass = 'a')");
    QTest::newRow("unknown column compared")
        << QByteArray("SELECT DSObjectName FROM WHERE (catalog_id = '1')");
    QTest::newRow("star") << QByteArray("SELECT * FROM WHERE (DSBaseClass = 'a')");
    QTest::newRow("table name after FROM")
        << QByteArray("SELECT DSObjectName FROM catalog_rows WHERE (DSBaseClass = 'a')");
    QTest::newRow("no WHERE") << QByteArray("SELECT DSObjectName FROM");
    QTest::newRow("no condition") << QByteArray("SELECT DSObjectName FROM WHERE ");
    QTest::newRow("unbalanced quote")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'a)");
    QTest::newRow("unbalanced parenthesis")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'a'");
    QTest::newRow("value without quotes")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = a)");
    QTest::newRow("double-quoted value")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = \"a\")");
    QTest::newRow("other operator")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass LIKE 'a')");
    QTest::newRow("AND instead of OR")
        << QByteArray("SELECT DSObjectName FROM WHERE (DSBaseClass = 'a') AND (DSBaseClass = 'b')");
    // OR promises another condition, so the text may not end after it.
    QTest::newRow("trailing OR") << QByteArray(
        "SELECT DSObjectName FROM WHERE (DSBaseClass = 'a') OR");
    QTest::newRow("trailing comma in columns")
        << QByteArray("SELECT DSObjectName, FROM WHERE (DSBaseClass = 'a')");
    // Without a blank the letters form one word, which is not the keyword SELECT.
    QTest::newRow("keyword glued to a column")
        << QByteArray("SELECTDSObjectName FROM WHERE (DSBaseClass = 'a')");
}

void TestCatalogQuery::rejected() {
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(QueryError,
                             ParseQuery(std::string_view(text.constData(), text.size())));
}

// The text starts with condition c0 and the loop adds c1 up to kMaxConditions - 1, so it holds
// exactly the permitted number; a limit of 3 would give c0, c1 and c2. That many must pass and one
// more must throw, which fixes the limit as inclusive.
void TestCatalogQuery::limits() {
    std::string query = "SELECT DSObjectName FROM WHERE (DSBaseClass = 'c0')";
    for (std::size_t i = 1; i < kdscq::kMaxConditions; ++i)
        query += " OR (DSBaseClass = 'c" + std::to_string(i) + "')";
    QCOMPARE(ParseQuery(query).conditions.size(), kdscq::kMaxConditions);
    query += " OR (DSBaseClass = 'one too many')";
    QVERIFY_THROWS_EXCEPTION(QueryError, ParseQuery(query));
}

// The parser works on text alone, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCatalogQuery)
#include "test_catalogquery.moc"

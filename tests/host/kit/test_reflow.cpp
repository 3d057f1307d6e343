/*
 * Feeds byte strings to ReflowLabelText and compares the result with one of two expected columns.
 * Each row holds both answers, and the code page of the running process picks the column, so one
 * run checks only half of the table. The columns differ where a break is joined: a single-byte
 * page gets a blank there, a double-byte page gets nothing.
 */
#include "host/kit/reflow.h"
#include "win/codepage.h"

#include <QTest>

// The reflow rule, checked byte by byte under the process's code page; the
// test runs once under 1252 and once under 932.
class TestReflow : public QObject {
    Q_OBJECT

private slots:
    void reflow_data();
    void reflow();
};

void TestReflow::reflow_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("singleByte");
    QTest::addColumn<QByteArray>("doubleByte");

    QTest::newRow("joined break") << QByteArray("one\r\ntwo") << QByteArray("one two")
                                  << QByteArray("onetwo");
    // A blank is there already, so joining adds no second one.
    QTest::newRow("blank before break")
        << QByteArray("one \r\ntwo") << QByteArray("one two") << QByteArray("one two");
    QTest::newRow("empty line kept")
        << QByteArray("a\r\n\r\nb") << QByteArray("a\r\n\r\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("indented by blank")
        << QByteArray("a\r\n b") << QByteArray("a\r\n b") << QByteArray("a\r\n b");
    QTest::newRow("indented by tab")
        << QByteArray("a\r\n\tb") << QByteArray("a\r\n\tb") << QByteArray("a\r\n\tb");
    // The first two breaks stay as an empty line, and only the third, right before the "b", is
    // joined.
    QTest::newRow("three breaks") << QByteArray("a\r\n\r\n\r\nb") << QByteArray("a\r\n\r\n b")
                                  << QByteArray("a\r\n\r\nb");
    // A break at the very end is joined too, which leaves a trailing blank in the single-byte
    // column.
    QTest::newRow("trailing break")
        << QByteArray("end\r\n") << QByteArray("end ") << QByteArray("end");
    QTest::newRow("lone LF stays")
        << QByteArray("a\nb") << QByteArray("a\nb") << QByteArray("a\nb");
    // The first CR is joined like a lone one, while the CR LF behind it stays.
    QTest::newRow("CR before CR LF")
        << QByteArray("a\r\r\nb") << QByteArray("a \r\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a b") << QByteArray("ab");
    QTest::newRow("double-byte text")
        << QByteArray("\x82\xa0\r\n\x82\xa2") << QByteArray("\x82\xa0 \x82\xa2")
        << QByteArray("\x82\xa0\x82\xa2");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("only a break") << QByteArray("\r\n") << QByteArray(" ") << QByteArray();
    // The explicit length carries the bytes behind the NUL into the array, so the row shows that
    // they are dropped from the result.
    QTest::newRow("stops at NUL") << QByteArray("a\r\nb\0c\r\nd", 10) << QByteArray("a b")
                                  << QByteArray("ab");
}

void TestReflow::reflow() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, singleByte);
    QFETCH(QByteArray, doubleByte);
    // Passed with its size, as a plain C string would end at the NUL before the function sees it.
    const std::string result = kls::ReflowLabelText(std::string_view(text.data(), text.size()));
    const QByteArray& expected = win::IsDBCSCodePage() ? doubleByte : singleByte;
    QCOMPARE(QByteArray::fromStdString(result), expected);
}

// Works on bytes alone, so no application object is needed.
QTEST_APPLESS_MAIN(TestReflow)
#include "test_reflow.moc"

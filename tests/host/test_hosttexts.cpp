// The host module's texts: every number the tool reads, with the placeholders
// its callers format it with.

#include "win/resources.h"

#include <QRegularExpression>
#include <QTest>
#include <map>
#include <set>

namespace {

// The gaps between the runs matter as much as the runs: 28682, 28687 and 33097 lie in none, so a
// text found under one of them fails holdsExactlyTheToolsNumbers. The runs give 22 numbers below
// 33000 and 75 above, 97 together.
std::set<unsigned> Numbers() {
    std::set<unsigned> numbers;
    auto range = [&](unsigned first, unsigned last) {
        for (unsigned n = first; n <= last; ++n)
            numbers.insert(n);
    };
    range(28678, 28681);
    range(28683, 28686);
    range(28688, 28688);
    range(28704, 28707);
    range(28709, 28716);
    range(28754, 28754);
    range(33024, 33024);
    range(33026, 33083);
    range(33087, 33096);
    range(33098, 33103);
    return numbers;
}

// The conversions of every format string, in order ("%-24s" counts as 's').
const std::map<unsigned, QString>& Formats() {
    // The letters stand in argument order: "sddd" for 33072 means one string, then three integers.
    // The check walks Numbers(), so an entry here has an effect only if its number is in that set
    // as well.
    static const std::map<unsigned, QString> formats = {
        {28678, "s"},     {28679, "s"}, {28680, "s"},  {28681, "s"}, {28688, "d"},  {28754, "s"},
        {33037, "sssss"}, {33044, "s"}, {33047, "ss"}, {33054, "s"}, {33059, "s"},  {33060, "s"},
        {33061, "d"},     {33062, "s"}, {33063, "ss"}, {33064, "f"}, {33065, "ss"}, {33067, "ssss"},
        {33072, "sddd"},  {33083, "s"}, {33087, "s"},
    };
    return formats;
}

QString Conversions(const QString& text) {
    // Captures the letter that follows an optional minus, width and precision, so "%-24s" gives s
    // and "%.1f" gives f. Length modifiers are not skipped: "%ld" would give l.
    static const QRegularExpression placeholder(
        QStringLiteral("%-?[0-9]*(?:\\.[0-9]+)?([a-zA-Z%])"));
    QString kinds;
    for (const auto& match : placeholder.globalMatch(text)) {
        // A doubled percent sign prints a literal one and takes no argument, so it adds no letter.
        if (match.captured(1) != QLatin1String("%"))
            kinds += match.captured(1);
    }
    return kinds;
}

} // namespace

class TestHostTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        FModule = win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE));
        QVERIFY(FModule >= 32);
    }

    void holdsExactlyTheToolsNumbers() {
        const std::set<unsigned> numbers = Numbers();
        // Pins the table itself, so that a run changed by accident shows up before the module is
        // compared with it.
        QCOMPARE(numbers.size(), std::size_t(97));
        // Around the used ranges, a text exists exactly where one is read.
        for (unsigned n = 28600; n <= 28800; ++n) {
            char buffer[16];
            // Only a positive result counts, so 16 bytes do even for the 18 characters of the
            // title at 33024. A set's count is 0 or 1 and compares directly with the bool.
            QVERIFY2((win::LoadStringA(FModule, n, buffer, sizeof buffer) > 0) == numbers.count(n),
                     qPrintable(QString::number(n)));
        }
        for (unsigned n = 33000; n <= 33200; ++n) {
            char buffer[16];
            QVERIFY2((win::LoadStringA(FModule, n, buffer, sizeof buffer) > 0) == numbers.count(n),
                     qPrintable(QString::number(n)));
        }
    }

    void placeholdersMatchTheirCallers() {
        for (unsigned n : Numbers()) {
            char buffer[4096];
            win::LoadStringA(FModule, n, buffer, sizeof buffer);
            const QString text = QString::fromLatin1(buffer);
            // A number without an entry goes to the strict branch below, where even a doubled
            // percent sign fails, because no formatting would reduce it to one.
            const auto format = Formats().find(n);
            if (format != Formats().end())
                QVERIFY2(Conversions(text) == format->second,
                         qPrintable(QStringLiteral("%1: %2").arg(n).arg(text)));
            else
                QVERIFY2(
                    !text.contains(QLatin1Char('%')),
                    qPrintable(QStringLiteral("%1 is shown as it stands: %2").arg(n).arg(text)));
        }
    }

    void titleIsTheTools() {
        char buffer[64];
        win::LoadStringA(FModule, 33024, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer), QByteArray("KLS Reporting Tool"));
    }

private:
    win::HMODULE FModule = 0;
};

QTEST_GUILESS_MAIN(TestHostTexts)
#include "test_hosttexts.moc"

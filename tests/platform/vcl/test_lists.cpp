// Pointer lists and string lists.
#include "vcl/errors.h"
#include "vcl/list.h"
#include "vcl/streams.h"
#include "vcl/stringlist.h"
#include "win/codepage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <random>

namespace {

// The tests tell attached objects apart by address, not by value. The tags are locals passed by
// pointer, so these tests also rely on a list leaving its attached objects undeleted.
struct Tag : vcl::TObject {
    explicit Tag(int v) : value(v) {}
    int value;
};

// Name E at the call; F is deduced. An exception that is neither E nor derived from it passes
// through and fails the test, while a call that raises nothing yields a marker text, so the
// comparison shows what was missing.
template <class E, class F> QString MessageOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return QString::fromStdString(e.Message());
    }
    return QStringLiteral("<no exception>");
}

// Uses only Count and Strings, so it works on any TStrings. Converting to Unicode here lets the
// expected texts stay independent of the code page.
QStringList Texts(const vcl::TStrings& list) {
    QStringList result;
    for (int i = 0; i < list.Count(); ++i) {
        result << QString::fromStdString(win::Utf8FromAnsi(list.Strings(i)));
    }
    return result;
}

// Names in the current code page, or an empty list when it cannot hold them.
std::vector<std::string> InCodePage(const QStringList& utf8) {
    std::vector<std::string> result;
    for (const QString& name : utf8) {
        std::string ansi = win::AnsiFromUtf8(name.toStdString());
        // A character the code page lacks does not survive the round trip, so the comparison finds
        // it without knowing which code page is active. One such name gives up the whole result,
        // because a partial list could not match the expected order.
        if (QString::fromStdString(win::Utf8FromAnsi(ansi)) != name) {
            return {};
        }
        result.push_back(ansi);
    }
    return result;
}

// The least a list of texts must provide, as a control's item list does;
// everything else comes from TStrings.
class TTextOnlyStrings : public vcl::TStrings {
public:
    int Count() const override { return static_cast<int>(FTexts.size()); }
    std::string Strings(int index) const override { return FTexts.at(index); }
    // The index may run from 0 to Count, and Count appends. The caller must keep to that range,
    // since begin() + index is only valid there.
    void Insert(int index, const std::string& text) override {
        FTexts.insert(FTexts.begin() + index, text);
    }
    void Delete(int index) override { FTexts.erase(FTexts.begin() + index); }
    void Clear() override { FTexts.clear(); }

private:
    std::vector<std::string> FTexts;
};

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a slot from the one named like it
// with _data added. Q_OBJECT in a .cpp file needs the .moc include at the end, or the class does
// not link.
class TestLists : public QObject {
    Q_OBJECT

private slots:
    void pointerListBasics() {
        int a = 1, b = 2, c = 3;
        vcl::TList list;
        QCOMPARE(list.Add(&a), 0);
        QCOMPARE(list.Add(&c), 1);
        // The list is now a, b, c. Removing a leaves b, c, the exchange makes it c, b, and
        // Delete(0) then drops c, so b is the one left.
        list.Insert(1, &b);
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.Items(1), static_cast<void*>(&b));
        QCOMPARE(list.IndexOf(&c), 2);
        // Remove reports the index the item had, and -1 once it is no longer there.
        QCOMPARE(list.Remove(&a), 0);
        QCOMPARE(list.Remove(&a), -1);
        QCOMPARE(list.First(), static_cast<void*>(&b));
        list.Exchange(0, 1);
        QCOMPARE(list.Last(), static_cast<void*>(&b));
        list.Delete(0);
        QCOMPARE(list.Count(), 1);
        list.SetCapacity(100);
        // The capacity is a lower bound, as the list may reserve more than was asked.
        QVERIFY(list.Capacity() >= 100);
        list.Clear();
        QCOMPARE(list.Count(), 0);
    }

    void pointerListBounds_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // Three items have the indexes 0 to 2, so 3 is the first one past the end.
        QTest::newRow("count") << 3;
        QTest::newRow("far") << 1000;
    }

    void pointerListBounds() {
        QFETCH(int, index);
        int x = 0;
        vcl::TList list;
        for (int i = 0; i < 3; ++i) {
            list.Add(&x);
        }
        QString expected = QString("List index out of bounds (%1)").arg(index);
        QCOMPARE(MessageOf<vcl::EListError>([&] { list.Items(index); }), expected);
        QCOMPARE(MessageOf<vcl::EListError>([&] { list.SetItems(index, nullptr); }), expected);
        QCOMPARE(MessageOf<vcl::EListError>([&] { list.Delete(index); }), expected);
        // Inserting at Count is a legal append. For index 3 it would raise nothing and would also
        // spoil the count checked below.
        if (index != 3) {
            QCOMPARE(MessageOf<vcl::EListError>([&] { list.Insert(index, &x); }), expected);
        }
        // A refused call must leave the list as it was.
        QCOMPARE(list.Count(), 3);
    }

    void pointerListSort() {
        // The value 1 stands at places 1 and 3. The list holds addresses, so the two can be told
        // apart after sorting, and values[1] has to come first.
        int values[] = {5, 1, 4, 1, 3};
        vcl::TList list;
        // The loop variable must be a reference; with a copy, the list would not point into the
        // array.
        for (int& v : values) {
            list.Add(&v);
        }
        // A negative result puts l first. Plain subtraction works because these values are far too
        // small to overflow.
        list.Sort([](void* l, void* r) { return *static_cast<int*>(l) - *static_cast<int*>(r); });
        QList<int> sorted;
        for (int i = 0; i < list.Count(); ++i) {
            sorted << *static_cast<int*>(list.Items(i));
        }
        QCOMPARE(sorted, (QList<int>{1, 1, 3, 4, 5}));
        // Equal items keep their order.
        QCOMPARE(list.Items(0), static_cast<void*>(&values[1]));
    }

    // A sorted, duplicate-ignoring list without regard to case: a second add
    // of a name keeps the entry where it is and attaches the new object.
    void sortedIgnoresDuplicates() {
        Tag first(1), second(2), other(3);
        vcl::TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(vcl::dupIgnore);
        QCOMPARE(list.AddObject("beta", &other), 0);
        QCOMPARE(list.AddObject("Alpha", &first), 0);
        // "Alpha" went in before "beta" and took index 0. "ALPHA" equals it, so that index comes
        // back, the text keeps its first spelling and only the object changes to second.
        QCOMPARE(list.AddObject("ALPHA", &second), 0);
        QCOMPARE(Texts(list), (QStringList{"Alpha", "beta"}));
        QCOMPARE(list.Objects(0), &second);
        QCOMPARE(list.Objects(1), &other);
        QCOMPARE(list.IndexOf("alpha"), 0);
        // The object of "beta" moved from index 0 to 1 together with its text.
        QCOMPARE(list.IndexOfObject(&other), 1);
        QCOMPARE(list.IndexOf("gamma"), -1);
    }

    void duplicatesAcceptAndError() {
        vcl::TStringList accept;
        accept.SetSorted(true);
        accept.SetDuplicates(vcl::dupAccept);
        accept.Add("b");
        accept.Add("a");
        // "B" equals "b" here, so the two lie side by side at 1 and 2, between "a" at 0 and "c" at
        // 3. Find has to give the lower of them.
        accept.Add("B");
        accept.Add("c");
        QCOMPARE(accept.Count(), 4);
        int index = -1;
        QVERIFY(accept.Find("b", index));
        QCOMPARE(index, 1); // the first of the equal entries

        vcl::TStringList refuse;
        refuse.SetSorted(true);
        refuse.SetDuplicates(vcl::dupError);
        refuse.Add("a");
        QCOMPARE(MessageOf<vcl::EStringListError>([&] { refuse.Add("A"); }),
                 QString("String list does not allow duplicates"));
        // The duplicate is refused before anything is inserted.
        QCOMPARE(refuse.Count(), 1);
    }

    void caseSensitiveKeepsBoth() {
        vcl::TStringList list;
        list.SetCaseSensitive(true);
        list.SetSorted(true);
        // No duplicates mode is set. Both entries stay because, with case counting, they are not
        // duplicates at all.
        list.Add("abc");
        list.Add("ABC");
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.IndexOf("Abc"), -1);
        list.SetCaseSensitive(false);
        // Both entries now equal the name, so the test asks only that one is found, not which.
        QCOMPARE(list.IndexOf("Abc") >= 0, true);
    }

    // Sorting follows the locale, not the bytes: under 1252 an accented
    // capital (byte 0xC9) sorts beside E, and under 932 full-width letters
    // compare equal to each other without regard to case.
    void localeOrder_data() {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("sorted");

        // Four names go in and three come out. The two spellings of the accented word differ only
        // in case, so the later one is dropped and the first kept, although no duplicates mode was
        // set.
        QTest::newRow("accented") << QStringList{"Zebra", "\u00C9clair", "eagle", "\u00E9clair"}
                                  << QStringList{"eagle", "\u00C9clair", "Zebra"};
        QTest::newRow("full-width")
            << QStringList{"\uFF42\uFF45\uFF54\uFF41", "\u3042", "\uFF21\uFF4C\uFF50\uFF48\uFF41",
                           "\uFF41\uFF4C\uFF50\uFF48\uFF41"}
            << QStringList{"\uFF21\uFF4C\uFF50\uFF48\uFF41", "\uFF42\uFF45\uFF54\uFF41", "\u3042"};
    }

    void localeOrder() {
        QFETCH(QStringList, added);
        QFETCH(QStringList, sorted);
        std::vector<std::string> names = InCodePage(added);
        // One code page need not hold the names of both rows, so a row it cannot hold is skipped
        // rather than failed.
        if (names.empty()) {
            QSKIP("the code page cannot hold these names");
        }
        vcl::TStringList list;
        list.SetSorted(true);
        for (const std::string& name : names) {
            list.Add(name);
        }
        QCOMPARE(Texts(list), sorted);
        int index = -1;
        // The name dropped as a duplicate is looked up as well, and is found through the entry
        // equal to it.
        for (const std::string& name : names) {
            QVERIFY(list.Find(name, index));
        }
    }

    void unsortedEditing() {
        Tag tag(7);
        vcl::TStringList list;
        list.Add("one");
        list.Add("three");
        // The texts are now one, two, three. SetStrings then replaces the last without shifting
        // the others.
        list.InsertObject(1, "two", &tag);
        list.SetStrings(2, "drei");
        QCOMPARE(Texts(list), (QStringList{"one", "two", "drei"}));
        QCOMPARE(list.Objects(1), &tag);
        // The object travels with its text, so it is found at index 0 afterwards.
        list.Move(1, 0);
        QCOMPARE(Texts(list), (QStringList{"two", "one", "drei"}));
        QCOMPARE(list.Objects(0), &tag);
        list.Delete(0);
        QCOMPARE(list.Count(), 2);
        // Two entries are left, so index 2 equals Count: too high for reading, though an insert
        // could still use it.
        QCOMPARE(MessageOf<vcl::EStringListError>([&] { list.Strings(2); }),
                 QString("List index out of bounds (2)"));
        QCOMPARE(MessageOf<vcl::EStringListError>([&] { list.Insert(5, "x"); }),
                 QString("List index out of bounds (5)"));

        // Switching to sorted reorders the entries already there. From then on the list chooses
        // the places itself, so calls that name a position are refused and change nothing.
        list.SetSorted(true);
        QCOMPARE(Texts(list), (QStringList{"drei", "one"}));
        QCOMPARE(MessageOf<vcl::EStringListError>([&] { list.Insert(0, "x"); }),
                 QString("Operation not allowed on sorted string list"));
        QCOMPARE(MessageOf<vcl::EStringListError>([&] { list.Move(0, 1); }),
                 QString("Operation not allowed on sorted string list"));
        QCOMPARE(Texts(list), (QStringList{"drei", "one"}));
    }

    void baseOperationsOnAPlainList() {
        // Add, Move, Exchange, SetStrings, IndexOf, Text and Objects are not overridden by this
        // class, so the base has to build them from the five methods it does supply.
        TTextOnlyStrings list;
        list.SetText("b\r\nc\r\n");
        QCOMPARE(list.Add("a"), 2);
        // From b, c, a the move makes a, b, c, the exchange a, c, b, and the replacement a, c, B.
        list.Move(2, 0);
        list.Exchange(1, 2);
        list.SetStrings(2, "B");
        QCOMPARE(Texts(list), (QStringList{"a", "c", "B"}));
        QCOMPARE(list.IndexOf("b"), 2); // without regard to case
        // This list has nowhere to keep objects, and the base answers null for them.
        QCOMPARE(list.Objects(0), nullptr);
        QCOMPARE(list.Text(), std::string("a\r\nc\r\nB\r\n"));

        vcl::TStringList copy;
        copy.SetSorted(true);
        // The target keeps its own sorted order instead of taking over the order of the source.
        copy.Assign(list);
        QCOMPARE(Texts(copy), (QStringList{"a", "B", "c"}));
    }

    void assignCopiesObjects() {
        Tag tag(1);
        vcl::TStringList source;
        source.AddObject("b", &tag);
        source.Add("a");
        vcl::TStringList target;
        target.Add("old");
        // The old entry goes, and the target holds the same object pointer as the source, not a
        // copy of the object.
        target.Assign(source);
        QCOMPARE(Texts(target), (QStringList{"b", "a"}));
        QCOMPARE(target.Objects(0), &tag);
        // AddStrings appends, and an unsorted list keeps repeated texts: 2 + 2 = 4.
        target.AddStrings(source);
        QCOMPARE(target.Count(), 4);
    }

    // A compare function that is no order at all still leaves every entry
    // in the list exactly once.
    void customSortSurvivesBadCompare() {
        vcl::TStringList list;
        for (int i = 0; i < 200; ++i) {
            list.Add(std::to_string(i));
        }
        // The fixed seed gives the same sequence of answers in each run, so a failure can be
        // repeated.
        std::mt19937 random(42);
        // The remainder is 0 to 2, so the answers are -1, 0 or 1 with no regard to the entries.
        list.CustomSort([&](vcl::TStringList&, int, int) { return int(random() % 3) - 1; });
        // This claims that a precedes b and also that b precedes a, which no order can satisfy.
        list.CustomSort([](vcl::TStringList&, int, int) { return -1; });
        QStringList texts = Texts(list);
        // The order left by such sorts means nothing, so both sides are sorted as text before
        // comparing. A lost or doubled entry would still show.
        texts.sort();
        QStringList expected;
        for (int i = 0; i < 200; ++i) {
            expected << QString::number(i);
        }
        expected.sort();
        QCOMPARE(texts, expected);

        // The compare function gets two indexes and reads the entries through the list, so they
        // must be readable there while the sort runs. Taking a from b gives descending numbers,
        // 199 first.
        list.CustomSort([](vcl::TStringList& l, int a, int b) {
            return std::stoi(l.Strings(b)) - std::stoi(l.Strings(a));
        });
        QCOMPARE(list.Strings(0), std::string("199"));
        QCOMPARE(list.Strings(199), std::string("0"));
    }

    void text_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        // The last line counts even without a line end after it.
        QTest::newRow("mixed ends")
            << QByteArray("a\nb\rc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty lines") << QByteArray("\n\nx") << QStringList{"", "", "x"};
        // Only CR followed by LF makes a single end. In the other order there are two, with an
        // empty line between them.
        QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        // Empty text gives no lines, not one empty line.
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void text() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, lines);
        vcl::TStringList list;
        list.SetText(input.toStdString());
        QCOMPARE(Texts(list), lines);
        QString joined;
        for (const QString& line : lines) {
            // Whatever ends the input used, Text writes CR LF after every line, the last included:
            // "a\nb\rc\r\nd" comes back as four lines, each ended that way.
            joined += line + "\r\n";
        }
        QCOMPARE(QString::fromStdString(list.Text()), joined);
    }

    // Files keep the bytes as they are, whatever the code page.
    void filesKeepBytes() {
        QTemporaryDir dir;
        std::string name = dir.filePath("lines.txt").toStdString();
        vcl::TStringList list;
        list.Add("plain");
        // These bytes lie outside ASCII, so a code page conversion on the way to the file could
        // alter them.
        list.Add("\x82\xA0\xE9\xFF");
        list.Add("");
        list.SaveToFile(name);
        // Reading with QFile checks the bytes on disk without relying on the list's own loading.
        // The empty last entry shows up as a bare CR LF.
        QFile file(QString::fromStdString(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("plain\r\n\x82\xA0\xE9\xFF\r\n\r\n"));

        vcl::TStringList loaded;
        loaded.LoadFromFile(name);
        QCOMPARE(loaded.Text(), list.Text());
    }

    void failedLoadKeepsTheList() {
        vcl::TStringList list;
        list.Add("kept");
        // The file has to be opened before the old entries are cleared, or a failed open would
        // lose them.
        QString message =
            MessageOf<vcl::EFOpenError>([&] { list.LoadFromFile("/nonexistent/dir/lines.txt"); });
        QVERIFY2(message.startsWith("Cannot open file \"/nonexistent/dir/lines.txt\". "),
                 qPrintable(message));
        QCOMPARE(Texts(list), QStringList{"kept"});
    }

    void changeEventsWaitForEndUpdate() {
        vcl::TStringList list;
        int changes = 0;
        int changing = 0;
        list.OnChange = [&](vcl::TObject* sender) {
            // On a mismatch QCOMPARE returns from this lambda only, so the change is not counted
            // either.
            QCOMPARE(sender, static_cast<vcl::TObject*>(&list));
            ++changes;
        };
        list.OnChanging = [&](vcl::TObject*) { ++changing; };
        list.Add("a");
        QCOMPARE(changes, 1);
        list.BeginUpdate();
        list.Add("b");
        list.Add("c");
        list.Delete(0);
        // Three edits have happened since BeginUpdate, and none has been reported yet.
        QCOMPARE(changes, 1);
        list.EndUpdate();
        QCOMPARE(changes, 2);
        // One call came from the first Add and one from the whole update block.
        QCOMPARE(changing, 2);
        // Three lines arrive as a single change, so SetText must group its edits as an update
        // block does.
        list.SetText("x\ny\nz");
        QCOMPARE(changes, 3);
    }
};

// Supplies a main with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestLists)
#include "test_lists.moc"

/*
 * Takes the usage report from build to printed lines: reports are built on the status thread from
 * rows in a temporary store, or loaded from bytes, and then checked as merged, analysed, saved and
 * turned into text. The tests share process-wide state that initTestCase sets up: texts, date
 * form, the TKDS object and two query hooks. Build drives the threaded path and turns the event
 * loop until the end is told, while Golden and ReportFile supply the bytes that Load reads. Series
 * run back in time, so entry 0 is the newest hour, and an installed figure of -1 means unlimited.
 */
#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "dirlib/zxerror.h"
#include "host/libinit.h"
#include "host/settings.h"
#include "host/textids.h"
#include "host/texts.h"
#include "usage/productsummaryreport.h"
#include "usage/runkds.h"
#include "usage/statusthread.h"
#include "usagefixture.h"
#include "vcl/errors.h"
#include "vcl/streams.h"
#include "win/locale.h"
#include "win/resources.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace kls;

namespace {

// The three names differ in the OU part alone, so they stand for one product version in three
// containers and a build can merge them.
const std::string kSales = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme";
const std::string kDev = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Dev.O=Acme";
const std::string kLab = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Lab.O=Acme";
// Has no row in the store that initTestCase fills, so a build that asks for it must fail.
const std::string kUnknown = "KLS:Publisher=ACME+KLS:Product=Nothing+KLS:Version=1.O=Acme";

// An unreadable file gives an empty array instead of an error; initTestCase checks for that once,
// because the tests of bad files index straight into these bytes.
QByteArray Golden() {
    QFile file(QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("usage/report.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Fill(vcl::TMemoryStream& stream, const QByteArray& bytes) {
    stream.Write(bytes.constData(), bytes.size());
    // Writing leaves the position behind the last byte; without the rewind a reader would meet the
    // end of the stream at once.
    stream.SetPosition(0);
}

QByteArray Bytes(vcl::TMemoryStream& stream) {
    // Makes a deep copy, so the result stays valid after the stream and its memory are gone.
    return QByteArray(static_cast<const char*>(stream.Memory()), stream.Size());
}

// The period is passed in because the file does not hold it: the same bytes can be loaded for one
// day or for two and give different windows. The stream ends with this call, so the report must
// have read what it needs by then.
std::unique_ptr<TProductSummaryReport> Load(const QByteArray& bytes, std::uint16_t days = 1,
                                            std::uint16_t offset = 0) {
    vcl::TMemoryStream stream;
    Fill(stream, bytes);
    return TProductSummaryReport::CreateFromStream(days, offset, stream);
}

// A data file of one merged series, written value by value.
QByteArray ReportFile(const std::vector<std::int32_t>& inUse,
                      const std::vector<std::int32_t>& installed) {
    vcl::TMemoryStream stream;
    {
        // The inner block ends the writer before the stream is read. A TWriter gathers its output
        // in a buffer and hands on the rest when it is destroyed, so bytes taken any earlier would
        // lack the tail.
        vcl::TWriter w(stream, 2048);
        w.WriteString(kReportMagic);
        w.WriteInteger(1);
        // The summary's in-use and installed figures and its start. 86400 is in seconds from the
        // beginning of 1970, thus one day on: 01/02/1970 00:00.
        for (std::int32_t v : {3, 4, 86400})
            w.WriteInteger(v);
        w.WriteFloat(75);
        // The start of the data, which dates entry 0: from 86400, entry 24 falls on 01/01/1970
        // 00:00. One name follows it, and the zero at the end stands for no per-object lists, as
        // in a report on a single container.
        w.WriteInteger(86400);
        w.WriteInteger(1);
        w.WriteString("ACME+Widget+2.Sales.Acme");
        // A series is its length in bytes and then the raw 32-bit entries, so two figures are
        // announced as 8. Both vectors must have the same length, since a report whose two series
        // differ in size does not load.
        for (const auto* series : {&inUse, &installed}) {
            w.WriteInteger(static_cast<std::int32_t>(series->size() * 4));
            for (std::int32_t v : *series)
                w.Write(&v, 4);
        }
        w.WriteInteger(0);
    }
    return Bytes(stream);
}

std::vector<std::int32_t> Entries(const TRollOverArray& a) {
    std::vector<std::int32_t> v;
    for (int i = 0; i < a.Count(); ++i)
        v.push_back(a.Items(i));
    return v;
}

// Runs a build on the status thread and waits until its end has been told.
struct Build {
    std::unique_ptr<TProductSummaryReport> report;
    std::exception_ptr failure;
    std::vector<std::string> log;
    bool done = false;

    // The call returns while the build may still be running. It fills report and failure by
    // reference and the callbacks hold this, so a Build must stay where it is, neither moved nor
    // destroyed, until done is set.
    explicit Build(const vcl::TList& summaries, std::uint16_t days = 1,
                   std::function<void(TStatusData&)> onProgress = {}) {
        TThreadedStatusDlg::Create(
            days, 0, summaries, report, failure,
            [this](TStatusData& s) {
                log.push_back("start " + std::to_string(s.Kind) + " " + std::to_string(s.Max));
            },
            [this, onProgress](TStatusData& s) {
                // Logged before onProgress runs, so the entry is there even when that callback
                // throws. An empty Context leaves two spaces in a row, which the expected logs
                // repeat.
                log.push_back("progress " + std::to_string(s.Kind) + " " + s.Context + " " +
                              s.Name + " " + std::to_string(s.Position));
                if (onProgress)
                    onProgress(s);
            },
            [this] { done = true; });
    }
    bool Wait() {
        // Handles events in rounds of at most 50 ms, so that what is posted to this thread still
        // gets through; a plain blocking wait would hold it up. After 20 seconds the result is
        // false, and a build that hangs fails its test instead of stopping the whole run.
        QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done;
    }
};

} // namespace

// Qt Test calls initTestCase first and cleanupTestCase last, and runs a test once for each row of
// the slot with the same name and the ending _data. If initTestCase fails, the tests are not run,
// so they can rely on its state without checking it again.
class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Lent out as a plain pointer through SetRunKDS. It must outlive the builds, and
    // cleanupTestCase withdraws the pointer before the object is destroyed.
    std::unique_ptr<TKDS> FKDS;

private slots:
    void initTestCase() {
        SetTextModule(win::RegisterResourceModule(
            QDir(qEnvironmentVariable("KLS_TEST_DATA")).filePath("usage/texts")));
        // Shows that the test texts are the ones in use. The expected lines further down are
        // spelled with such T numbers and would otherwise fail one by one with no hint of the
        // cause.
        QCOMPARE(LoadText(txReportTitle), std::string("T58"));
        QVERIFY(!Golden().isEmpty());
        // The summaries below write their dates in this short-date form.
        QVERIFY(
            win::SetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SSHORTDATE, "MM/dd/yyyy"));
        FKDS = std::make_unique<TKDS>("ACME_TREE");
        SetRunKDS(FKDS.get());
        SetLaunchTreeName("CORP");

        const std::string path = FDir.filePath(QStringLiteral("usage.db")).toStdString();
        // Five, four and six hours of data, so merging has to cope with series of unequal length.
        // Sales is over its limit in hours 1 and 2 with 5 of 4, and unlimited in hour 3; Dev uses
        // exactly what it has and is not over at all.
        test::OpenWidgetStore(
            path,
            {
                test::WidgetRow(kDev, "OU=Dev.O=Acme", 86400, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}),
                test::WidgetRow(kSales, "OU=Sales.O=Acme", 86400, {1, 5, 5, 2}, {4, 4, 4, -1}),
                // Longer than Sales, over the limit only beyond Sales' hours.
                test::WidgetRow(kLab, "OU=Lab.O=Acme", 86400, {0, 0, 0, 0, 0, 9},
                                {1, 1, 1, 1, 1, 2}),
            });
        // These hooks lead the builds to the store just opened, so they are set after it and
        // cleared again in cleanupTestCase.
        UsageProfileProc = UsageStoreProfileQuery;
        UsageSummaryProc = UsageStoreSummaryQuery;
    }
    void cleanupTestCase() {
        // The database lies in FDir, whose destructor removes the directory; a file still open
        // there could keep it from being deleted.
        usagestore::CloseSharedStore();
        SetRunKDS(nullptr);
        UsageProfileProc = nullptr;
        UsageSummaryProc = nullptr;
    }

    // ---- building on the status thread ----

    void buildsOneContainer() {
        TBriefSummary summary("CORP", kSales);
        QCOMPARE(summary.ErrorCode, 0);
        vcl::TList list;
        // The list holds plain pointers to summaries on the stack. The summary is declared before
        // the build, so it is still alive when the report, whose Summary points to it, goes away.
        list.Add(&summary);
        Build build(list);
        QVERIFY(build.Wait());
        QVERIFY(!build.failure);
        QVERIFY(build.report);
        QCOMPARE(build.report->Summary, &summary); // the caller's, not a copy
        // A single container gets no list of its own, because the merged events already say the
        // same.
        QCOMPARE(build.report->PerObject->Count(), 0);
        // Hours 1 and 2, with 5 in use of 4. Hour 3 is unlimited and cannot be over.
        QCOMPARE(build.report->Data->Events->Count(), 2);
        // The two phases name the container differently: fetching reports the leaf of the full
        // name, merging the leaf after the types have been removed.
        const std::string leaf = FKDS->LeafName(kSales);
        const std::string name = FKDS->LeafName(FKDS->RemoveTypes(kSales));
        // Kind 0 counts containers and kind 1 counts hours. Positions start at 1 and end at the
        // Max told at the start, here 1 container and then 4 hours.
        const std::vector<std::string> expected = {
            "start 0 1",
            "progress 0 OU=Sales.O=Acme " + leaf + " 1",
            "start 1 4",
            "progress 1  " + name + " 1",
            "progress 1  " + name + " 2",
            "progress 1  " + name + " 3",
            "progress 1  " + name + " 4",
        };
        QCOMPARE(build.log, expected);
    }

    void buildsSeveralContainersAndSavesThem() {
        TBriefSummary dev("CORP", kDev), sales("CORP", kSales);
        // Set by hand after the summary was filled, so it touches the current figure alone; the
        // hourly series still come from the store.
        sales.Installed = -1;
        vcl::TList list;
        list.Add(&dev);
        list.Add(&sales);
        Build build(list, 2);
        QVERIFY(build.Wait());
        QVERIFY(!build.failure);
        TProductSummaryReport& report = *build.report;
        QCOMPARE(report.Summary->InUse, 6);
        QCOMPARE(report.Summary->Installed, -1); // one unlimited makes the sum unlimited
        QCOMPARE(double(report.Summary->Percent), 0.0);
        // The merged series is as long as the longer one.
        QCOMPARE(Entries(report.Data->RollOver()->InUse()),
                 (std::vector<std::int32_t>{2, 6, 6, 3, 1}));
        // In the hours that both have, Dev's 1 is added to Sales' 4; hour 3 stays unlimited, and
        // hour 4 is Dev's own. Only hours 1 and 2 are over the limit, with 6 in use of 5.
        QCOMPARE(Entries(report.Data->RollOver()->Installed()),
                 (std::vector<std::int32_t>{5, 5, 5, -1, 1}));
        QCOMPARE(report.Data->Events->Count(), 2);
        QCOMPARE(report.PerObject->Count(), 2);
        QCOMPARE(report.PerObject->Strings(1), kSales);
        // The lists keep the order of the summaries passed in: Dev at 0 with nothing over, Sales
        // at 1 with its two hours. A container without such hours still has an empty list.
        QCOMPARE(static_cast<TRecordList*>(report.PerObject->Objects(0))->Count(), 0);
        QCOMPARE(static_cast<TRecordList*>(report.PerObject->Objects(1))->Count(), 2);
        auto leaf = [this](const std::string& n) { return FKDS->LeafName(FKDS->RemoveTypes(n)); };
        // Start and one step per container, then start and one step per merged hour: 1 + 2 + 1 + 5
        // = 9 entries, so index 8 is the last hour.
        QCOMPARE(build.log.size(), std::size_t(3 + 1 + 5));
        QCOMPARE(build.log[0], std::string("start 0 2"));
        QCOMPARE(build.log[1], "progress 0 OU=Dev.O=Acme " + leaf(kDev) + " 1");
        QCOMPARE(build.log[2], "progress 0 OU=Sales.O=Acme " + leaf(kSales) + " 2");
        QCOMPARE(build.log[3], std::string("start 1 5"));
        QCOMPARE(build.log[8], "progress 1  " + leaf(kDev) + " 5"); // the first container's name

        // Save and load: the same series, lists and merged events; the
        // merged names lose their types.
        vcl::TMemoryStream stream;
        report.SaveToStream(stream);
        // Two days again, since the period has to be given anew on loading.
        auto back = Load(Bytes(stream), 2);
        QCOMPARE(Entries(back->Data->RollOver()->InUse()),
                 Entries(report.Data->RollOver()->InUse()));
        QCOMPARE(Entries(back->Data->RollOver()->Installed()),
                 Entries(report.Data->RollOver()->Installed()));
        QCOMPARE(back->Data->Events->Count(), report.Data->Events->Count());
        for (int i = 0; i < report.Data->Events->Count(); ++i)
            QCOMPARE(*back->Data->Events->Records(i), *report.Data->Events->Records(i));
        QCOMPARE(back->PerObject->Count(), 2);
        // The names of the per-object lists keep their types through the file, unlike the merged
        // names checked below.
        QCOMPARE(back->PerObject->Strings(1), kSales);
        const auto& list1 = *static_cast<TRecordList*>(back->PerObject->Objects(1));
        QCOMPARE(*list1.Records(1),
                 *static_cast<TRecordList*>(report.PerObject->Objects(1))->Records(1));
        QCOMPARE(back->Data->Names->Strings(0), FKDS->RemoveTypes(kDev));
        QCOMPARE(back->Summary->Installed, -1);
        QCOMPARE(back->Summary->InUse, 6);
    }

    // A report's figures do not depend on which container comes first: the
    // merged series spans the longest, and an hour a container lacks adds
    // nothing to it.
    void mergeDoesNotDependOnTheOrder_data() {
        QTest::addColumn<bool>("shortFirst");
        QTest::newRow("short container first") << true;
        QTest::newRow("long container first") << false;
    }
    void mergeDoesNotDependOnTheOrder() {
        QFETCH(bool, shortFirst);
        TBriefSummary sales("CORP", kSales), lab("CORP", kLab);
        vcl::TList list;
        // The pointers are swapped, not the data, so both rows must lead to the very same figures
        // below.
        list.Add(shortFirst ? &sales : &lab);
        list.Add(shortFirst ? &lab : &sales);
        // Two days make the window run from hour 0 to hour 24, which takes in hour 5. With one day
        // Analyse would look at hour 0 alone and miss the peak.
        Build build(list, 2);
        QVERIFY(build.Wait());
        QVERIFY(!build.failure);
        TProductSummaryReport& report = *build.report;
        QCOMPARE(Entries(report.Data->RollOver()->InUse()),
                 (std::vector<std::int32_t>{1, 5, 5, 2, 0, 9}));
        QCOMPARE(Entries(report.Data->RollOver()->Installed()),
                 (std::vector<std::int32_t>{5, 5, 5, -1, 1, 2}));
        // Sales' hours 1 and 2 vanish from the merged events: Lab adds 1 installed, and 5 in use
        // of 5 is within the limit. What remains is hour 5 with 9 of 2.
        QCOMPARE(report.Data->Events->Count(), 1);
        QCOMPARE(*report.Data->Events->Records(0),
                 (TOverageRecord{2, 9, report.Data->HourTime(5), 5}));
        // Fills OverPercent and the peak fields, so it has to run before they are read.
        report.Analyse();
        QCOMPARE(report.PeakInUse, 9);
        QCOMPARE(report.PeakInstalled, 2);
        QCOMPARE(report.PeakTime, report.Data->HourTime(5));
        // One hour over the limit out of the 48 in two days. The divisor is the length of the
        // period, not the six hours that have data.
        QCOMPARE(double(report.OverPercent), 100.0 / 48);
    }

    // Summed figures are taken whole, past 32 bits.
    void hugeFiguresSumWithoutOverflow() {
        constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
        TBriefSummary dev("CORP", kDev), sales("CORP", kSales);
        dev.InUse = kMax;
        dev.Installed = kMax;
        vcl::TList list;
        list.Add(&dev);
        list.Add(&sales);
        Build build(list);
        QVERIFY(build.Wait());
        QVERIFY(!build.failure);
        // The maximum is widened before the addition; in 32 bits the expected value would itself
        // overflow.
        QCOMPARE(build.report->Summary->InUse, std::int64_t{kMax} + sales.InUse);
        QCOMPARE(build.report->Summary->Installed, std::int64_t{kMax} + sales.Installed);
    }

    void aContainerThatCannotBeFetchedFailsTheBuild() {
        TBriefSummary known("CORP", kSales), unknown;
        // The first summary can be fetched and this one cannot, so the test also shows that a
        // build gives the whole report or none, not a part of it.
        unknown.Version = std::make_unique<TPublisherProductVersion>(kUnknown);
        vcl::TList list;
        list.Add(&known);
        list.Add(&unknown);
        Build build(list);
        QVERIFY(build.Wait()); // the window is told all the same
        QVERIFY(!build.report);
        QVERIFY(build.failure);
        try {
            // An exception_ptr cannot be looked into directly; throwing it again is the way to
            // reach the type and its code.
            std::rethrow_exception(build.failure);
        } catch (const EZarnix& e) {
            QCOMPARE(e.Code, usagestore::kStatusNoSuchEntry);
        }
    }

    void anExceptionOfTheWindowReachesTheCaller() {
        TBriefSummary summary("CORP", kSales);
        vcl::TList list;
        list.Add(&summary);
        // Throws at the first progress step, in the middle of the build. The exception must
        // neither escape from the event loop nor stop the end from being told; it arrives in
        // failure with its type intact.
        Build build(list, 1, [](TStatusData&) { throw vcl::EAbort(); });
        QVERIFY(build.Wait());
        QVERIFY(!build.report);
        QVERIFY_THROWS_EXCEPTION(vcl::EAbort, std::rethrow_exception(build.failure));
    }

    // ---- the data file ----

    void goldenFileLoadsAndSavesBack() {
        const QByteArray golden = Golden();
        vcl::TMemoryStream stream;
        // Eight bytes more than the report. A buffered reader may take them in along with it, so
        // the position must be set back to the report's own end for a caller that keeps other data
        // behind it.
        Fill(stream, golden + "trailing");
        auto report = TProductSummaryReport::CreateFromStream(1, 0, stream);
        QCOMPARE(stream.Position(), std::int64_t(golden.size())); // right after the report
        QCOMPARE(report->Summary->InUse, 3);
        QCOMPARE(report->Summary->Installed, 300);
        QCOMPARE(report->Summary->Start, 86400);
        // Taken from the file as it stands, though 3 of 300 would be 1 percent; the text lines
        // work out their own percentage.
        QCOMPARE(double(report->Summary->Percent), 50.0);
        QCOMPARE(report->Data->Start, 90000);
        QCOMPARE(report->Data->Names->Count(), 2);
        QCOMPARE(Entries(report->Data->RollOver()->InUse()),
                 (std::vector<std::int32_t>{1, 5, 5, 2}));
        QCOMPARE(Entries(report->Data->RollOver()->Installed()),
                 (std::vector<std::int32_t>{4, 4, 4, -1}));
        QCOMPARE(report->PerObject->Count(), 2);
        const auto& sales = *static_cast<TRecordList*>(report->PerObject->Objects(0));
        QCOMPARE(sales.Count(), 1);
        // The fields are Installed, InUse, When and Hour. The data starts at 90000 seconds, so
        // hour 1 is 3600 less, 86400, which is day 25570 when 01/01/1970 is day 25569.
        QCOMPARE(*sales.Records(0), (TOverageRecord{4, 5, 25570.0, 1}));
        // The merged over-limit hours are worked out again.
        QCOMPARE(report->Data->Events->Count(), 2);

        vcl::TMemoryStream saved;
        report->SaveToStream(saved);
        // Saving must give back the file byte for byte. Hex makes a difference readable in the
        // failure message.
        QCOMPARE(Bytes(saved).toHex(), golden.toHex());
    }

    void badFilesAreRefused_data() {
        // Each row damages one spot of a good file or cuts it short, and names the message that
        // must come out. A wrong message means that the damage was noticed at another point than
        // intended.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray golden = Golden();
        const QString notReport = QStringLiteral("not a report");
        const QString property = QStringLiteral("Invalid property value");
        const QString end = QStringLiteral("Stream read error");
        QTest::newRow("empty") << QByteArray() << notReport;
        QTest::newRow("other text") << QByteArray::fromHex("0603") + "abc" << notReport;
        QTest::newRow("integer first") << QByteArray::fromHex("0201") << notReport;
        QTest::newRow("magic of huge length")
            << QByteArray::fromHex("0cffffff7f") + "Kestrane" << notReport;
        QTest::newRow("magic in other case")
            << QByteArray::fromHex("061d") + "kestrane licensing usage data" << notReport;
        // The magic takes 31 bytes, two for its tag and length and 29 for the text. The version's
        // tag is therefore at 31 and its value at 32, and a cut after 33 bytes ends right behind
        // the version.
        QByteArray version2 = golden;
        version2[32] = 2;
        QTest::newRow("version 2") << version2 << QStringLiteral("wrong version");
        QByteArray versionTag = golden;
        versionTag[31] = 0x06;
        QTest::newRow("string for the version") << versionTag << property;
        QTest::newRow("ends after the version") << golden.left(33) << end;
        // The file's number format reaches further than the field it is loaded into. Such a
        // percentage is refused as an overflow, not cut down to the largest value that fits.
        QByteArray hugePercent = golden;
        hugePercent[0x34] = char(0xFE);
        hugePercent[0x35] = char(0x7F);
        QTest::newRow("percent beyond a 6-byte real")
            << hugePercent << QStringLiteral("Floating point overflow");
        QTest::newRow("ends inside the series") << golden.left(0x78) << end;
        QTest::newRow("ends inside a record") << golden.left(0xE5) << end;
        QTest::newRow("ends one byte short") << golden.chopped(1) << end;

        // From the data's start on: integer Start, then the name count.
        const int names = 0x3B; // tag of the name count
        QByteArray negativeNames = golden;
        negativeNames[names + 1] = char(0xFF);
        QTest::newRow("negative name count") << negativeNames << property;
        // The tag and its one-byte value are replaced by a five-byte integer, and the rest moves
        // back unchanged, hence names + 2. A count this large is found out when the names run past
        // the end of the stream, so the message is the read error.
        QByteArray hugeNames =
            golden.left(names) + QByteArray::fromHex("04ffffff7f") + golden.mid(names + 2);
        QTest::newRow("huge name count") << hugeNames << end;
        const int series = 0x70; // tag of the in-use Size
        // The same splice on a series gives another message: a size is judged as a value before
        // its entries are read, whereas the list and record counts run into the end of the stream.
        QByteArray hugeSeries =
            golden.left(series) + QByteArray::fromHex("04ffffff7f") + golden.mid(series + 2);
        QTest::newRow("huge series") << hugeSeries << property;
        const int lists = 0x93; // tag of the per-object count
        QByteArray hugeLists =
            golden.left(lists) + QByteArray::fromHex("04ffffff7f") + golden.mid(lists + 2);
        QTest::newRow("huge list count") << hugeLists << end;
        QByteArray negativeLists = golden;
        negativeLists[lists + 1] = char(0xFE);
        QTest::newRow("negative list count") << negativeLists << property;
        const int records = 0xDA; // tag of the first list's Count
        QByteArray hugeRecords =
            golden.left(records) + QByteArray::fromHex("04ffffff7f") + golden.mid(records + 2);
        QTest::newRow("huge record count") << hugeRecords << end;
    }
    void badFilesAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QByteArray copy = bytes;
        vcl::TMemoryStream stream;
        Fill(stream, bytes);
        try {
            TProductSummaryReport::CreateFromStream(1, 0, stream);
            QFAIL("the file was accepted");
        } catch (const vcl::Exception& e) {
            // The failures are of several types with vcl::Exception as their base, so the message
            // is what tells them apart.
            QCOMPARE(QString::fromStdString(e.Message()), message);
        }
        QCOMPARE(Bytes(stream), copy); // nothing of the file is changed
    }

    void aReportWithoutDataIsNotSaved() {
        // Made directly, neither built nor loaded, so it has a period but no data.
        TProductSummaryReport report(1, 0);
        vcl::TMemoryStream stream;
        QVERIFY_THROWS_EXCEPTION(vcl::EInvalidOperation, report.SaveToStream(stream));
        // The refusal comes before the first write, so a caller is not left with half a file.
        QCOMPARE(stream.Size(), std::int64_t(0));
        vcl::TStringList lines;
        QVERIFY_THROWS_EXCEPTION(vcl::EInvalidOperation, report.BuildSummaryLines(lines));
        QVERIFY(!report.HasUnlimited());
    }

    // ---- the period ----

    void windowOfThePeriod() {
        TProductSummaryReport report(2, 1);
        // Both ends count in whole days back from the newest hour. An offset of 1 begins at 24,
        // and two days put the other end one day further, at 48; a period of one day has the same
        // hour at both ends.
        QCOMPARE(report.FirstHour(), std::uint16_t(24));
        QCOMPARE(report.LastHour(), std::uint16_t(48));
    }

    void analyse_data() {
        QTest::addColumn<std::vector<std::int32_t>>("inUse");
        QTest::addColumn<std::vector<std::int32_t>>("installed");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("offset");
        QTest::addColumn<double>("overPercent");
        QTest::addColumn<int>("peakInUse");
        QTest::addColumn<int>("peakInstalled");
        QTest::addColumn<bool>("unlimited");
        using V = std::vector<std::int32_t>;
        QTest::newRow("one hour over") << V{5} << V{4} << 1 << 0 << 100.0 / 24 << 5 << 4 << false;
        QTest::newRow("first day of a longer series")
            << V{1, 5, 5, 2} << V{4, 4, 4, -1} << 1 << 0 << 0.0 << 1 << 4 << false;
        // The window reaches to hour 24, but the series ends at 3, so hours 0 to 3 are looked at.
        // Two of them are over, giving 200 / 48, and hour 3 makes the period unlimited.
        QTest::newRow("two days, clipped to the series")
            << V{1, 5, 5, 2} << V{4, 4, 4, -1} << 2 << 0 << 200.0 / 48 << 5 << 4 << true;
        // The window is hour 24 alone, where this series has nothing. The peak falls back to entry
        // 0, with 1 of 4.
        QTest::newRow("window beyond the series")
            << V{1, 5, 5, 2} << V{4, 4, 4, -1} << 1 << 1 << 0.0 << 1 << 4 << false;
        QTest::newRow("nothing in use: entry 0")
            << V{0, 0} << V{-1, 3} << 2 << 0 << 0.0 << 0 << -1 << true;
        // Without any entry there is nothing to fall back on, so the peak figures are 0 and no
        // index may be used.
        QTest::newRow("empty series") << V{} << V{} << 1 << 0 << 0.0 << 0 << 0 << false;
    }
    void analyse() {
        QFETCH(std::vector<std::int32_t>, inUse);
        QFETCH(std::vector<std::int32_t>, installed);
        QFETCH(int, days);
        QFETCH(int, offset);
        QFETCH(double, overPercent);
        QFETCH(int, peakInUse);
        QFETCH(int, peakInstalled);
        QFETCH(bool, unlimited);
        auto report = Load(ReportFile(inUse, installed), days, offset);
        report->Analyse();
        QCOMPARE(double(report->OverPercent), overPercent);
        QCOMPARE(report->PeakInUse, peakInUse);
        QCOMPARE(report->PeakInstalled, peakInstalled);
        QCOMPARE(report->HasUnlimited(), unlimited);
        // These come from the summary that ReportFile writes, not from the series, so they are the
        // same for all rows.
        QCOMPARE(report->InUse, 3);
        QCOMPARE(report->Installed, 4);
        QCOMPARE(report->Start, 25570.0);
    }

    void summaryLines_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("lines");
        // The part that does not depend on the period. The 1.0% is worked out from 3 of 300; the
        // 50.0 stored in the golden file is not shown.
        const QStringList head = {"T58",
                                  "T59 01/02/1970  01:00:00",
                                  "",
                                  "T73",
                                  "  ACME+Widget+2",
                                  "",
                                  "T74",
                                  "  Sales.Acme",
                                  "  Dev.Acme",
                                  "",
                                  "T60 (1.0%)",
                                  "T61 3",
                                  "T62 300",
                                  ""};
        const QString heading = "time|used|inst|excess";
        // Two hours over out of 48 give 4.17, and the peak of 5 of 4 gives 125.0%. The merged
        // table lists hours 2 and 1, the oldest first, while Sales' table shows the one record
        // stored in the file and Dev's has a heading with no rows.
        QTest::newRow("two days, an unlimited hour")
            << 2 << 0
            << head + QStringList{"T63 01/01/1970  01:00:00|01/02/1970  01:00:00",
                                  "T64 4.17",
                                  "T65 125.0% |01/02/1970",
                                  "  T61 5",
                                  "  T62 4",
                                  "    T94",
                                  "",
                                  "T66",
                                  "T82",
                                  heading,
                                  "01/01/1970  23:00:00|5|4|0",
                                  "01/02/1970  00:00:00|5|4|0",
                                  "",
                                  "T83 ACME+Widget+2.Sales.Acme",
                                  heading,
                                  "01/02/1970  00:00:00|5|4|0",
                                  "",
                                  "T83 ACME+Widget+2.Dev.Acme",
                                  heading};
        // The window is hour 0 alone, with 1 of 4 in use. Nothing is over, so the T64 line is left
        // out, and T94 goes too because the unlimited hour 3 lies outside.
        QTest::newRow("one day, nothing over")
            << 1 << 0
            << head + QStringList{"T63 01/02/1970  01:00:00|01/02/1970  01:00:00",
                                  "T65 25.0% |01/02/1970",
                                  "  T61 1",
                                  "  T62 4",
                                  "",
                                  "T66",
                                  "T82",
                                  heading,
                                  "",
                                  "T83 ACME+Widget+2.Sales.Acme",
                                  heading,
                                  "",
                                  "T83 ACME+Widget+2.Dev.Acme",
                                  heading};
    }
    void summaryLines() {
        QFETCH(int, days);
        QFETCH(int, offset);
        QFETCH(QStringList, lines);
        auto report = Load(Golden(), days, offset);
        vcl::TStringList out;
        // Must be gone afterwards: BuildSummaryLines replaces what the list held before.
        out.Add("old line");
        report->BuildSummaryLines(out);
        QStringList got;
        for (int i = 0; i < out.Count(); ++i)
            got << QString::fromStdString(out.Strings(i));
        QCOMPARE(got, lines);
    }

    // A period that ends before the newest hour: the period line and the
    // listed over-limit hours follow the window, and the over-limit hours
    // just either side of it are left out.
    void summaryLinesOfAnEarlierPeriod_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("events");
        // The window is hour 24 alone. Hour 0 is 01/02/1970 00:00, so 24 hours earlier is
        // 01/01/1970 00:00, and the neighbour at hour 23 must not appear.
        QTest::newRow("one day, a day back")
            << 1 << 1 << "T63 01/01/1970  00:00:00|01/01/1970  00:00:00"
            << QStringList{"01/01/1970  00:00:00|5|4|1"};
        // Runs from hour 24 to hour 48 with both ends included, so hours 23 and 49 are the ones
        // that fall outside.
        QTest::newRow("two days, a day back")
            << 2 << 1 << "T63 12/31/1969  00:00:00|01/01/1970  00:00:00"
            << QStringList{"12/31/1969  00:00:00|5|4|1", "01/01/1970  00:00:00|5|4|1"};
    }
    void summaryLinesOfAnEarlierPeriod() {
        QFETCH(int, days);
        QFETCH(int, offset);
        QFETCH(QString, period);
        QFETCH(QStringList, events);
        // Over the limit in hours 23 and 24, 48 and 49.
        std::vector<std::int32_t> inUse(60, 1);
        for (int hour : {23, 24, 48, 49})
            inUse[std::size_t(hour)] = 5;
        auto report = Load(ReportFile(inUse, std::vector<std::int32_t>(60, 4)), days, offset);
        vcl::TStringList out;
        report->BuildSummaryLines(out);
        QStringList got;
        for (int i = 0; i < out.Count(); ++i)
            got << QString::fromStdString(out.Strings(i));
        QCOMPARE(got.filter(QStringLiteral("T63 ")), QStringList{period});
        // A report on one container has a single table at its very end, so what follows the first
        // heading is exactly the list of over-limit hours.
        const qsizetype heading = got.indexOf(QStringLiteral("time|used|inst|excess"));
        QVERIFY(heading >= 0);
        QCOMPARE(got.mid(heading + 1), events);
    }

    void summaryLinesOfOneContainer() {
        // With one day only hour 0 counts: 9 in use and unlimited. No percentage can be formed
        // from that, so the peak line shows the bare figure.
        auto report = Load(ReportFile({9, 1}, {-1, 4}), 1, 0);
        vcl::TStringList out;
        report->BuildSummaryLines(out);
        QStringList got;
        for (int i = 0; i < out.Count(); ++i)
            got << QString::fromStdString(out.Strings(i));
        QVERIFY(got.contains("T60 (75.0%)"));
        QVERIFY(got.contains("T65 9 |01/02/1970")); // the peak hour is unlimited
        QVERIFY(got.contains("  T62 unlimited"));
        QVERIFY(!got.contains("    T94")); // the peak itself is unlimited
        QVERIFY(!got.contains("T82"));     // no per-container sections
        QVERIFY(!got.join('\n').contains("T64"));
        QCOMPARE(got.last(), QStringLiteral("time|used|inst|excess"));
    }

    // ---- figures beyond what 32-bit arithmetic holds ----

    void percentagesOfLargeFigures_data() {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("installed");
        QTest::addColumn<QString>("percent");
        // 30 million times 100 is 3,000,000,000, already more than 2,147,483,647; a product formed
        // in 32 bits would spoil the percentage.
        QTest::newRow("30 of 40 million") << 30'000'000 << 40'000'000 << "75.0";
        QTest::newRow("all of the largest") << std::numeric_limits<std::int32_t>::max()
                                            << std::numeric_limits<std::int32_t>::max() << "100.0";
        QTest::newRow("largest of one")
            << std::numeric_limits<std::int32_t>::max() << 1 << "214748364700.0";
    }
    void percentagesOfLargeFigures() {
        QFETCH(int, inUse);
        QFETCH(int, installed);
        QFETCH(QString, percent);
        // The same figures now and in the peak hour.
        auto report = Load(ReportFile({inUse}, {installed}), 1, 0);
        // ReportFile writes 3 and 4 into the summary, so the large figures are put in here; the
        // peak line takes its own from the series.
        report->Summary->InUse = inUse;
        report->Summary->Installed = installed;
        vcl::TStringList out;
        report->BuildSummaryLines(out);
        QStringList got;
        for (int i = 0; i < out.Count(); ++i)
            got << QString::fromStdString(out.Strings(i));
        QVERIFY2(got.contains("T60 (" + percent + "%)"), qPrintable(got.join('\n')));
        QVERIFY2(got.contains("T65 " + percent + "% |01/02/1970"), qPrintable(got.join('\n')));
    }

    // The summary's text and its percentage come from the same whole sums;
    // a data file cannot hold them, so saving refuses and writes nothing.
    void summedFiguresBeyond32Bits() {
        TBriefSummary dev("CORP", kDev), sales("CORP", kSales);
        for (TBriefSummary* s : {&dev, &sales}) {
            // Each figure fits into 32 bits, but the sums of 3 and 4 thousand million do not.
            s->InUse = 1'500'000'000;
            s->Installed = 2'000'000'000;
        }
        vcl::TList list;
        list.Add(&dev);
        list.Add(&sales);
        Build build(list);
        QVERIFY(build.Wait());
        QVERIFY(!build.failure);
        TProductSummaryReport& report = *build.report;
        QCOMPARE(report.Summary->InUse, std::int64_t{3'000'000'000});
        QCOMPARE(report.Summary->Installed, std::int64_t{4'000'000'000});
        QCOMPARE(double(report.Summary->Percent), 75.0);
        vcl::TStringList out;
        report.BuildSummaryLines(out);
        QStringList got;
        for (int i = 0; i < out.Count(); ++i)
            got << QString::fromStdString(out.Strings(i));
        for (const char* line : {"T60 (75.0%)", "T61 3000000000", "T62 4000000000"})
            QVERIFY2(got.contains(line), qPrintable(line + ("\n" + got.join('\n'))));

        vcl::TMemoryStream stream;
        // Stays in place if nothing is thrown, so the check below then fails and prints it. The
        // real message has to name both sums and the largest figure that a file can hold.
        QString message = "<saved>";
        try {
            report.SaveToStream(stream);
        } catch (const vcl::EInvalidOperation& e) {
            message = QString::fromStdString(e.Message());
        }
        QVERIFY2(message.contains("3000000000") && message.contains("4000000000") &&
                     message.contains("2147483647"),
                 qPrintable(message));
        QCOMPARE(stream.Size(), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI, which is enough for the event loop that Wait
// needs.
QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"

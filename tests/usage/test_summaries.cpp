/*
 * Tests how a brief summary and a product's hourly usage series are fetched, merged, searched for
 * over-limit hours and streamed. The code under test reaches its data through two global function
 * pointers, UsageProfileProc and UsageSummaryProc, which a test points at a real store on disk or
 * at a fake host it scripts. Both queries work in two phases: a call without arrays gives the
 * number of entries, a second call fills the arrays. The pointers and the fake host's state
 * outlive a test, so a test that fetches picks its source first. Series run from the newest hour
 * at index 0 backwards.
 */
#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "dirlib/utctime.h"
#include "host/libinit.h"
#include "host/settings.h"
#include "usage/briefsummary.h"
#include "usage/productsummarydata.h"
#include "usage/runkds.h"
#include "usagefixture.h"
#include "vcl/datetime.h"
#include "vcl/errors.h"
#include "vcl/streams.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace kls;

namespace {

const std::string kSales = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme";
const std::string kDev = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Dev.O=Acme";
const std::string kUnknown = "KLS:Publisher=ACME+KLS:Product=Nothing+KLS:Version=1.O=Acme";

// A host whose answers the test sets; it records the calls.
struct FakeHost {
    // Both status arrays are indexed with the fakes' phase2 flag, so a test can let phase 1
    // succeed and phase 2 fail. Zero is success; another value is returned at once, before
    // anything is written to the caller's variables.
    std::int32_t profileStatus[2] = {0, 0}; // phase 1, phase 2
    std::int32_t summaryStatus[2] = {0, 0};
    TUsageInfo info{};
    // The two series must have the same length: the fakes take the number of entries from inUse
    // and read installed with the same index.
    std::vector<std::int32_t> inUse, installed;
    std::int32_t summaryTime = 0, summaryInUse = 0, summaryInstalled = 0;
    std::vector<std::string> calls;
};
FakeHost gHost;

std::int32_t FakeProfile(const char* tree, const char* context, const char* publisher,
                         const char* product, const char* version, TUsageInfo* info,
                         std::int32_t count, std::int32_t* inUse, std::int32_t* installed) {
    // A null inUse marks phase 1, in which the caller learns Count and can size its arrays for
    // phase 2.
    const bool phase2 = inUse != nullptr;
    gHost.calls.push_back(std::string(phase2 ? "profile2 " : "profile1 ") + tree + "|" + context +
                          "|" + publisher + "|" + product + "|" + version);
    if (gHost.profileStatus[phase2])
        return gHost.profileStatus[phase2];
    *info = gHost.info;
    info->Count = static_cast<std::int32_t>(gHost.inUse.size());
    // Copies as many entries as the caller asks for, so count must not exceed the length of either
    // series.
    for (std::int32_t i = 0; phase2 && i < count; ++i) {
        inUse[i] = gHost.inUse[i];
        installed[i] = gHost.installed[i];
    }
    return 0;
}

std::int32_t FakeSummary(const char* name, std::int32_t* time, std::int32_t* count,
                         std::int32_t* inUse, std::int32_t* installed, std::int32_t arrayBytes,
                         std::int32_t* curInUse, std::int32_t* curInstalled) {
    const bool phase2 = inUse != nullptr;
    gHost.calls.push_back(std::string(phase2 ? "summary2 " : "summary1 ") + name);
    if (gHost.summaryStatus[phase2])
        return gHost.summaryStatus[phase2];
    const auto n = static_cast<std::int32_t>(gHost.inUse.size());
    // The array size arrives in bytes, four to an entry: three entries need 12, and 11 gives
    // status 99 with nothing written.
    if (phase2 && arrayBytes < n * 4)
        return 99;
    if (time)
        *time = gHost.summaryTime;
    if (count)
        *count = n;
    for (std::int32_t i = 0; phase2 && i < n; ++i) {
        inUse[i] = gHost.inUse[i];
        installed[i] = gHost.installed[i];
    }
    if (curInUse)
        *curInUse = gHost.summaryInUse;
    if (curInstalled)
        *curInstalled = gHost.summaryInstalled;
    return 0;
}

std::vector<std::int32_t> Entries(const TRollOverArray& a) {
    std::vector<std::int32_t> v;
    for (int i = 0; i < a.Count(); ++i)
        v.push_back(a.Items(i));
    return v;
}

} // namespace

// Qt Test runs initTestCase first, then the test slots in order of declaration, then
// cleanupTestCase. A slot whose name ends in _data fills the table of rows for the slot it is
// named after and is not a test itself.
class TestSummaries : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // SetRunKDS gets the plain pointer, so this object must live until cleanupTestCase has set it
    // back to null.
    std::unique_ptr<TKDS> FKDS;

    void UseStore() {
        UsageProfileProc = UsageStoreProfileQuery;
        UsageSummaryProc = UsageStoreSummaryQuery;
    }
    // Starts from a new FakeHost, so neither recorded calls nor statuses of an earlier test or
    // data row carry over.
    void UseFakeHost() {
        gHost = FakeHost();
        UsageProfileProc = FakeProfile;
        UsageSummaryProc = FakeSummary;
    }

private slots:
    void initTestCase() {
        FKDS = std::make_unique<TKDS>("ACME_TREE");
        SetRunKDS(FKDS.get());
        SetLaunchTreeName("CORP");

        const std::string path = FDir.filePath(QStringLiteral("usage.db")).toStdString();
        test::OpenWidgetStore(
            path, {
                      test::WidgetRow(kSales, "OU=Sales.O=Acme", 86400, {2, 2}, {4, 4}),
                      test::WidgetRow(kDev, "OU=Dev.O=Acme", 172800, {1, 5, 5, 2}, {4, 4, 4, -1}),
                  });
    }
    // The shared store is closed while its file still exists, since FDir deletes its folder when
    // the test object is destroyed.
    void cleanupTestCase() {
        usagestore::CloseSharedStore();
        SetRunKDS(nullptr);
        UsageProfileProc = nullptr;
        UsageSummaryProc = nullptr;
    }

    // ---- brief summary ----

    void briefSummaryFromTheProfileQuery() {
        UseStore();
        const TBriefSummary s("CORP", kSales);
        QCOMPARE(s.ErrorCode, 0);
        QCOMPARE(double(s.Percent), 50.0); // history 2+2 of 4+4
        QCOMPARE(s.InUse, 3);              // current figures
        QCOMPARE(s.Installed, 4);
        QCOMPARE(s.Start, 86400);
        // 25569 is the TDateTime day number of 1970-01-01, and 86400 seconds add one day.
        QCOMPARE(s.FetchTime(), 25570.0);
        QCOMPARE(s.Version->ContainerName(), kSales);
    }

    void briefSummaryOfAnUnknownContainer() {
        UseStore();
        const TBriefSummary s("CORP", kUnknown);
        QCOMPARE(s.ErrorCode, usagestore::kStatusNoSuchEntry);
        QCOMPARE(s.InUse, 0);
        QCOMPARE(double(s.Percent), 0.0);
    }

    // Every hour of the series has 1 in use. When phase 1 fails, the percentage comes from the
    // summary query's current figures, 2 of 8 or 25. When both phases succeed, it comes from the
    // sums over the series. A phase 2 failure is final: its status is kept and the figures stay 0.
    void briefSummaryPaths_data() {
        QTest::addColumn<int>("phase1");
        QTest::addColumn<int>("phase2");
        QTest::addColumn<std::vector<std::int32_t>>("installed");
        QTest::addColumn<int>("summaryInstalled");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("start");
        using V = std::vector<std::int32_t>;
        // The profile query's record says 1000 for the time of the figures, the
        // summary query 77.
        QTest::newRow("phase 1 fails: summary query")
            << 5 << 0 << V{4, 4} << 8 << 0 << 25.0 << 2 << 77;
        // Here -1 installed stands for unlimited, which has no percentage. The next row gives 0 as
        // well, where a division by 0 installed must not happen.
        QTest::newRow("summary query, unlimited") << 5 << 0 << V{4, 4} << -1 << 0 << 0.0 << 2 << 77;
        QTest::newRow("summary query, none installed")
            << 5 << 0 << V{4, 4} << 0 << 0 << 0.0 << 2 << 77;
        QTest::newRow("phase 2 fails") << 0 << 7 << V{4, 4} << 8 << 7 << 0.0 << 0 << 0;
        QTest::newRow("newest unlimited") << 0 << 0 << V{-1, 4} << 8 << 0 << 0.0 << 3 << 1000;
        // A -1 after the first entry is summed like any other number: 4 - 1 + 9 = 12 installed
        // against 3 in use gives 25.
        QTest::newRow("a later -1 is added")
            << 0 << 0 << V{4, -1, 9} << 8 << 0 << 25.0 << 3 << 1000;
        // The sum reaches 0 - 1 = -1 at the second entry and counts as unlimited, so the result is
        // 0; going on would give 3 of 8, or 37.5.
        QTest::newRow("a sum of -1 stops") << 0 << 0 << V{0, -1, 9} << 8 << 0 << 0.0 << 3 << 1000;
    }
    void briefSummaryPaths() {
        QFETCH(int, phase1);
        QFETCH(int, phase2);
        QFETCH(std::vector<std::int32_t>, installed);
        QFETCH(int, summaryInstalled);
        QFETCH(int, errorCode);
        QFETCH(double, percent);
        QFETCH(int, inUse);
        QFETCH(int, start);
        UseFakeHost();
        gHost.profileStatus[0] = phase1;
        gHost.profileStatus[1] = phase2;
        gHost.info.InUse = 3;
        gHost.info.Installed = 4;
        gHost.info.Time = 1000;
        gHost.inUse.assign(installed.size(), 1);
        gHost.installed = installed;
        gHost.summaryInUse = 2;
        gHost.summaryInstalled = summaryInstalled;
        gHost.summaryTime = 77;
        const TBriefSummary s("CORP", kSales);
        QCOMPARE(s.ErrorCode, errorCode);
        QVERIFY(std::fabs(double(s.Percent) - percent) < 1e-9);
        QCOMPARE(s.InUse, inUse);
        QCOMPARE(s.Start, start);
    }

    // Both queries fail in phase 1, so one call of each is recorded and the summary query's status
    // is the one reported.
    void queriesGetTheHostsTexts() {
        UseFakeHost();
        gHost.profileStatus[0] = 5;
        gHost.summaryStatus[0] = 6;
        const TBriefSummary s(std::string(40, 'T'), kSales);
        QCOMPARE(s.ErrorCode, 6);
        QCOMPARE(gHost.calls.size(), std::size_t(2));
        // The tree is cut to 32 bytes, the context loses its types.
        QCOMPARE(gHost.calls[0], "profile1 " + std::string(32, 'T') + "|Sales.Acme|ACME|Widget|2");
        QCOMPARE(gHost.calls[1], "summary1 " + kSales);
    }

    // Each text goes in a buffer of the host's size: 129 bytes for a naming
    // part, 515 for the context, 514 for the summary query's full name, each
    // with its terminating zero.
    void queriesCutTextsToTheHostsBuffers_data() {
        QTest::addColumn<int>("partLength");
        QTest::addColumn<int>("contextLength");
        QTest::newRow("parts and context at their limits") << 128 << 514;
        QTest::newRow("parts one byte too long") << 129 << 20;
        // The fixed text of the name is 41 characters long, so 41 + 3 * 1 + 469 = 513 characters
        // fill the 514-byte buffer exactly.
        QTest::newRow("full name at its limit") << 1 << 469;
    }
    void queriesCutTextsToTheHostsBuffers() {
        QFETCH(int, partLength);
        QFETCH(int, contextLength);
        UseFakeHost();
        gHost.profileStatus[0] = 5;
        gHost.summaryStatus[0] = 6;
        const std::string publisher(std::size_t(partLength), 'P');
        const std::string product(std::size_t(partLength), 'Q');
        const std::string version(std::size_t(partLength), 'V');
        const std::string context = std::string(std::size_t(contextLength) - 5, 'S') + ".Acme";
        const std::string name = "KLS:Publisher=" + publisher + "+KLS:Product=" + product +
                                 "+KLS:Version=" + version + "." + context;
        const TBriefSummary s("CORP", name);
        QCOMPARE(s.ErrorCode, 6);
        QCOMPARE(gHost.calls.size(), std::size_t(2));
        const auto part = [](const std::string& text) { return text.substr(0, 128); };
        QCOMPARE(gHost.calls[0], "profile1 CORP|" + context.substr(0, 514) + "|" + part(publisher) +
                                     "|" + part(product) + "|" + part(version));
        QCOMPARE(gHost.calls[1], "summary1 " + name.substr(0, 513));
    }

    void briefSummaryStreamForm() {
        TBriefSummary s;
        s.InUse = 3;
        s.Installed = 300;
        s.Start = 86400;
        s.Percent = 100.0 / 3.0;
        vcl::TMemoryStream stream;
        {
            // The inner block ends the writer before the stream is read, so what its 2048-byte
            // buffer still holds is written out first.
            vcl::TWriter writer(stream, 2048);
            s.WriteData(writer);
        }
        stream.SetPosition(0);
        vcl::TReader reader(stream, 2048);
        auto back = TStreamable::CreateFromReader<TBriefSummary>(reader);
        QCOMPARE(back->InUse, 3);
        QCOMPARE(back->Installed, 300);
        QCOMPARE(back->Start, 86400);
        QCOMPARE(double(back->Percent), vcl::RoundToReal48(100.0 / 3.0));
        QVERIFY(!back->Version);
        QCOMPARE(back->ErrorCode, 0);
    }

    // ---- product summary data ----

    void productDataFromTheStore() {
        UseStore();
        // Start gets the moment of the fetch instead of the row's time, 172800, so the test
        // brackets it between the clock read here and a minute later.
        const std::int32_t before = DateTimeToUTCSeconds(vcl::Now());
        auto d = TProductSummaryData::CreateFor(kDev);
        QVERIFY(d->RollOver());
        QCOMPARE(Entries(d->RollOver()->InUse()), (std::vector<std::int32_t>{1, 5, 5, 2}));
        QCOMPARE(Entries(d->RollOver()->Installed()), (std::vector<std::int32_t>{4, 4, 4, -1}));
        QVERIFY(d->Start >= before && d->Start <= before + 60);
        QCOMPARE(d->Names->Count(), 1);
        QCOMPARE(d->Names->Strings(0), FKDS->RemoveTypes(kDev));
        // Over-limit hours 1 and 2, newest first; the first of the equal peaks.
        QCOMPARE(d->FindEvents(), 1);
        // Hours 1 and 2 have 5 in use of 4 installed. Hour 0 with 1 of 4 is within the limit, and
        // hour 3 with -1 installed has none to exceed.
        QCOMPARE(d->Events->Count(), 2);
        QCOMPARE(d->Events->Records(0)->Hour, 1);
        QCOMPARE(d->Events->Records(1)->Hour, 2);
        QCOMPARE(d->Events->Records(1)->When, d->HourTime(2));
        QCOMPARE(d->Events->Records(1)->InUse, 5);
        QCOMPARE(d->Events->Records(1)->Installed, 4);
    }

    // A failed fetch still yields an object, with the status in the out parameter, no series and
    // no name. FindEvents must cope with that and give 0.
    void productDataOfAnUnknownContainer() {
        UseStore();
        std::int32_t status = 0;
        auto d = TProductSummaryData::CreateFor(kUnknown, &status);
        QCOMPARE(status, usagestore::kStatusNoSuchEntry);
        QVERIFY(!d->RollOver());
        QCOMPARE(d->Names->Count(), 0);
        QCOMPARE(d->FindEvents(), 0);
    }

    // The summary query is tried when the profile query fails in phase 1, not in phase 2. A
    // failing first summary phase keeps its status, 6. An expected -1 marks trouble after that
    // phase: no entries, or a failing second phase, whose own 9 is not passed on.
    void productDataFetchPaths_data() {
        QTest::addColumn<int>("profile1");
        QTest::addColumn<int>("profile2");
        QTest::addColumn<int>("summary1");
        QTest::addColumn<int>("summary2");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("status");
        QTest::newRow("profile") << 0 << 0 << 0 << 0 << 3 << 0;
        QTest::newRow("summary query after profile phase 1") << 4 << 0 << 0 << 0 << 3 << 0;
        QTest::newRow("profile phase 2 fails: no fallback") << 0 << 8 << 0 << 0 << 3 << 8;
        QTest::newRow("summary query fails") << 4 << 0 << 6 << 0 << 3 << 6;
        QTest::newRow("summary query with no entries") << 4 << 0 << 0 << 0 << 0 << -1;
        QTest::newRow("summary phase 2 fails") << 4 << 0 << 0 << 9 << 3 << -1;
    }
    void productDataFetchPaths() {
        QFETCH(int, profile1);
        QFETCH(int, profile2);
        QFETCH(int, summary1);
        QFETCH(int, summary2);
        QFETCH(int, entries);
        QFETCH(int, status);
        UseFakeHost();
        // The first fetch stores 9 in every hour and the second brings 1, so the value left in the
        // series tells which fetch it came from.
        gHost.inUse.assign(std::size_t(entries), 9);
        gHost.installed.assign(std::size_t(entries), 10);
        TProductSummaryData d;
        QCOMPARE(d.Fetch(kSales), 0); // an earlier series
        gHost.profileStatus[0] = profile1;
        gHost.profileStatus[1] = profile2;
        gHost.summaryStatus[0] = summary1;
        gHost.summaryStatus[1] = summary2;
        gHost.inUse.assign(std::size_t(entries), 1);
        int notified = 0;
        // Set after the first fetch, so notified counts the second one alone. A failed QCOMPARE in
        // here returns from the lambda, not from the test, and leaves the count as it was.
        d.SetOnChange([&](vcl::TObject* sender, int index) {
            QCOMPARE(sender, &d);
            QCOMPARE(index, -1);
            ++notified;
        });
        QCOMPARE(d.Fetch(kSales), status);
        QCOMPARE(d.RollOver()->Count(), entries);
        // Success gives the new series and tells about it; a failure keeps the old one.
        if (entries > 0)
            QCOMPARE(d.RollOver()->InUse().Items(0), status == 0 ? 1 : 9);
        QCOMPARE(notified, status == 0 ? 1 : 0);
    }

    // A change handler that fails while a fetch hands on its series: the
    // profile path passes the error on, the summary path gives -1; neither
    // leaves a series behind.
    void aFailingChangeHandlerLeavesNoSeries_data() {
        QTest::addColumn<int>("profile1");
        QTest::addColumn<bool>("raises");
        QTest::newRow("profile query") << 0 << true;
        QTest::newRow("summary query") << 4 << false;
    }
    void aFailingChangeHandlerLeavesNoSeries() {
        QFETCH(int, profile1);
        QFETCH(bool, raises);
        UseFakeHost();
        gHost.inUse = {1, 2};
        gHost.installed = {3, 3};
        TProductSummaryData d;
        QCOMPARE(d.Fetch(kSales), 0);
        gHost.profileStatus[0] = profile1;
        d.SetOnChange([](vcl::TObject*, int) { throw vcl::EAbort(); });
        if (raises)
            QVERIFY_THROWS_EXCEPTION(vcl::EAbort, d.Fetch(kSales));
        else
            QCOMPARE(d.Fetch(kSales), -1);
        // A query that fails keeps the old series, but a failing handler loses both the old and
        // the new one.
        QVERIFY(!d.RollOver());
    }

    void moreHoursThanIndicesReach() {
        UseFakeHost();
        // Values equal their index, so the check of the last kept item shows that the ten surplus
        // hours were dropped from the old end.
        for (std::int32_t i = 0; i < kMaxHours + 10; ++i) {
            gHost.inUse.push_back(i);
            gHost.installed.push_back(-1);
        }
        TProductSummaryData d;
        QCOMPARE(d.Fetch(kSales), 0);
        QCOMPARE(d.RollOver()->Count(), kMaxHours);
        QCOMPARE(d.RollOver()->InUse().Items(kMaxHours - 1), kMaxHours - 1); // the newest kept
    }

    void mergeSumsWhatBothHold() {
        UseFakeHost();
        gHost.inUse = {1, 1, 1, 1, 1};
        gHost.installed = {2, 2, 2, 2, 2};
        TProductSummaryData merged;
        TProductSummaryData five;
        QCOMPARE(five.Fetch(kSales), 0);
        five.Start = 100;
        merged.Merge(five); // no series of its own: a copy
        QCOMPARE(merged.Start, 100);
        // Changing the source after the merge shows that merged has arrays of its own: its hour 0
        // stays 1.
        five.RollOver()->InUse().SetItem(0, 50);
        QCOMPARE(merged.RollOver()->InUse().Items(0), 1);

        gHost.inUse = {3, 3, 3};
        gHost.installed = {-1, 1, 1};
        TProductSummaryData three;
        QCOMPARE(three.Fetch(kDev), 0);
        three.Start = 50;
        merged.Merge(three);
        QCOMPARE(merged.Start, 100);
        // In use is 1 + 3 = 4 for the three hours both hold; hours 3 and 4 keep the longer series'
        // 1. For installed, 2 merged with -1 gives -1, since unlimited stays unlimited, and 2 + 1
        // gives 3.
        QCOMPARE(Entries(merged.RollOver()->InUse()), (std::vector<std::int32_t>{4, 4, 4, 1, 1}));
        QCOMPARE(Entries(merged.RollOver()->Installed()),
                 (std::vector<std::int32_t>{-1, 3, 3, 2, 2}));
        QCOMPARE(merged.Names->Count(), 0);
    }

    void noUseGivesNoEvents() {
        UseFakeHost();
        gHost.inUse = {0, 0, 0};
        // Hour 1 is the trap: 0 in use is greater than -1, so a plain comparison would report an
        // event although -1 means unlimited.
        gHost.installed = {0, -1, 0};
        TProductSummaryData d;
        QCOMPARE(d.Fetch(kSales), 0);
        QCOMPARE(d.FindEvents(), 0);
        QCOMPARE(d.Events->Count(), 0);
    }

    void hourTimesStepBackByHours() {
        TProductSummaryData d;
        // This is one day after the epoch, so 24 hours back lands on the epoch's own day number,
        // 25569.
        d.Start = 86400;
        QCOMPARE(d.FetchTime(), 25570.0);
        QCOMPARE(d.HourTime(0), 25570.0);
        QCOMPARE(d.HourTime(24), 25569.0);
        QCOMPARE(d.HourTime(12), 25569.5);
    }

    void streamFormRemovesTypesFromNames() {
        UseStore();
        auto d = TProductSummaryData::CreateFor(kDev);
        d->Names->Add(kSales); // a typed name, as a merge stores them
        vcl::TMemoryStream stream;
        {
            vcl::TWriter writer(stream, 2048);
            d->WriteData(writer);
        }
        stream.SetPosition(0);
        vcl::TReader reader(stream, 2048);
        auto back = TStreamable::CreateFromReader<TProductSummaryData>(reader);
        QCOMPARE(back->Start, d->Start);
        QCOMPARE(back->Names->Count(), 2);
        QCOMPARE(back->Names->Strings(1), FKDS->RemoveTypes(kSales));
        QCOMPARE(Entries(back->RollOver()->InUse()), Entries(d->RollOver()->InUse()));
        QCOMPARE(back->Events->Count(), 0);

        // Without a series there is nothing to stream, and WriteData refuses by throwing.
        TProductSummaryData empty;
        vcl::TWriter writer(stream, 2048);
        QVERIFY_THROWS_EXCEPTION(vcl::EInvalidOperation, empty.WriteData(writer));
    }
};

QTEST_GUILESS_MAIN(TestSummaries)
#include "test_summaries.moc"

#include "searchfixture.h"

#include "host/libinit.h"
#include "usage/briefsummary.h"
#include "usage/runkds.h"
#include "vcl/thread.h"
#include "win/codepage.h"

#include <QDir>
#include <QTest>
#include <cstring>

namespace kls::test {

namespace {

bool Failing(const char* product) {
    return std::strcmp(product, "Gadget") == 0;
}

std::int32_t Profile(const char*, const char*, const char*, const char* product, const char*,
                     TUsageInfo* info, std::int32_t count, std::int32_t* inUse,
                     std::int32_t* installed) {
    if (Failing(product)) {
        return 7;
    }
    info->Time = 1000;
    info->Count = 2;
    info->InUse = 3;
    info->Installed = 4;
    for (std::int32_t i = 0; i < count && inUse != nullptr && installed != nullptr; ++i) {
        inUse[i] = 2;
        installed[i] = 4;
    }
    return 0;
}

std::int32_t Summary(const char*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                     std::int32_t, std::int32_t*, std::int32_t*) {
    return 7;
}

} // namespace

void UseDirectory(const char* file) {
    const QString path = QDir(qEnvironmentVariable("KLS_TEST_DATA"))
                             .filePath(QStringLiteral("discovery/") + QString::fromLatin1(file));
    qputenv("ZX_DIRECTORY", QFile::encodeName(path));
}

void InstallUsageService() {
    UsageProfileProc = Profile;
    UsageSummaryProc = Summary;
}

RunContext::RunContext() : FKDS(std::make_unique<TKDS>("ACME_TREE")) {
    SetRunKDS(FKDS.get());
}

RunContext::~RunContext() {
    SetRunKDS(nullptr);
}

SearchRecorder::~SearchRecorder() = default;

void SearchRecorder::CatalogName(const std::string& name) {
    wrongThread |= !vcl::IsMainThread();
    catalogNames << win::ToQString(name);
}

void SearchRecorder::Found(TFoundData* found) {
    wrongThread |= !vcl::IsMainThread();
    const QString count = QStringLiteral(" #%1").arg(found->Count);
    if (!found->ObjectName().empty()) {
        QString line = QStringLiteral("found ") + win::ToQString(found->FullName) + count;
        std::unique_ptr<TBriefSummary> summary(found->Summary); // the receiver's
        if (summary && summary->ErrorCode != 0) {
            line += QStringLiteral(" error %1").arg(summary->ErrorCode);
        } else if (!keepsUsableSummaries) {
            (void)summary.release();
        }
        events << line;
    } else if (!found->CatalogName().empty()) {
        events << QStringLiteral("catalog ") + win::ToQString(found->CatalogName()) + "." +
                      win::ToQString(found->Context()) + count;
    } else {
        events << QStringLiteral("enter ") + win::ToQString(found->Context());
    }
}

bool SearchRecorder::Error(std::int32_t code, const char* name) {
    wrongThread |= vcl::IsMainThread();
    errors << QStringLiteral("%1 %2").arg(code).arg(win::ToQString(name));
    if (onError) {
        onError();
    }
    return errorAnswer;
}

bool SearchRecorder::Cancel() {
    wrongThread |= vcl::IsMainThread();
    ++cancelQueries;
    return cancelAfter > 0 && cancelQueries >= cancelAfter;
}

void SearchRecorder::Done() {
    wrongThread |= !vcl::IsMainThread();
    done = true;
}

bool SearchRecorder::WaitForDone() {
    return QTest::qWaitFor([this] { return done.load(); }, 20000);
}

} // namespace kls::test

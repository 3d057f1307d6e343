#pragma once
// What the report window's tests share: the host's resource module, the
// run's directory context, a usage store, captured message boxes and help
// calls, report data files written value by value, and modal runs ended
// from the event loop; the pages of a printed PDF file.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {
class TForm;
}

namespace kls {
class TKDS;
class TProductSummaryReport;
} // namespace kls

namespace reporttest {

inline const std::string kSales =
    "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme";
inline const std::string kUnknown = "KLS:Publisher=ACME+KLS:Product=Nothing+KLS:Version=1.O=Acme";
// 2026-12-01 12:00 UTC, the newest sample of the fixtures.
inline constexpr std::int32_t kFetchSeconds = 1796126400;

struct Environment {
    // Registers the host module; opens a usage store holding kSales with the
    // series given.
    Environment(const std::vector<std::int32_t>& inUse = {1, 2, 3},
                const std::vector<std::int32_t>& installed = {4, 4, 4});
    ~Environment();

    std::vector<std::string> Messages;
    std::vector<int> HelpTopics;
    QTemporaryDir Dir;
    std::unique_ptr<kls::TKDS> KDS;

    std::string Path(const char* name) const;
    // Replaces the usage store by one holding kSales with these series.
    void Store(const std::vector<std::int32_t>& inUse, const std::vector<std::int32_t>& installed);
};

// A report data file of one container and one merged series.
QByteArray ReportFile(const std::vector<std::int32_t>& inUse,
                      const std::vector<std::int32_t>& installed,
                      std::int32_t start = kFetchSeconds);
std::unique_ptr<kls::TProductSummaryReport>
LoadReport(const QByteArray& bytes, std::uint16_t days = 31, std::uint16_t offset = 0);
void WriteFile(const std::string& path, const QByteArray& bytes);
QByteArray ReadFile(const std::string& path);
// The drawing of each page of a PDF file the printer wrote, in page order
// (each page's content stream, uncompressed); empty for any other file.
std::vector<QByteArray> PdfPages(const QByteArray& pdf);

// Runs `action` (which opens a modal form) and ends every modal run of
// `form` with `result` once it has started; returns how many runs were ended.
int EndModalRuns(vcl::TForm& form, int result, const std::function<void()>& action);

} // namespace reporttest

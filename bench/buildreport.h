#pragma once
// A report built by the status thread with no window, the calling thread's
// event loop carrying its synchronised calls: the build the report
// benchmarks measure, and the floor of those that add a window.

#include "usage/productsummaryreport.h"
#include "usage/statusthread.h"
#include "vcl/list.h"

#include <QEventLoop>
#include <cstdint>
#include <exception>
#include <memory>

namespace bench {

// A report over `list` (brief summaries) for the last `days` days; `reports`,
// when given, receives how many progress reports the build made.
inline std::unique_ptr<kls::TProductSummaryReport> BuildReport(const vcl::TList& list, int days,
                                                               int* reports = nullptr) {
    std::unique_ptr<kls::TProductSummaryReport> report;
    std::exception_ptr failure;
    int count = 0;
    QEventLoop loop;
    kls::TThreadedStatusDlg::Create(
        static_cast<std::uint16_t>(days), 0, list, report, failure,
        [&count](kls::TStatusData&) { ++count; }, [&count](kls::TStatusData&) { ++count; },
        [&loop] { loop.quit(); });
    loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    if (reports)
        *reports = count;
    return report;
}

} // namespace bench

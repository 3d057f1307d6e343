// Report data files from outside: loading must end in a clear error or a
// report, never in a crash, an overrun or a huge allocation.

#include "dirlib/kds.h"
#include "usage/productsummaryreport.h"
#include "usage/runkds.h"
#include "vcl/exception.h"
#include "vcl/streams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kls::TKDS kds("FUZZ");
    kls::SetRunKDS(&kds);
    vcl::TMemoryStream stream;
    stream.Write(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    try {
        auto report = kls::TProductSummaryReport::CreateFromStream(2, 0, stream);
        vcl::TStringList lines;
        report->BuildSummaryLines(lines);
        vcl::TMemoryStream saved;
        report->SaveToStream(saved);
    } catch (const vcl::Exception&) {
        // A refused file.
    }
    return 0;
}

/*
 * Builds the usage tests' rows, which differ only in name, context, time and the two series, and
 * puts them in a store that the whole process then shares.
 */
#include "usagefixture.h"

namespace kls::test {

usagestore::UsageRow WidgetRow(const std::string& fullName, const char* context, std::int32_t time,
                               std::vector<std::int32_t> inUse,
                               std::vector<std::int32_t> installed) {
    usagestore::UsageRow r;
    r.fullName = fullName;
    r.tree = "CORP";
    r.context = context;
    r.publisher = "ACME";
    r.product = "Widget";
    r.version = "2";
    r.inUse = 3;
    r.installed = 4;
    r.time = time;
    r.inUseSeries = std::move(inUse);
    r.installedSeries = std::move(installed);
    return r;
}

void OpenWidgetStore(const std::string& path, const std::vector<usagestore::UsageRow>& rows) {
    auto store = usagestore::UsageStore::Open(path, usagestore::UsageStore::Mode::Create);
    store->PutAll(rows);
    // Closes the creating handle first, so the shared one opens a finished store.
    store.reset();
    usagestore::OpenSharedStore(path);
}

} // namespace kls::test

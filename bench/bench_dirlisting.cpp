// Listing a container of 100,000 entries through the directory client, reply
// by reply, and reading the directory file that holds them; reading an
// export of 2,000 entries as a directory server's search tool writes it.

#include "zarnix/zxdir.h"
#include "zarnix/zxstore.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kEntries = 100000;

// A directory file with kEntries product containers below one unit.
std::string WriteDirectory() {
    char path[] = "/tmp/bench_dirlisting_XXXXXX";
    const int fd = mkstemp(path);
    FILE* file = fdopen(fd, "w");
    std::fputs("dn:\nobjectClass: Tree\ntreeName: BENCH\n\n"
               "dn: o=Acme\nobjectClass: Organization\n\n"
               "dn: ou=Big,o=Acme\nobjectClass: Organizational Unit\n\n",
               file);
    for (int i = 0; i < kEntries; ++i)
        std::fprintf(file,
                     "dn: KLS:Publisher=ACME+KLS:Product=P%d+KLS:Version=1,ou=Big,o=Acme\n"
                     "objectClass: Top\nobjectClass: KLS:Product Container\n\n",
                     i);
    std::fclose(file);
    return path;
}

const std::string& Directory() {
    static const std::string path = [] {
        std::string p = WriteDirectory();
        setenv("ZX_DIRECTORY", p.c_str(), 1);
        ZXStoreStatus(nullptr, 0); // read before the listing is timed
        return p;
    }();
    return path;
}

void BM_ListContainer(benchmark::State& state) {
    Directory();
    const int32_t context = ZXDSCreateContext();
    ZXBuf* buffer = nullptr;
    ZXDSAllocBuf(ZX_DEFAULT_BUF_SIZE, &buffer);
    char name[ZX_MAX_DN_BYTES + 1];
    ZXObjectInfo info;
    for (auto _ : state) {
        int32_t iteration = ZX_NO_MORE_ITERATIONS;
        std::size_t listed = 0;
        do {
            if (ZXDSListByClassAndName(context, "OU=Big.O=Acme", "KLS:Product Container", nullptr,
                                       &iteration, buffer) != 0) {
                state.SkipWithError("listing failed");
                break;
            }
            uint32_t count = 0;
            ZXDSGetObjectCount(context, buffer, &count);
            for (uint32_t i = 0; i < count; ++i)
                ZXDSGetObjectName(context, buffer, name, nullptr, &info);
            listed += count;
        } while (iteration != ZX_NO_MORE_ITERATIONS);
        if (listed != kEntries)
            state.SkipWithError("not every entry was listed");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    ZXDSFreeBuf(buffer);
    ZXDSFreeContext(context);
}
BENCHMARK(BM_ListContainer)->Unit(benchmark::kMillisecond);

// Reads the directory file once per iteration: naming another file and then
// this one again makes the client read it anew.
void ReadEachTime(benchmark::State& state, const std::string& path, int entries) {
    for (auto _ : state) {
        setenv("ZX_DIRECTORY", "", 1);
        ZXStoreStatus(nullptr, 0);
        setenv("ZX_DIRECTORY", path.c_str(), 1);
        if (ZXStoreStatus(nullptr, 0) != 0)
            state.SkipWithError("directory file not read");
    }
    state.SetItemsProcessed(state.iterations() * entries);
}

void BM_ReadDirectoryFile(benchmark::State& state) {
    ReadEachTime(state, Directory(), kEntries);
}
BENCHMARK(BM_ReadDirectoryFile)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kExportEntries = 2000;

// One line of a search tool's output: folded at 76 columns, base64 when the
// value is not plain ASCII.
void PutLine(FILE* file, const std::string& type, const std::string& value) {
    bool plain = true;
    for (const char c : value)
        plain = plain && static_cast<unsigned char>(c) < 0x80;
    const std::string line =
        plain ? type + ": " + value
              : type + ":: " + QByteArray::fromStdString(value).toBase64().toStdString();
    std::fputs(line.substr(0, 76).c_str(), file);
    for (std::size_t at = 76; at < line.size(); at += 75)
        std::fprintf(file, "\n %s", line.substr(at, 75).c_str());
    std::fputs("\n", file);
}

// An export of the tool's world as a server's search tool writes it (no root
// entry, the server's own class and type names, a comment above each entry,
// the result lines at the end): 40 units, 1,000 product containers of both
// classes, 957 users, 2 catalogs.
std::string WriteExport() {
    char path[] = "/tmp/bench_dirlisting_export_XXXXXX";
    const int fd = mkstemp(path);
    FILE* file = fdopen(fd, "w");
    std::fputs("# extended LDIF\n#\n# LDAPv3\n# base <o=Acme> with scope subtree\n"
               "# filter: (objectclass=*)\n# requesting: ALL\n#\n\n",
               file);
    int written = 0;
    auto entry = [&](const std::string& dn,
                     const std::vector<std::pair<std::string, std::string>>& attributes) {
        std::fprintf(file, "# entry %d\n", written++);
        PutLine(file, "dn", dn);
        for (const auto& [type, value] : attributes)
            PutLine(file, type, value);
        std::fputs("\n", file);
    };
    entry("o=Acme", {{"objectClass", "organization"}, {"o", "Acme"}});
    for (int u = 0; u < 40; ++u) {
        const std::string unit =
            u % 4 == 3 ? "Продажи " + std::to_string(u) : "Unit " + std::to_string(u);
        const std::string unitDn = "ou=" + unit + ",o=Acme";
        entry(unitDn,
              {{"objectClass", "organizationalUnit"},
               {"ou", unit},
               {"description", "The unit of the people and products numbered " + std::to_string(u) +
                                   ", with a description long "
                                   "enough to be folded by the search tool"}});
        for (int p = 0; p < 25; ++p) {
            const std::string product = "Product" + std::to_string(u * 25 + p);
            entry("klsProduct=" + product +
                      "+klsPublisher=Orbis+klsVersion=" + std::to_string(p % 5) + "," + unitDn,
                  {{"objectClass", p % 3 == 0 ? "klsProduct" : "klsProductContainer"},
                   {"klsPublisher", "Orbis"},
                   {"klsProduct", product},
                   {"klsVersion", std::to_string(p % 5)}});
        }
        for (int p = 0; written < kExportEntries - 2 && p < 24; ++p) {
            const std::string name = "User " + std::to_string(u * 24 + p);
            entry("cn=" + name + "," + unitDn,
                  {{"objectClass", "person"}, {"cn", name}, {"sn", name}});
        }
    }
    entry("cn=Master,ou=Unit 0,o=Acme", {{"objectClass", "kdsCatMasterCatalog"}, {"cn", "Master"}});
    entry("cn=Slave,ou=Unit 1,o=Acme", {{"objectClass", "kdsCatSlaveCatalog"}, {"cn", "Slave"}});
    std::fprintf(file,
                 "# search result\nsearch: 2\nresult: 0 Success\n\n# numResponses: %d\n"
                 "# numEntries: %d\n",
                 written + 1, written);
    std::fclose(file);
    return path;
}

const std::string& Export() {
    static const std::string path = WriteExport();
    return path;
}

// Reading the export, as the client does when the tool starts on it.
void BM_ReadExport2000(benchmark::State& state) {
    setenv("ZX_TREE_NAME", "ACME_TREE", 1);
    ReadEachTime(state, Export(), kExportEntries);
}
BENCHMARK(BM_ReadExport2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(Directory().c_str());
    std::remove(Export().c_str());
    return 0;
}

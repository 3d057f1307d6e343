// Listing a container of 100,000 entries through the directory client, reply
// by reply, and reading the directory file that holds them.

#include "zarnix/zxdir.h"
#include "zarnix/zxstore.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

void BM_ReadDirectoryFile(benchmark::State& state) {
    const std::string path = Directory();
    for (auto _ : state) {
        // Naming another file and then this one again makes the client read it anew.
        setenv("ZX_DIRECTORY", "", 1);
        ZXStoreStatus(nullptr, 0);
        setenv("ZX_DIRECTORY", path.c_str(), 1);
        if (ZXStoreStatus(nullptr, 0) != 0)
            state.SkipWithError("directory file not read");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReadDirectoryFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(Directory().c_str());
    return 0;
}

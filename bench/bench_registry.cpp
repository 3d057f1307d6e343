// One change of the settings hive, on hives of 1,600 and 7,677 values in one
// key: each change re-reads the whole file and writes it again, so its cost
// should grow with the hive's size and no faster.

#include "win/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

// A hive file of `values` numbered DWORD values in one key, as the writers
// of the tests leave it.
QByteArray HiveOf(int values) {
    QByteArray text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Bench]\n";
    char line[64];
    for (int n = 0; n < values; ++n) {
        std::snprintf(line, sizeof line, "\"p_%d\"=dword:%08x\n", n, static_cast<unsigned>(n));
        text += line;
    }
    return text;
}

void OneWrite(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString path = QString::fromStdString(win::RegHiveFilePath());
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(HiveOf(static_cast<int>(state.range(0)))) < 0)
        state.SkipWithError("cannot write the hive file");
    file.close();

    win::HKEY key = 0;
    if (win::RegOpenKeyExA(win::HKEY_CURRENT_USER, "Software\\Bench", &key) != win::ERROR_SUCCESS)
        state.SkipWithError("cannot open the key");
    win::DWORD value = 0;
    for (auto _ : state) {
        ++value;
        if (win::RegSetValueExA(key, "p_0", win::REG_DWORD,
                                reinterpret_cast<const win::BYTE*>(&value),
                                sizeof value) != win::ERROR_SUCCESS) {
            state.SkipWithError(win::RegLastErrorText().c_str());
            break;
        }
    }
    win::RegCloseKey(key);
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(path).size());
}

} // namespace

BENCHMARK(OneWrite)->Arg(1600)->Arg(7677)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

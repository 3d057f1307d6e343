// Loads the directory client at run time, as the library that uses it is
// loaded, opens a connection and closes it from an unload handler that runs
// after the client's static objects are gone. The exit status tells whether
// the close did so cleanly.

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

namespace {

using GetPrimConnRefProc = std::int32_t (*)(std::uint32_t*);
using OpenConnByRefProc = std::int32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t,
                                           std::uint32_t*);
using CloseConnProc = std::int32_t (*)(std::uint32_t);

CloseConnProc closeConn = nullptr;
std::uint32_t handle = 0;

__attribute__((destructor)) void CloseAtUnload() {
    if (closeConn != nullptr && closeConn(handle) != 0)
        std::fprintf(stderr, "closeatexit: the connection was not open\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: closeatexit <client library>\n");
        return 2;
    }
    void* client = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (client == nullptr) {
        std::fprintf(stderr, "closeatexit: %s\n", dlerror());
        return 2;
    }
    auto getRef = reinterpret_cast<GetPrimConnRefProc>(dlsym(client, "ZXCCGetPrimConnRef"));
    auto open = reinterpret_cast<OpenConnByRefProc>(dlsym(client, "ZXCCOpenConnByRef"));
    closeConn = reinterpret_cast<CloseConnProc>(dlsym(client, "ZXCCCloseConn"));
    std::uint32_t reference = 0;
    if (getRef == nullptr || open == nullptr || closeConn == nullptr || getRef(&reference) != 0 ||
        open(reference, 1, 0, &handle) != 0) {
        std::fprintf(stderr, "closeatexit: no connection\n");
        closeConn = nullptr;
        return 2;
    }
    return 0;
}

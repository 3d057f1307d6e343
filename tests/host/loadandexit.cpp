// Loads the library the way a host does and exits: with "unload" after
// closing it again, otherwise with the library still loaded. The exit status
// tells whether the library's load and unload handlers ran cleanly.

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: loadandexit <library> [unload]\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "loadandexit: %s\n", dlerror());
        return 2;
    }
    if (argc > 2 && std::strcmp(argv[2], "unload") == 0 && dlclose(library) != 0) {
        std::fprintf(stderr, "loadandexit: %s\n", dlerror());
        return 2;
    }
    return 0;
}

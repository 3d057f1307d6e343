// Stands in for the catalog query library in the library-loading test.
extern "C" __attribute__((visibility("default"))) int KDSCATGetVersion() {
    return 42;
}

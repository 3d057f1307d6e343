# Options shared by every target of the project, carried by one interface
# target so that each folder only links `kls_options`.
option(KLS_BUILD_TESTS "Build the test suite" ON)
option(KLS_BUILD_BENCHMARKS "Build the benchmarks (needs Google Benchmark)" OFF)
option(KLS_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)
option(KLS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KLS_WERROR "Treat warnings as errors" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(kls_options INTERFACE)
target_compile_features(kls_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_include_directories(kls_options INTERFACE
  "${PROJECT_SOURCE_DIR}"
  "${PROJECT_SOURCE_DIR}/platform")
target_compile_options(kls_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  $<$<BOOL:${KLS_WERROR}>:-Werror>)
target_compile_definitions(kls_options INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)

if(KLS_SANITIZE)
  set(_kls_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(kls_options INTERFACE ${_kls_san})
  target_link_options(kls_options INTERFACE ${_kls_san})
endif()

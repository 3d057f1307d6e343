# kls_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>])
#
# One Qt Test executable per unit. Each test runs offscreen, with its own
# configuration folder, emptied before every run, so that the registry hive
# of one test (or of an earlier run) never leaks into another, with no print
# service (the machine's printers never show), and with the code page given
# in ENV (1252 unless told).
function(kls_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kls_options Qt6::Test ${ARG_LIBS})
  _kls_register_test(${name} ${name} "${ARG_ENV}")
endfunction()

# kls_add_test_variant(<test> <variant-name> ENV <VAR=value...>)
# Runs an existing test executable a second time under another environment
# (for example with the double-byte code page 932).
function(kls_add_test_variant test variant)
  cmake_parse_arguments(ARG "" "" "ENV" ${ARGN})
  _kls_register_test(${test} ${variant} "${ARG_ENV}")
endfunction()

function(_kls_register_test executable name env)
  set(_home "${CMAKE_CURRENT_BINARY_DIR}/${name}.home")
  add_test(NAME ${name}
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && shift && exec \"$@\""
            kls-test "${_home}" $<TARGET_FILE:${executable}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${_home};CUPS_SERVER=${_home}/no-print-service;KLS_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;${env}"
    TIMEOUT 120)
endfunction()

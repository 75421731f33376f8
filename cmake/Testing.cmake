# Test, benchmark and fuzzer helpers.

find_package(GTest REQUIRED)
include(GoogleTest)

# Data and scratch folders the tests may use.
set(ZV_TEST_SCRATCH ${CMAKE_BINARY_DIR}/test-scratch)

# zv_test(<name> SOURCES ... DEPENDS ... [ENVIRONMENT VAR=VALUE ...])
# One GoogleTest executable; every test is listed by name in ctest.
function(zv_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE ZV_TEST_SCRATCH="${ZV_TEST_SCRATCH}/${name}")
    # Headless audio unless the test names its own driver.
    set(env ${ARG_ENVIRONMENT})
    if(NOT env MATCHES "SDL_AUDIODRIVER=")
        list(APPEND env SDL_AUDIODRIVER=dummy)
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
        PROPERTIES ENVIRONMENT "${env}"
        DISCOVERY_TIMEOUT 60)
endfunction()

# zv_bench(<name> SOURCES ... DEPENDS ...): built by CI, never run by it.
function(zv_bench name)
    if(NOT ZV_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    zv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
endfunction()

# zv_fuzzer(<name> SOURCES ... DEPENDS ... [SECONDS n] [CORPUS dir])
# A libFuzzer target, run for a bounded time as a ctest test.
function(zv_fuzzer name)
    if(NOT ZV_FUZZERS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SECONDS;CORPUS;DICT" "SOURCES;DEPENDS" ${ARGN})
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS 10)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    zv_target_defaults(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    set(corpus_args)
    if(ARG_DICT)
        list(APPEND corpus_args -dict=${ARG_DICT})
    endif()
    if(ARG_CORPUS)
        list(APPEND corpus_args ${ARG_CORPUS})
    endif()
    add_test(NAME fuzz.${name}
        COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=10 ${corpus_args}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

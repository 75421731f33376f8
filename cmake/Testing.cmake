# Test, benchmark and fuzzer helpers.

find_package(GTest REQUIRED)
include(GoogleTest)

# Data and scratch folders the tests may use.
set(ZV_TEST_SCRATCH ${CMAKE_BINARY_DIR}/test-scratch)

# zv_test(<name> SOURCES ... DEPENDS ... [ENVIRONMENT VAR=VALUE ...] [PROCESSORS n] [TIMEOUT s])
# One GoogleTest executable; every test is listed by name in ctest. PROCESSORS tells ctest how
# many cores each test keeps busy, so that tests run side by side do not oversubscribe the
# machine; TIMEOUT is the wall-clock limit of a test that only a hang reaches.
function(zv_test name)
    cmake_parse_arguments(ARG "" "PROCESSORS;TIMEOUT" "SOURCES;DEPENDS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE ZV_TEST_SCRATCH="${ZV_TEST_SCRATCH}/${name}")
    if(ZV_SANITIZE)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/AsanOptions.cpp)
    endif()
    # Headless audio unless the test names its own driver.
    set(env ${ARG_ENVIRONMENT})
    if(NOT env MATCHES "SDL_AUDIODRIVER=")
        list(APPEND env SDL_AUDIODRIVER=dummy)
    endif()
    # Mesa's software renderer starts a thread per core for every program by default.
    if(env MATCHES "SDL_VIDEODRIVER=offscreen" AND NOT env MATCHES "LP_NUM_THREADS=")
        list(APPEND env LP_NUM_THREADS=2)
    endif()
    set(limits)
    if(ARG_PROCESSORS)
        list(APPEND limits PROCESSORS ${ARG_PROCESSORS})
    endif()
    if(ARG_TIMEOUT)
        list(APPEND limits TIMEOUT ${ARG_TIMEOUT})
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
        PROPERTIES ENVIRONMENT "${env}" ${limits}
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
    # The timeout is the wall-clock time one input may take before it counts as a hang: far past
    # any input's time, since a loaded machine stalls a process for seconds at a time.
    add_test(NAME fuzz.${name}
        COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=120 ${corpus_args}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

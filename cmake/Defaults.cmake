# Compiler settings shared by every target of the project.

set(ZV_WARNINGS -Wall -Wextra)

if(ZV_SANITIZE AND ZV_TSAN)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: choose ZV_SANITIZE or ZV_TSAN")
endif()
if(ZV_SANITIZE)
    set(ZV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${ZV_SANITIZER_FLAGS})
    add_link_options(${ZV_SANITIZER_FLAGS})
endif()
if(ZV_TSAN)
    set(ZV_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${ZV_SANITIZER_FLAGS})
    add_link_options(${ZV_SANITIZER_FLAGS})
    # The flavour's suppressions, built into every executable.
    add_library(zv_tsan_suppressions OBJECT ${CMAKE_CURRENT_LIST_DIR}/TsanSuppressions.cpp)
    link_libraries(zv_tsan_suppressions)
endif()

# zv_target_defaults(<target>): warnings and the repository-root include path.
function(zv_target_defaults target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    else()
        target_compile_options(${target} PRIVATE ${ZV_WARNINGS})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    endif()
endfunction()

# zv_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
function(zv_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    zv_target_defaults(${name})
    if(ARG_DEPENDS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    endif()
    if(ARG_PRIVATE_DEPENDS)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPENDS})
    endif()
endfunction()

if(ZV_FUZZERS)
    # Coverage instrumentation for the code under fuzzing; the fuzz drivers add the libFuzzer main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# GoogleTest: the system package natively; on Windows it is compiled from the
# Debian sources with the cross compiler.
if(CMAKE_CROSSCOMPILING)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
    # The framework is test code too: the build type's full optimisation
    # costs three times the compile for nothing a test would notice.
    foreach(framework gtest gtest_main gmock gmock_main)
        target_compile_options(${framework} PRIVATE -O1)
    endforeach()
else()
    find_package(GTest REQUIRED)
endif()

# GoogleTest's headers are a good part of what compiling a test file costs:
# they are compiled once, here, and every test executable reuses the result.
# A precompiled header is only taken with the flags it was made with, so its
# target is an executable like the tests (position-independent the same way)
# with their warning set.
file(WRITE ${CMAKE_BINARY_DIR}/orbelin_test_pch.cpp "int main() { return 0; }\n")
add_executable(orbelin_test_pch EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/orbelin_test_pch.cpp)
orbelin_warnings(orbelin_test_pch)
target_link_libraries(orbelin_test_pch PRIVATE GTest::gtest GTest::gmock)
target_precompile_headers(orbelin_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)

# The cross build optimises what ships; the test programs' own files
# (thousands of assertion macros each) are compiled without optimisation,
# which takes a good part less time, while the libraries they link stay as
# they ship. The precompiled header is made the same way, or it would not be
# taken.
function(orbelin_test_code_options target)
    if(CMAKE_CROSSCOMPILING)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()
orbelin_test_code_options(orbelin_test_pch)

# A test program's files are compiled a few at a time, joined into one unit:
# most of what compiling a test file costs is reading the headers of what it
# tests, and files of one program read mostly the same ones. A file whose
# own names clash with a neighbour's is left out with SKIP_UNITY_BUILD_INCLUSION.
# 0 compiles every file on its own.
set(ORBELIN_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together as one unit (0: each on its own)")

# orbelin_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per module; ctest runs it (through wine64 on Windows).
function(orbelin_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ORBELIN_TEST_UNITY_BATCH GREATER 0)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORBELIN_TEST_UNITY_BATCH})
        # g++ takes a joined file for a header, and a test of an anonymous
        # fixture in it for a type leaking out of one.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    orbelin_warnings(${name})
    orbelin_test_code_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM orbelin_test_pch)
    foreach(source IN LISTS ARG_SOURCES)
        if(source MATCHES "\\.c$")  # the header is C++, and so would be a unit's
            set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                                             SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# orbelin_window_test(<test target>): a test that shows real windows (under
# wine64 and Xvfb). Such tests take turns: a window of one test process could
# otherwise take the focus or the mouse capture from another's. Without a
# window manager wine also waits about 2 s whenever a managed top-level window
# is hidden; a setup step marks the program's windows unmanaged in the prefix
# the test runs in (the test command does it for the whole prefix as well).
function(orbelin_window_test target)
    if(NOT WIN32 OR NOT ORBELIN_TESTS)
        return()
    endif()
    set(setup ${target}_unmanaged_windows)
    add_test(NAME ${setup} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} reg add
        "HKCU\\Software\\Wine\\AppDefaults\\${target}.exe\\X11 Driver" /v Managed /d N /f)
    set_tests_properties(${setup} PROPERTIES FIXTURES_SETUP ${setup})
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED ${setup} RESOURCE_LOCK desktop)
endfunction()

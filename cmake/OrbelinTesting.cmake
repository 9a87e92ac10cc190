# GoogleTest: the system package natively; on Windows it is compiled from the
# Debian sources with the cross compiler.
if(CMAKE_CROSSCOMPILING)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()

# orbelin_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per module; ctest runs it (through wine64 on Windows).
function(orbelin_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    orbelin_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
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

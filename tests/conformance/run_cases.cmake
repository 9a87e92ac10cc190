# Runs conformance scripts through the staged player and compares what the
# player prints, and its exit code, with each script's expectation.
#   cmake -DPLAYER=<orbelin> [-DEMULATOR=<wine64>] -DCASES_DIR=<folder> -DWORK=<folder>
#         -DCASES=<name,name...> -P run_cases.cmake
# Each name runs on its own: "<name>.pq" is played from CASES_DIR with -e
# (an error is the engine's "**Error** file(line) text" line) and -q (no
# plug-in loading lines), and its standard output, line ends made LF, must
# equal "<name>.out" exactly. The last line of "<name>.out" is "[exit N]",
# the player's exit code. Every listed case runs even when an earlier one
# fails, so one invocation names all its failures.

cmake_minimum_required(VERSION 3.25)

foreach(required PLAYER CASES_DIR WORK CASES)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "run_cases.cmake needs -D${required}=...")
    endif()
endforeach()

string(REPLACE "," ";" CASES "${CASES}")

# Without a window, and with settings of the run's own: a configuration value
# a script writes never reaches the user's settings, nor the next run.
set(ENV{ORBELIN_HEADLESS} 1)
file(MAKE_DIRECTORY ${WORK})

# Splits a text into a list of its lines; ";" and square brackets, which
# list commands would read as syntax, are kept as stand-in words.
function(split_lines text out)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Reports the first line where the two texts part, with both versions.
function(describe_difference name expected actual)
    split_lines("${expected}" expected_lines)
    split_lines("${actual}" actual_lines)
    list(LENGTH expected_lines expected_count)
    list(LENGTH actual_lines actual_count)
    set(index 0)
    while(index LESS expected_count AND index LESS actual_count)
        list(GET expected_lines ${index} want)
        list(GET actual_lines ${index} got)
        if(NOT want STREQUAL got)
            break()
        endif()
        math(EXPR index "${index} + 1")
    endwhile()
    math(EXPR line_no "${index} + 1")
    set(want "<nothing>")
    set(got "<nothing>")
    if(index LESS expected_count)
        list(GET expected_lines ${index} want)
    endif()
    if(index LESS actual_count)
        list(GET actual_lines ${index} got)
    endif()
    foreach(side want got)
        string(REPLACE "<semicolon>" ";" ${side} "${${side}}")
        string(REPLACE "<open>" "[" ${side} "${${side}}")
        string(REPLACE "<close>" "]" ${side} "${${side}}")
    endforeach()
    message("${name}: line ${line_no} differs\n  expected: ${want}\n  printed:  ${got}\n"
            "--- expected\n${expected}\n--- printed\n${actual}")
endfunction()

set(failed)
foreach(name ${CASES})
    set(script ${CASES_DIR}/${name}.pq)
    set(expectation ${CASES_DIR}/${name}.out)
    if(NOT EXISTS ${script} OR NOT EXISTS ${expectation})
        message("${name}: ${name}.pq or ${name}.out is missing")
        list(APPEND failed ${name})
        continue()
    endif()
    set(ENV{ORBELIN_CONFIG} ${WORK}/${name}.ini)
    file(REMOVE ${WORK}/${name}.ini)
    execute_process(COMMAND ${EMULATOR} ${PLAYER} -e -q ${name}.pq
        WORKING_DIRECTORY ${CASES_DIR}
        OUTPUT_VARIABLE printed ERROR_VARIABLE errors
        RESULT_VARIABLE exit_code
        TIMEOUT 60)
    string(REPLACE "\r\n" "\n" printed "${printed}")
    string(APPEND printed "[exit ${exit_code}]\n")
    file(READ ${expectation} expected)
    string(REPLACE "\r\n" "\n" expected "${expected}")
    if(printed STREQUAL expected)
        message(STATUS "${name}: ok")
    else()
        describe_difference(${name} "${expected}" "${printed}")
        if(NOT errors STREQUAL "")
            message("--- standard error\n${errors}")
        endif()
        list(APPEND failed ${name})
    endif()
endforeach()

if(failed)
    list(JOIN failed ", " failed_names)
    message(FATAL_ERROR "failed: ${failed_names}")
endif()

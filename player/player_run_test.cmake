# Runs the staged player on a small script, as the editor does (from the
# script's folder, standard output and standard error read together), and
# checks its output and exit code.
#   cmake -DPLAYER=<orbelin> [-DEMULATOR=<wine64>] -DWORK=<folder> -DCASE=<case> -P player_run_test.cmake
# The player runs without a window (ORBELIN_HEADLESS) and without the user's
# settings (ORBELIN_CONFIG names a file that is not there).

set(folder ${WORK}/${CASE})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
file(WRITE ${folder}/empty.pq "; runs to its end at once\r\n\r\n")
file(WRITE ${folder}/bad.pq "; the third line holds no statement\r\n\r\nthis is no statement\r\n")
file(WRITE ${folder}/divides.pq "%zero = 0\r\n<<\r\nbefore the error\r\n>>\r\n%a = 1 / %zero\r\n<<\r\nnever printed\r\n>>\r\n")

function(run_player)
    set(ENV{ORBELIN_HEADLESS} 1)
    set(ENV{ORBELIN_CONFIG} ${folder}/no-settings.ini)
    execute_process(COMMAND ${EMULATOR} ${PLAYER} ${ARGN}
        WORKING_DIRECTORY ${folder}
        OUTPUT_VARIABLE output ERROR_VARIABLE output
        RESULT_VARIABLE exit_code
        TIMEOUT 90)
    string(REPLACE "\r\n" "\n" output "${output}")
    message(STATUS "orbelin ${ARGN} -> ${exit_code}\n${output}")
    set(output "${output}" PARENT_SCOPE)
    set(exit_code "${exit_code}" PARENT_SCOPE)
endfunction()

function(expect_exit_code want)
    if(NOT exit_code STREQUAL want)
        message(FATAL_ERROR "exit code ${exit_code}, expected ${want}")
    endif()
endfunction()

function(expect_output regex)
    if(NOT output MATCHES "${regex}")
        message(FATAL_ERROR "the output does not match ${regex}")
    endif()
endfunction()

# expect_last_line(<file name> <line> <text>): the output ends with the
# engine's error line for that place.
function(expect_last_line file line text)
    string(STRIP "${output}" stripped)
    string(REGEX REPLACE ".*\n" "" last_line "${stripped}")
    if(NOT last_line MATCHES "^\\*\\*Error\\*\\* ([^(]*)\\(${line}\\) (.+)$")
        message(FATAL_ERROR "the last line is not the error line of line ${line}: ${last_line}")
    endif()
    set(named_file "${CMAKE_MATCH_1}")
    set(named_text "${CMAKE_MATCH_2}")
    if(NOT named_file MATCHES "${file}$" OR NOT named_text MATCHES "${text}")
        message(FATAL_ERROR "the error line names ${named_file} with \"${named_text}\"")
    endif()
    if(output MATCHES "orbelin:")
        message(FATAL_ERROR "the player added a message of its own")
    endif()
endfunction()

if(CASE STREQUAL "missing_script")
    # The engine puts its error script in the missing script's place with the
    # command line "err:File not found, ..."; it shows the error.
    run_player(missing.pq)
    expect_exit_code(2)
    expect_last_line("missing\\.pq" 0 "^File not found$")
elseif(CASE STREQUAL "empty_script")
    foreach(options "" "-s;-e" "-e;-q;-n")
        run_player(${options} empty.pq)
        expect_exit_code(0)
        if(output MATCHES "\\*\\*Err|orbelin:")
            message(FATAL_ERROR "an empty script reported an error")
        endif()
    endforeach()
elseif(CASE STREQUAL "error_line")
    # What the editor reads: the last line is the engine's error line, with
    # the text from the error table beside the player.
    run_player(-s -e bad.pq)
    expect_exit_code(1)
    expect_last_line("bad\\.pq" 3 "^[^I]")
    run_player(-s -e divides.pq)
    expect_exit_code(1)
    expect_last_line("divides\\.pq" 5 "^[^I]")
elseif(CASE STREQUAL "error_script")
    # Without -e the error script stands in for the failed script once, at
    # the start (a compile error) or while it runs, shows the error as the
    # engine's line and the player ends with a failure.
    run_player(bad.pq)
    expect_exit_code(1)
    expect_last_line("bad\\.pq" 3 "^[^I]")
    run_player(divides.pq)
    expect_exit_code(1)
    expect_output("\nbefore the error\n\\*\\*Error")
    expect_last_line("divides\\.pq" 5 "^[^I]")
    if(output MATCHES "never printed")
        message(FATAL_ERROR "the script went on after its error")
    endif()
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()

# Packs a script with two included files into a production and plays it
# through the staged player, from a file and from a loopback HTTP server;
# its output must be the script's own.
#   cmake -DPLAYER=<orbelin> -DTOOL=<production_test_tool> [-DEMULATOR=<wine64>]
#         -DINSTALL=<staged viewer folder> -DWORK=<folder> -DCASE=<case> -P production_run_test.cmake
# The player runs without a window (ORBELIN_HEADLESS) and, natively, with a
# configuration file of the test's own (ORBELIN_CONFIG).

set(folder ${WORK}/${CASE})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder}/src/lib ${folder}/play)
file(WRITE ${folder}/src/main.pq
    "; a production's script and two included files\r\n"
    "#include \"lib/one.pqi\"\r\n"
    "#include \"two.pqi\"\r\n"
    "<<\r\nthe script begins\r\n>>\r\n"
    "if(%a + %b == 3)\r\n<<\r\nboth included files ran\r\n>>\r\nendif()\r\n")
file(WRITE ${folder}/src/lib/one.pqi "%a = 1\r\n")
file(WRITE ${folder}/src/two.pqi "%b = 2\r\n")
set(settings ${folder}/settings.ini)

# run(<folder> <program> <arguments...>) sets output and exit_code.
function(run where)
    set(ENV{ORBELIN_HEADLESS} 1)
    set(ENV{ORBELIN_CONFIG} ${settings})
    execute_process(COMMAND ${EMULATOR} ${ARGN}
        WORKING_DIRECTORY ${where}
        OUTPUT_VARIABLE output ERROR_VARIABLE output
        RESULT_VARIABLE exit_code
        TIMEOUT 120)
    string(REPLACE "\r\n" "\n" output "${output}")
    message(STATUS "${ARGN} -> ${exit_code}\n${output}")
    set(output "${output}" PARENT_SCOPE)
    set(exit_code "${exit_code}" PARENT_SCOPE)
endfunction()

function(expect_run want_exit_code want_output)
    if(NOT exit_code STREQUAL want_exit_code)
        message(FATAL_ERROR "exit code ${exit_code}, expected ${want_exit_code}")
    endif()
    if(NOT output STREQUAL want_output)
        message(FATAL_ERROR "the output is\n${output}\nexpected\n${want_output}")
    endif()
endfunction()

# The script's own run, then its production in play/, with the sources gone
# so that every file comes from inside the production.
function(pack_fixture)
    run(${folder}/src ${PLAYER} -s -e main.pq)
    if(NOT exit_code STREQUAL "0" OR NOT output MATCHES "both included files ran")
        message(FATAL_ERROR "the script itself did not run as it should")
    endif()
    set(script_output "${output}" PARENT_SCOPE)
    run(${folder}/src ${TOOL} pack main.pq ../play/main.pqv)
    if(NOT exit_code STREQUAL "0")
        message(FATAL_ERROR "the script could not be packed")
    endif()
    file(REMOVE_RECURSE ${folder}/src)
endfunction()

if(CASE STREQUAL "packed")
    pack_fixture()
    run(${folder}/play ${PLAYER} -s -e main.pqv)
    expect_run(0 "${script_output}")
elseif(CASE STREQUAL "tampered")
    # Files that claim to be productions and are not: the player names the
    # damage on the engine's error line and ends with a failure.
    file(WRITE ${folder}/play/forged.pqv "CMOS and no compressed block after it")
    file(WRITE ${folder}/play/cut.pqv "LFRM\n")
    foreach(name forged.pqv cut.pqv)
        run(${folder}/play ${PLAYER} -s -e ${name})
        if(NOT exit_code STREQUAL "1")
            message(FATAL_ERROR "exit code ${exit_code}, expected 1")
        endif()
        string(STRIP "${output}" output)
        string(REGEX REPLACE ".*\n" "" last_line "${output}")
        if(NOT last_line MATCHES "^\\*\\*Error\\*\\* .*Damaged production : [^\n]*${name}$")
            message(FATAL_ERROR "the last line is not the damaged production's error line: ${last_line}")
        endif()
    endforeach()
elseif(CASE STREQUAL "server")
    # The tool serves play/ and runs the player on the production's address.
    pack_fixture()
    run(${folder}/play ${TOOL} serve . ${PLAYER} -s -e @SITE@main.pqv)
    expect_run(0 "${script_output}")
    run(${folder}/play ${TOOL} serve . ${PLAYER} @SITE@absent.pqv)
    if(NOT exit_code STREQUAL "2" OR NOT output MATCHES "absent\\.pqv\\(0\\) File not found")
        message(FATAL_ERROR "a production missing on the server is not reported as missing")
    endif()
elseif(CASE STREQUAL "link")
    # A link file names the production on the server; the player plays it
    # as a viewer does. One that names nothing fails as a missing script.
    pack_fixture()
    file(WRITE ${folder}/play/main.pql.in "[Orbelin]\r\nURL=@SITE@main.pqv\r\n")
    run(${folder}/play ${TOOL} serve . ${PLAYER} -s -e main.pql)
    expect_run(0 "${script_output}")
    file(WRITE ${folder}/play/nowhere.pql "[Orbelin]\r\nno address here\r\n")
    run(${folder}/play ${PLAYER} nowhere.pql)
    if(NOT exit_code STREQUAL "2" OR NOT output MATCHES "nowhere\\.pql\\(0\\) File not found")
        message(FATAL_ERROR "a link file that names no script is not reported as a missing script")
    endif()
elseif(CASE STREQUAL "version_check")
    # Packed where "Version" is 9.99, played by the installed viewer's player
    # whose "Version" is 1.00. Without a window the question is answered
    # no, so the updater is not started and the production plays on.
    file(WRITE ${settings} "[Orbelin Viewer]\nVersion=9.99\n")
    pack_fixture()
    file(WRITE ${settings} "[Orbelin Viewer]\nInstallPath=${INSTALL}\nVersion=1.00\n")
    set(ENV{ORBELIN_VANTRY_RECORD} ${folder}/vantry.txt)
    run(${folder}/play ${PLAYER} -s -e main.pqv)
    expect_run(0 "${script_output}")
    if(EXISTS ${folder}/vantry.txt)
        message(FATAL_ERROR "the updater was started without a yes")
    endif()
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()

# Publishes a fixture script with the publishing tool as one production type
# and plays what it wrote: a bundle through the staged player, a stand-alone
# program by itself among a copy of the viewer's modules. The output must be
# the script's own.
#   cmake -DTOOL=<publish_test_tool> -DPLAYER=<orbelin> -DVIEWER=<viewer system folder>
#         -DTARNWICK=<Tarnwick library> -DEDITOR=<editor folder/> [-DPREFIX=Z:] [-DEMULATOR=<wine64>]
#         -DWORK=<folder> -DCASE=<case> -P publish_run_test.cmake

set(folder ${WORK}/${CASE})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder}/src/gfx)
file(WRITE ${folder}/src/intro.pq
    "; a published production\r\n"
    "#include \"lib.pqi\"\r\n"
    "<<\r\nhello from the production\r\n>>\r\n"
    "if(%a == 7)\r\n<<\r\nthe included file ran\r\n>>\r\nendif()\r\n")
file(WRITE ${folder}/src/lib.pqi "%a = 7\r\n")
file(WRITE ${folder}/src/gfx/logo.txt "a listed file\r\n")
set(expected "hello from the production\nthe included file ran\n")

function(run where)
    set(ENV{ORBELIN_HEADLESS} 1)
    set(ENV{ORBELIN_CONFIG} ${folder}/settings.ini)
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

function(publish flags)
    run(${folder} ${TOOL} ${PREFIX}${folder}/src/intro.pq ${PREFIX}${folder}/out/ ${flags} ${EDITOR} ${TARNWICK}
        ${PREFIX}${folder}/src/info.jpg ${ARGN})
    if(NOT exit_code STREQUAL "0")
        message(FATAL_ERROR "publishing failed")
    endif()
endfunction()

function(expect_outputs)
    file(GLOB names RELATIVE ${folder}/out ${folder}/out/*)
    list(SORT names)
    if(NOT "${names}" STREQUAL "${ARGN}")
        message(FATAL_ERROR "the output folder holds \"${names}\", expected \"${ARGN}\"")
    endif()
endfunction()

# The script's lines end the output; the engine's loading lines may come
# before them.
function(expect_script_output)
    string(LENGTH "${output}" output_length)
    string(LENGTH "${expected}" expected_length)
    set(tail "")
    if(output_length GREATER_EQUAL expected_length)
        math(EXPR start "${output_length} - ${expected_length}")
        string(SUBSTRING "${output}" ${start} -1 tail)
    endif()
    if(NOT exit_code STREQUAL "0" OR NOT tail STREQUAL expected)
        message(FATAL_ERROR "exit code ${exit_code} and output\n${output}\nexpected 0 and\n${expected}")
    endif()
endfunction()

function(play_bundle name)
    file(MAKE_DIRECTORY ${folder}/play)
    file(COPY ${folder}/out/${name} DESTINATION ${folder}/play)
    file(REMOVE_RECURSE ${folder}/src)  # every file must come from inside the bundle
    run(${folder}/play ${PLAYER} -s -e ${name})
    expect_script_output()
endfunction()

function(run_program name)
    # The program needs the viewer's modules beside it, as the player does.
    file(COPY ${VIEWER}/ DESTINATION ${folder}/viewer)
    file(COPY ${folder}/out/${name} DESTINATION ${folder}/viewer)
    file(REMOVE_RECURSE ${folder}/src)
    file(MAKE_DIRECTORY ${folder}/elsewhere)
    run(${folder}/elsewhere ${folder}/viewer/${name})
    expect_script_output()
endfunction()

# The bundles carry the script in each of its forms: viewable, protected and
# the plain copy.
if(CASE STREQUAL "bundle")
    publish(0042 intro lib.pqi gfx\\logo.txt)
    expect_outputs(intro.pqd)
    play_bundle(intro.pqd)
elseif(CASE STREQUAL "zephorin")
    publish(0084 intro lib.pqi gfx\\logo.txt)
    expect_outputs(intro.zph)
    play_bundle(intro.zph)
elseif(CASE STREQUAL "video")
    publish(0028 intro lib.pqi)
    expect_outputs(intro.lwv)
    play_bundle(intro.lwv)
elseif(CASE STREQUAL "program")
    publish(0010 intro gfx\\logo.txt)
    expect_outputs(intro.exe)
    file(READ ${folder}/out/intro.exe program HEX)
    string(LENGTH "${program}" program_length)
    math(EXPR trailer_at "${program_length} - 16")
    string(SUBSTRING "${program}" ${trailer_at} -1 trailer)
    if(NOT trailer STREQUAL "505142554e444c45" OR NOT program MATCHES "4c46524d")
        message(FATAL_ERROR "the program carries no bundle")
    endif()
    run_program(intro.exe)
elseif(CASE STREQUAL "program_alone")
    publish(0010 game)
    expect_outputs(intro.exe)
    run_program(intro.exe)
elseif(CASE STREQUAL "frame")
    file(COPY ${FRAME_PICTURE} DESTINATION ${folder}/src)
    publish(0428 intro lib.pqi gfx\\logo.txt)
    expect_outputs(intro.lwv.mpg)
    play_bundle(intro.lwv.mpg)
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()

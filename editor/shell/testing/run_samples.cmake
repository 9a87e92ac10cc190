# Plays every script of the samples folder through the staged player and
# fails when one reports an error or ends with a non-zero exit code.
#   cmake -DPLAYER=<orbelin> [-DEMULATOR=<wine64>] -DSAMPLES=<folder> -DWORK=<folder> -P run_samples.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required PLAYER SAMPLES WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "run_samples.cmake needs -D${required}=...")
    endif()
endforeach()

# Without a window, and with settings of the run's own.
set(ENV{ORBELIN_HEADLESS} 1)
file(MAKE_DIRECTORY ${WORK})
file(GLOB scripts RELATIVE ${SAMPLES} ${SAMPLES}/*.pq)
if(NOT scripts)
    message(FATAL_ERROR "no sample scripts in ${SAMPLES}")
endif()

set(failed)
foreach(script ${scripts})
    set(ENV{ORBELIN_CONFIG} ${WORK}/${script}.ini)
    file(REMOVE ${WORK}/${script}.ini)
    execute_process(COMMAND ${EMULATOR} ${PLAYER} -e -q ${script}
        WORKING_DIRECTORY ${SAMPLES}
        OUTPUT_VARIABLE printed ERROR_VARIABLE errors
        RESULT_VARIABLE exit_code
        TIMEOUT 60)
    string(FIND "${printed}" "**Error**" error_at)
    if(NOT exit_code STREQUAL "0" OR NOT error_at EQUAL -1 OR printed STREQUAL "")
        message("${script}: exit ${exit_code}\n--- printed\n${printed}\n--- standard error\n${errors}")
        list(APPEND failed ${script})
    else()
        message(STATUS "${script}: ok\n${printed}")
    endif()
endforeach()

if(failed)
    list(JOIN failed ", " failed_names)
    message(FATAL_ERROR "failed: ${failed_names}")
endif()

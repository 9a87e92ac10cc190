option(ORBELIN_WERROR "Treat compiler warnings as errors" OFF)

# Applies the project's warning set to one of our own targets (never to
# third-party code such as GoogleTest).
function(orbelin_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>
        -Wimplicit-fallthrough -Wformat=2
        # clang's -Wconversion also warns of every signed/unsigned mix in
        # C++, which g++'s does not; both compilers keep to g++'s set.
        $<$<COMPILE_LANG_AND_ID:CXX,Clang>:-Wno-sign-conversion>)
    if(ORBELIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

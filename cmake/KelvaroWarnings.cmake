# kelvaro_warnings(target): the house warning set, kept at zero.
function(kelvaro_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(KELVARO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

option(KELVARO_WERROR "Treat warnings as errors" OFF)

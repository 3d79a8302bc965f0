# The check counter of the Windows test scripts (cmake -P), the CMake twin of
# tests/helpers/PlainChecks.h: each check counts, a failure prints what failed, and
# finish_checks prints the closing "N passed, N failed" line and fails the script.
set(passed 0)
set(failed 0)

# check(<what> <condition...>): counts the condition, which if() evaluates.
function(check what)
    if(${ARGN})
        math(EXPR count "${passed} + 1")
        set(passed ${count} PARENT_SCOPE)
    else()
        math(EXPR count "${failed} + 1")
        set(failed ${count} PARENT_SCOPE)
        message("FAILED: ${what}")
    endif()
endfunction()

# finish_checks(<label> <why a failure matters>)
macro(finish_checks label consequence)
    message("${label}: ${passed} passed, ${failed} failed")
    if(failed GREATER 0)
        message(FATAL_ERROR "${consequence}")
    endif()
endmacro()

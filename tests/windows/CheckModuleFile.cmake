# Checks the Windows module file with MinGW's objdump: a 64-bit PE DLL that exports the
# VST3 entry points and imports only DLLs that every Windows has (no MinGW runtime).
# cmake -DOBJDUMP=<objdump> -DMODULE=<dll> -P CheckModuleFile.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump could not read ${MODULE}")
endif()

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

string(FIND "${dump}" "file format pei-x86-64" format_at)
check("a 64-bit PE file" NOT format_at EQUAL -1)
string(FIND "${dump}" "\n\tDLL\n" dll_flag_at)
check("flagged as a DLL" NOT dll_flag_at EQUAL -1)

foreach(entry IN ITEMS GetPluginFactory InitDll ExitDll)
    string(REGEX MATCH "\\][ \t]+${entry}\n" exported "${dump}")
    check("exports ${entry}" exported)
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
list(LENGTH imports import_count)
check("imports are listed" import_count GREATER 0)
set(runtime_imports "")
foreach(import IN LISTS imports)
    string(TOLOWER "${import}" lower)
    if(lower MATCHES "libstdc|libgcc|libwinpthread|libpng|libjpeg|zlib1|libz")
        list(APPEND runtime_imports "${import}")
    endif()
endforeach()
check("imports no MinGW runtime or image library DLL (${runtime_imports})" NOT runtime_imports)

message("module file: ${passed} passed, ${failed} failed")
if(failed GREATER 0)
    message(FATAL_ERROR "the module file is not what a Windows host expects")
endif()

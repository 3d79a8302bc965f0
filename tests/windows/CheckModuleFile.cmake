# Checks the Windows module file with MinGW's objdump: a 64-bit PE DLL that exports the
# VST3 entry points and imports only DLLs that every Windows has (no MinGW runtime).
# cmake -DOBJDUMP=<objdump> -DMODULE=<dll> -P CheckModuleFile.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump could not read ${MODULE}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/PlainChecks.cmake)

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

finish_checks("module file" "the module file is not what a Windows host expects")

# Runs Windows programs one after another under Wine on the display this script was
# started on (inside xvfb-run), then ends the prefix's Wine server, so its desktop does
# not outlive this display. Fails when any program fails.
# cmake -DWINE=<wine> -DWINESERVER=<wineserver> -DPROGRAMS=<program args...|program args...> -P RunWineGui.cmake
string(REPLACE "|" ";" programs "${PROGRAMS}")
set(failures "")
foreach(program IN LISTS programs)
    separate_arguments(command UNIX_COMMAND "${program}")
    execute_process(COMMAND "${WINE}" ${command} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(APPEND failures "${program} (exit ${result})")
    endif()
endforeach()
execute_process(COMMAND "${WINESERVER}" -k ERROR_QUIET)
execute_process(COMMAND "${WINESERVER}" -w ERROR_QUIET)
if(failures)
    message(FATAL_ERROR "failed: ${failures}")
endif()

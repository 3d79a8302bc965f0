# Makes the Wine prefix that the Windows tests share, once: a rerun finds it ready.
# cmake -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder> -P MakeWinePrefix.cmake
if(EXISTS "${PREFIX}/system.reg")
    message(STATUS "Wine prefix ready: ${PREFIX}")
    return()
endif()

execute_process(COMMAND "${WINE}" wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineboot --init failed (${result})")
endif()
# wineboot returns before the registry is written; the server writes it when it ends.
execute_process(COMMAND "${WINESERVER}" -w)

if(NOT EXISTS "${PREFIX}/system.reg")
    message(FATAL_ERROR "wineboot left no registry in ${PREFIX}")
endif()
message(STATUS "Wine prefix made: ${PREFIX}")

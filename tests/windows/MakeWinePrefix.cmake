# Makes a Wine prefix that Windows tests share, once: a rerun finds it ready.
# cmake -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder> -P MakeWinePrefix.cmake
if(NOT EXISTS "${PREFIX}/system.reg")
    execute_process(COMMAND "${WINE}" wineboot --init RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "wineboot --init failed (${result})")
    endif()
    set(made TRUE)
endif()

# Windows are unmanaged: on a virtual X server there is no window manager, and a managed
# window makes Wine wait about 2 s for one whenever it closes a menu or dialog.
# Monitors come from Xinerama, not RandR: on a virtual X server with two screens RandR
# reports only the first, Xinerama both, as a desktop of two monitors does.
set(x11_key [[HKCU\Software\Wine\X11 Driver]])
foreach(value IN ITEMS Managed UseXRandR)
    execute_process(COMMAND "${WINE}" reg query "${x11_key}" /v ${value} OUTPUT_VARIABLE current ERROR_QUIET)
    if(NOT current MATCHES "${value}[ \t]+REG_SZ[ \t]+N")
        execute_process(COMMAND "${WINE}" reg add "${x11_key}" /v ${value} /t REG_SZ /d N /f RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "setting ${x11_key} ${value} = N failed (${result})")
        endif()
    endif()
endforeach()

# The server writes the registry when it ends.
execute_process(COMMAND "${WINESERVER}" -w)

if(NOT EXISTS "${PREFIX}/system.reg")
    message(FATAL_ERROR "wineboot left no registry in ${PREFIX}")
endif()
if(made)
    message(STATUS "Wine prefix made: ${PREFIX}")
else()
    message(STATUS "Wine prefix ready: ${PREFIX}")
endif()

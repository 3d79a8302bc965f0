# Renders the fixed cases with the Linux module and shared code (native programs of the
# native test tree) and with the Windows ones under Wine, then compares the two folders
# with the native compare mode, which reports the largest difference and fails on any
# case that is not bit-identical.
# cmake -DWINE=<wine> -DNATIVE_DIR=<native test tree> -DRENDER=<exe> -DRENDER_SHARED=<exe>
#       -DMODULE=<Windows module, as Wine names it> -DOUTPUT=<folder> -P CompareRenders.cmake
file(GLOB native_render "${NATIVE_DIR}/KorvelRender_artefacts/*/KorvelRender")
file(GLOB native_render_shared "${NATIVE_DIR}/KorvelRenderShared")
file(GLOB native_module "${NATIVE_DIR}/VYKKorvel_artefacts/*/VST3/*.vst3")
foreach(needed IN ITEMS native_render native_render_shared native_module)
    list(LENGTH ${needed} count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "No single ${needed} in ${NATIVE_DIR} (found \"${${needed}}\"): "
                            "build the native test tree first (scripts/test.sh does)")
    endif()
endforeach()

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/linux" "${OUTPUT}/windows")

function(run what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    message("${output}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (exit ${result}) ${errors}")
    endif()
endfunction()

run("the Linux module's renders" "${native_render}" module "${native_module}" "${OUTPUT}/linux")
run("the Linux shared code's renders" "${native_render_shared}" "${OUTPUT}/linux")
run("the Windows module's renders" "${WINE}" "${RENDER}" module "${MODULE}" "Z:${OUTPUT}/windows")
run("the Windows shared code's renders" "${WINE}" "${RENDER_SHARED}" "Z:${OUTPUT}/windows")
run("the comparison" "${native_render}" compare "${OUTPUT}/linux" "${OUTPUT}/windows")

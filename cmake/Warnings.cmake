# Strict warnings for our own files only: the framework's sources compile in the same
# target and print a few known false positives with GCC 12. The framework's headers are
# taken as system headers in our files (GCC then ignores the plain -I for that folder),
# so its warnings do not hide ours.
set(KORVEL_WARNING_FLAGS
    -isystem ${JUCE_MODULES_DIR}
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wsign-compare
    -Wnon-virtual-dtor -Woverloaded-virtual -Wunused -Wcast-align -Wdouble-promotion
    -Wno-dangling-pointer)

function(korvel_strict_warnings)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.(cpp|cc|c)$")
            set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${KORVEL_WARNING_FLAGS})
        endif()
    endforeach()
endfunction()

# Use ccache when it is installed, so repeated builds on one machine reuse objects.
find_program(KORVEL_CCACHE ccache)
if(KORVEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${KORVEL_CCACHE}" CACHE STRING "")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${KORVEL_CCACHE}" CACHE STRING "")
endif()

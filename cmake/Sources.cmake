# The product's own sources, compiled into the plug-in's shared-code library.
include(${PROJECT_SOURCE_DIR}/processor/Sources.cmake)
include(${PROJECT_SOURCE_DIR}/editor/Sources.cmake)
include(${PROJECT_SOURCE_DIR}/editor/TopBarSources.cmake)

set(KORVEL_SOURCES ${KORVEL_PROCESSOR_SOURCES} ${KORVEL_EDITOR_SOURCES} ${KORVEL_TOP_BAR_SOURCES})

target_sources(VYKKorvel PRIVATE ${KORVEL_SOURCES})
target_include_directories(VYKKorvel PUBLIC ${PROJECT_SOURCE_DIR})
korvel_strict_warnings(${KORVEL_SOURCES})

# The two render programs that compare the Linux and the Windows module's sound. Built
# natively with the tests and cross-built with the Windows tests; the Windows tests run
# both builds and compare (tests/windows/CompareRenders.cmake). Plain programs without
# GoogleTest, so they cross-build; cmake/HostTest.cmake is included first.

# The module's renders, through the framework's VST3 hosting as a host loads the module.
korvel_add_hosting_program(KorvelRender tests/render/ModuleRender.cpp)

# The renders with random draws, through the shared code with the random state fixed.
add_executable(KorvelRenderShared tests/render/SharedCodeRender.cpp)
target_link_libraries(KorvelRenderShared PRIVATE VYKKorvel juce::juce_recommended_config_flags)
target_include_directories(KorvelRenderShared PRIVATE $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES> ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(KorvelRenderShared PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
korvel_strict_warnings(tests/render/SharedCodeRender.cpp)

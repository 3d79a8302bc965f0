korvel_add_test(ProcessorObjectTests SOURCES
    tests/ParametersTest.cpp
    tests/ProcessorObjectTest.cpp
    tests/ProductInfoTest.cpp)
set_property(TEST ProcessorObjectTests APPEND PROPERTY LABELS asan)

# The built module, loaded through the framework's VST3 hosting exactly as a host does.
include(${PROJECT_SOURCE_DIR}/cmake/HostTest.cmake)

# The render programs that the Windows tests run against the Windows module's renders.
include(${PROJECT_SOURCE_DIR}/cmake/RenderTest.cmake)

# Load, unload and load the module again in one process.
include(${PROJECT_SOURCE_DIR}/cmake/ModuleReloadTest.cmake)

# Loads, unloads and loads the built module again in one process, as a host that rescans
# its plug-ins does. On the framework's hosting (cmake/HostTest.cmake, included first),
# so it cross-builds too; the Windows tests run it under Wine.
korvel_add_hosting_program(KorvelModuleReload tests/host/ModuleReload.cpp)

if(NOT CMAKE_CROSSCOMPILING)
    # Named after its program, so the AddressSanitizer tree builds it and LeakSanitizer
    # checks the rounds.
    korvel_add_bundle_test(KorvelModuleReload KorvelModuleReload LABELS asan)
endif()

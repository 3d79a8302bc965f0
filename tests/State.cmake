# State tree and host state block, full-state undo, factory presets.
#
# Label "asan": the program also runs in the AddressSanitizer/UndefinedBehaviorSanitizer
# tree of scripts/test-sanitizers.sh; label "tsan": in its ThreadSanitizer tree. Any test
# list opts in the same way, with a test named after its program (as korvel_add_test does):
#   set_property(TEST <name> APPEND PROPERTY LABELS asan)
korvel_add_test(StateTests TIMEOUT 300 SOURCES
    tests/StateTreeTest.cpp
    tests/UndoHistoryTest.cpp
    tests/FactoryPresetsTest.cpp)
set_property(TEST StateTests APPEND PROPERTY LABELS asan)

# Thousands of damaged host state blocks, seeded and bounded to seconds.
korvel_add_test(StateBlockMutationTests TIMEOUT 300 SOURCES tests/StateBlockMutationTest.cpp)
set_property(TEST StateBlockMutationTests APPEND PROPERTY LABELS asan)

# Audio, automation, host saves and the message thread's preset, restore and undo work
# racing for a few seconds; also the program the ThreadSanitizer tree runs.
korvel_add_test(StateThreadStressTests TIMEOUT 300 SOURCES tests/StateThreadStressTest.cpp)
set_property(TEST StateThreadStressTests APPEND PROPERTY LABELS asan tsan)

# libFuzzer target for longer local runs of the same entry (scripts/fuzz-state.sh).
# Clang only; it instruments the whole build tree, so use a tree of its own.
option(KORVEL_FUZZ "Build the libFuzzer target for the host state block (Clang only)" OFF)
if(KORVEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KORVEL_FUZZ needs Clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()

    # Undefined behaviour stays recoverable so that the framework's known cases can be
    # suppressed (scripts/sanitizers/ubsan.supp); UBSAN_OPTIONS=halt_on_error=1 stops the rest.
    set(KORVEL_FUZZ_SANITIZERS -fsanitize=address,undefined)
    # Coverage for our code and the framework's parser alike; Clang does not know some
    # of GCC's warning options in the strict set.
    target_compile_options(VYKKorvel PUBLIC -fsanitize=fuzzer-no-link ${KORVEL_FUZZ_SANITIZERS}
                                            -Wno-unknown-warning-option)
    target_link_options(VYKKorvel PUBLIC ${KORVEL_FUZZ_SANITIZERS})

    add_executable(StateBlockFuzzer tests/fuzz/StateBlockFuzzer.cpp)
    target_include_directories(StateBlockFuzzer PRIVATE $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES>)
    target_compile_definitions(StateBlockFuzzer PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
    target_link_libraries(StateBlockFuzzer PRIVATE VYKKorvel)
    target_link_options(StateBlockFuzzer PRIVATE -fsanitize=fuzzer)
    korvel_strict_warnings(tests/fuzz/StateBlockFuzzer.cpp)
endif()

# State tree and host state block, full-state undo, factory presets.
#
# Label "asan": the program also runs in the AddressSanitizer/UndefinedBehaviorSanitizer
# tree of scripts/test-sanitizers.sh; label "tsan": in its ThreadSanitizer tree. Any test
# list opts in the same way, with a test named after its program (as korvel_add_test does):
#   set_property(TEST <name> APPEND PROPERTY LABELS asan)
korvel_add_test(StateTests SOURCES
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

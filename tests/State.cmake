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

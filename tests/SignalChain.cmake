korvel_add_test(SignalChainTests SOURCES
    tests/QuantiserTest.cpp
    tests/VoicingTest.cpp
    tests/SignalChainTest.cpp
    tests/ChainRobustnessTest.cpp
    tests/ReferenceChainTest.cpp)

# Replaces the global allocation functions and the mutex lock, so it runs alone.
korvel_add_test(RealtimeSafetyTests SOURCES
    tests/RealtimeSafetyTest.cpp)

# The chain's unit tests run in the AddressSanitizer/UndefinedBehaviorSanitizer tree too;
# the real-time safety program replaces the allocator, which the sanitizer owns there.
set_property(TEST SignalChainTests APPEND PROPERTY LABELS asan)

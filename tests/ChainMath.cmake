# Every float of each domain through the chain's own exp, pow and tanh. Not in the sanitizer
# trees: the exhaustive sweep takes seconds here and minutes there.
korvel_add_test(ChainMathTests SOURCES
    tests/ChainMathTest.cpp)

# Benchmarks: a separate program, never registered with CTest.

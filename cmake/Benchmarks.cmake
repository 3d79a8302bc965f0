# Benchmarks: a separate program, never registered with CTest. It links the plug-in's
# shared code, so it times exactly what ships. scripts/bench.sh builds it in Release and runs it.

find_package(benchmark REQUIRED)

set(KORVEL_BENCHMARK_SOURCES benchmarks/SignalChainBenchmark.cpp benchmarks/UndoHistoryBenchmark.cpp)
add_executable(KorvelBenchmarks ${KORVEL_BENCHMARK_SOURCES})
target_link_libraries(KorvelBenchmarks PRIVATE VYKKorvel benchmark::benchmark)
target_include_directories(KorvelBenchmarks PRIVATE
    $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES>
    ${PROJECT_SOURCE_DIR})
target_compile_definitions(KorvelBenchmarks PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
korvel_strict_warnings(${KORVEL_BENCHMARK_SOURCES})

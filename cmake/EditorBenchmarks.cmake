# Paint benchmarks of the editor's main panel: a separate program, never registered
# with CTest. It draws with the framework's software renderer; run it under a virtual
# X server (xvfb-run) like the GUI tests.
find_package(benchmark REQUIRED)

add_executable(KorvelPaintBenchmarks benchmarks/PaintBenchmark.cpp)
target_link_libraries(KorvelPaintBenchmarks PRIVATE VYKKorvel benchmark::benchmark)
target_include_directories(KorvelPaintBenchmarks PRIVATE $<TARGET_PROPERTY:VYKKorvel,INCLUDE_DIRECTORIES>)
target_compile_definitions(KorvelPaintBenchmarks PRIVATE $<TARGET_PROPERTY:VYKKorvel,COMPILE_DEFINITIONS>)
korvel_strict_warnings(benchmarks/PaintBenchmark.cpp)

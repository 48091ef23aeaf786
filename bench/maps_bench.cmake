fm_bench(maps_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/maps_bench.cpp DEPS seq)

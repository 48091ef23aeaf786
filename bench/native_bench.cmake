fm_bench(native_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_bench.cpp DEPS seq)

fm_bench(wavejack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wavejack_bench.cpp DEPS fmmme)

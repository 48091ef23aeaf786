fm_bench(smf_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/smf_bench.cpp DEPS seq)

fm_bench(song_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/song_bench.cpp DEPS seq)

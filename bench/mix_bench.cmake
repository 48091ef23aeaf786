fm_bench(mix_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mix_bench.cpp DEPS Sonacore)

fm_bench(overview_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/overview_bench.cpp DEPS Sonacore)

fm_bench(mixdown_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mixdown_bench.cpp DEPS Sonacore fmafxcore)

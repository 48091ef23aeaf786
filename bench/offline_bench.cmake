fm_bench(offline_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/offline_bench.cpp DEPS Sonacore fmafxcore)

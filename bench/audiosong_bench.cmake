fm_bench(audiosong_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/audiosong_bench.cpp DEPS Sonacore fmafxcore)

if(TARGET panel)
  fm_bench(panel_load_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_load_bench.cpp DEPS panel)
endif()

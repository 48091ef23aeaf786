if(TARGET panel)
  fm_bench(panel_paint_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_paint_bench.cpp DEPS panel)
endif()

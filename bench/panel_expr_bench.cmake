if(TARGET panel)
  fm_bench(panel_expr_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_expr_bench.cpp DEPS panel)
endif()

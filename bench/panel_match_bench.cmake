if(TARGET panel)
  fm_bench(panel_match_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_match_bench.cpp DEPS panel)
endif()

if(TARGET panel)
  fm_bench(panel_file_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_file_bench.cpp DEPS panel)
endif()

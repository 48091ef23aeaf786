if(TARGET fmapp)
  fm_bench(staff_layout_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/staff_layout_bench.cpp DEPS fmapp)
endif()

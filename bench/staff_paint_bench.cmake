if(TARGET fmapp)
  fm_bench(staff_paint_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/staff_paint_bench.cpp DEPS fmapp)
endif()

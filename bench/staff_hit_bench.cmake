if(TARGET fmapp)
  fm_bench(staff_hit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/staff_hit_bench.cpp DEPS fmapp)
endif()

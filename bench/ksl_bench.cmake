if(TARGET fmapp)
  fm_bench(ksl_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ksl_bench.cpp DEPS fmapp)
endif()

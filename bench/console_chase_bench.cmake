if(TARGET fmapp)
  fm_bench(console_chase_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_chase_bench.cpp DEPS fmapp)
endif()

if(TARGET fmapp)
  fm_bench(controller_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/controller_bench.cpp DEPS fmapp)
endif()

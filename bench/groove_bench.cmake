if(TARGET fmapp)
  fm_bench(groove_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/groove_bench.cpp DEPS fmapp)
endif()

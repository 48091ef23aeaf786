if(TARGET fmapp)
  fm_bench(eventlist_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/eventlist_bench.cpp DEPS fmapp)
endif()

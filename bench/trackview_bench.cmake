if(TARGET fmapp)
  fm_bench(trackview_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/trackview_bench.cpp DEPS fmapp)
endif()

if(TARGET fmapp)
  fm_bench(edit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/edit_bench.cpp DEPS fmapp)
endif()

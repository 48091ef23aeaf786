if(TARGET fmapp)
  fm_bench(undo_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_bench.cpp DEPS fmapp)
endif()

if(TARGET fmapp)
  fm_bench(console_record_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_record_bench.cpp DEPS fmapp)
endif()

if(TARGET fmapp)
  fm_bench(console_commit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_commit_bench.cpp DEPS fmapp)
endif()

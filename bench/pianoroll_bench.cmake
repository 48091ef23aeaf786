if(TARGET fmapp)
  fm_bench(pianoroll_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pianoroll_bench.cpp DEPS fmapp)
endif()

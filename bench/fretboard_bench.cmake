if(TARGET fmapp)
  fm_bench(fretboard_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/fretboard_bench.cpp DEPS fmapp)
endif()

if(TARGET fmapp)
  fm_bench(tuner_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_bench.cpp DEPS fmapp)
endif()

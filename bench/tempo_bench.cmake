if(TARGET fmapp)
  fm_bench(tempo_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tempo_bench.cpp DEPS fmapp)
endif()

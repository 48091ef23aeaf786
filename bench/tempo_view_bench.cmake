if(TARGET fmapp)
  fm_bench(tempo_view_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tempo_view_bench.cpp DEPS fmapp)
endif()

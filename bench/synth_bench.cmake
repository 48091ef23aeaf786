if(TARGET fmsynthtestsupport)
  fm_bench(synth_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/synth_bench.cpp DEPS fmmme fmsynthtestsupport)
endif()

fm_bench(pump_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pump_bench.cpp DEPS seq)
if(TARGET pump_bench AND TARGET Tempocore)
  add_dependencies(pump_bench Tempocore)   # loaded by name at run time
endif()
if(TARGET pump_bench AND TARGET Sonadrive)
  add_dependencies(pump_bench Sonadrive)   # the wave-device driver the engine opens
endif()

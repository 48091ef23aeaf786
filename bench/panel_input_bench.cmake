if(TARGET fmapp)
  fm_bench(panel_input_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_input_bench.cpp DEPS fmapp)
endif()
if(TARGET panel_input_bench AND TARGET Tempocore)
  add_dependencies(panel_input_bench Tempocore)   # loaded by name at run time
endif()
if(TARGET panel_input_bench AND TARGET Sonadrive)
  add_dependencies(panel_input_bench Sonadrive)   # the wave-device driver the engine opens
endif()

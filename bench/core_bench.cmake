fm_bench(core_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp DEPS SeqCoreApi fmwin32 fmmme)
if(TARGET core_bench AND TARGET Tempocore)
  add_dependencies(core_bench Tempocore)   # loaded by name at run time
endif()

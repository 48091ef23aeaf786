fm_bench(effects_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/effects_bench.cpp ${PROJECT_SOURCE_DIR}/PlugIn/Delay/CDelay.cpp
  DEPS Plugvane)
if(TARGET effects_bench)
  add_dependencies(effects_bench Delay)
endif()
if(TARGET effects_bench)
  target_include_directories(effects_bench PRIVATE "${PROJECT_SOURCE_DIR}/PlugIn/Delay")
endif()

# The time and pitch stretch beside sox tempo and the rubberband tool.
fm_bench(stretch_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stretch_bench.cpp
  ${PROJECT_SOURCE_DIR}/PlugIn/Stretch/CStretch.cpp ${PROJECT_SOURCE_DIR}/PlugIn/Stretch/CStretchEngine.cpp
  DEPS Plugvane)
if(TARGET stretch_bench)
  fm_effect_sources(stretch_bench)
  target_include_directories(stretch_bench PRIVATE "${PROJECT_SOURCE_DIR}/PlugIn/Stretch"
    "${PROJECT_SOURCE_DIR}/PlugIn/Stretch/tests")
endif()

fm_bench(effects_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/effects_bench.cpp ${PROJECT_SOURCE_DIR}/PlugIn/Delay/CDelay.cpp
  DEPS Plugvane)
if(TARGET effects_bench)
  add_dependencies(effects_bench Delay)
endif()
if(TARGET effects_bench)
  target_include_directories(effects_bench PRIVATE "${PROJECT_SOURCE_DIR}/PlugIn/Delay")
endif()
# The reverbs and the equaliser, built in from their sources.
if(TARGET effects_bench)
  target_sources(effects_bench PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/reverb_effects_bench.cpp"
    "${PROJECT_SOURCE_DIR}/PlugIn/Hallmere/CHallmere.cpp" "${PROJECT_SOURCE_DIR}/PlugIn/Reverb/CReverbEffect.cpp"
    "${PROJECT_SOURCE_DIR}/PlugIn/Twinband/CTwinband.cpp" ${FM_REVERB_SOURCES})
  fm_effect_sources(effects_bench)
  target_include_directories(effects_bench PRIVATE "${PROJECT_SOURCE_DIR}/PlugIn/Hallmere"
    "${PROJECT_SOURCE_DIR}/PlugIn/Reverb" "${PROJECT_SOURCE_DIR}/PlugIn/Twinband")
endif()
# The framework effects (delay/chorus, equaliser, amplifier), from their sources.
if(TARGET effects_bench)
  target_sources(effects_bench PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/framework_effects_bench.cpp"
    "${PROJECT_SOURCE_DIR}/PlugIn/Echomere/CEchomere.cpp" "${PROJECT_SOURCE_DIR}/PlugIn/Bandmere/CBandmere.cpp"
    "${PROJECT_SOURCE_DIR}/PlugIn/Bandmere/CBandDesigner.cpp" "${PROJECT_SOURCE_DIR}/PlugIn/Tubeforge/CTubeforge.cpp")
  target_include_directories(effects_bench PRIVATE "${PROJECT_SOURCE_DIR}/PlugIn/Echomere"
    "${PROJECT_SOURCE_DIR}/PlugIn/Bandmere" "${PROJECT_SOURCE_DIR}/PlugIn/Tubeforge")
endif()
if(TARGET effects_bench)
  # Built as their libraries build them: no fused multiply-adds.
  set_source_files_properties("${PROJECT_SOURCE_DIR}/PlugIn/Echomere/CEchomere.cpp"
    "${PROJECT_SOURCE_DIR}/PlugIn/Bandmere/CBandmere.cpp" "${PROJECT_SOURCE_DIR}/PlugIn/Bandmere/CBandDesigner.cpp"
    "${PROJECT_SOURCE_DIR}/PlugIn/Tubeforge/CTubeforge.cpp" PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
endif()

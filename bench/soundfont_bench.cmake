if(TARGET fmapp AND TARGET fmsynthtestsupport)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FLUIDSYNTH_BENCH REQUIRED IMPORTED_TARGET fluidsynth)
  fm_bench(soundfont_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/soundfont_bench.cpp DEPS fmapp fmsynthtestsupport
    PkgConfig::FLUIDSYNTH_BENCH)
  if(TARGET soundfont_bench)
    add_dependencies(soundfont_bench SFMAN32 Sonadrive Tempocore)
  endif()
endif()

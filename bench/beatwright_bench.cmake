set(bw "${PROJECT_SOURCE_DIR}/PlugIn/Beatwright")
fm_bench(beatwright_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/beatwright_bench.cpp ${bw}/CThumpwell.cpp
  ${bw}/CThumpwellStyles.cpp ${bw}/CThumpwellSong.cpp ${bw}/BeatwrightSettings.cpp DEPS seq)
if(TARGET beatwright_bench)
  target_include_directories(beatwright_bench PRIVATE "${bw}")
endif()

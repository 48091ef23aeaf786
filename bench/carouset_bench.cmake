# The player's CPU time while a song plays, beside the main program's.
if(TARGET fretmora AND TARGET carouset)
  fm_bench(carouset_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/carouset_bench.cpp)
  if(TARGET carouset_bench)
    add_dependencies(carouset_bench fretmora carouset)
    target_compile_definitions(carouset_bench PRIVATE FM_PROGRAM="$<TARGET_FILE:fretmora>"
      FM_PLAYER="$<TARGET_FILE:carouset>")
  endif()
endif()

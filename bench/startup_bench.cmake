# Exec to the first paint of the main window, against a plain Qt window
# started the same way.
if(TARGET fretmora)
  add_executable(startup_hello startup_hello.cpp)
  target_link_libraries(startup_hello PRIVATE Qt6::Widgets)
  set_target_properties(startup_hello PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  fm_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS fmwin32)
  if(TARGET startup_bench)
    add_dependencies(startup_bench fretmora startup_hello)
    target_compile_definitions(startup_bench PRIVATE FM_PROGRAM="$<TARGET_FILE:fretmora>"
      FM_HELLO="$<TARGET_FILE:startup_hello>")
  endif()
endif()

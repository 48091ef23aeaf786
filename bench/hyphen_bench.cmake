fm_bench(hyphen_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hyphen_bench.cpp DEPS fmwin32)
if(TARGET hyphen_bench AND TARGET Syllabrix)
  add_dependencies(hyphen_bench Syllabrix)   # loaded by name at run time
endif()

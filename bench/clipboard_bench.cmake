if(TARGET fmapp)
  fm_bench(clipboard_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_bench.cpp DEPS fmapp)
endif()

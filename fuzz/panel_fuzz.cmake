fm_fuzz(panel_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_fuzz.cpp DEPS panel)
if(TARGET panel_fuzz)
  target_include_directories(panel_fuzz PRIVATE "${CMAKE_SOURCE_DIR}/panel/tests")
endif()

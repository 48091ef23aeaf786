fm_fuzz(console_blobs_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_blobs_fuzz.cpp DEPS fmapp)
if(TARGET console_blobs_fuzz)
  target_include_directories(console_blobs_fuzz PRIVATE "${CMAKE_SOURCE_DIR}/app/tests")
endif()

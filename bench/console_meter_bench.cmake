if(TARGET fmapp)
  fm_bench(console_meter_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_meter_bench.cpp DEPS fmapp)
  if(TARGET console_meter_bench)
    target_include_directories(console_meter_bench PRIVATE "${PROJECT_SOURCE_DIR}/platform/win32/testsupport"
                                                           "${PROJECT_SOURCE_DIR}/platform/mme/testsupport")
    target_link_libraries(console_meter_bench PRIVATE fmtestsupport)
  endif()
endif()

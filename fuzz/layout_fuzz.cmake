fm_fuzz(layout_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_fuzz.cpp
        ${PROJECT_SOURCE_DIR}/app/audioview/CAudioLayoutRecord.cpp DEPS baselib)
if(TARGET layout_fuzz)
  target_include_directories(layout_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/app/audioview)
endif()

fm_fuzz(layout_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_fuzz.cpp DEPS baselib)

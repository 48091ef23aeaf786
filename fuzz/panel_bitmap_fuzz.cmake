fm_fuzz(panel_bitmap_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_bitmap_fuzz.cpp DEPS panel)

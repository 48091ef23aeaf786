fm_fuzz(widget_chunk_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/widget_chunk_fuzz.cpp DEPS panel)

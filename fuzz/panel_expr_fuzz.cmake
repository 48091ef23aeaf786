fm_fuzz(panel_expr_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_expr_fuzz.cpp DEPS panel)

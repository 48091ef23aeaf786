fm_fuzz(staff_layout_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/staff_layout_fuzz.cpp DEPS fmapp)

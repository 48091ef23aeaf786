fm_fuzz(auxnames_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/auxnames_fuzz.cpp DEPS fmapp)

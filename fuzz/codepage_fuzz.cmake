fm_fuzz(codepage_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/codepage_fuzz.cpp DEPS fmwin32)

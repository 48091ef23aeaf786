fm_fuzz(groove_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/groove_fuzz.cpp DEPS fmapp)

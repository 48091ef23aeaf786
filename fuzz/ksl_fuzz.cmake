fm_fuzz(ksl_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ksl_fuzz.cpp DEPS fmapp)

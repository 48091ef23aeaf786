fm_fuzz(smf_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/smf_fuzz.cpp DEPS seq)

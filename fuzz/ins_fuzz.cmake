fm_fuzz(ins_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ins_fuzz.cpp DEPS seq)

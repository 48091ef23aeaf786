fm_fuzz(native_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_fuzz.cpp DEPS seq)

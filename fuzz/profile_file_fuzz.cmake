fm_fuzz(profile_file_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_file_fuzz.cpp DEPS fmwin32)

fm_fuzz(riffwave_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/riffwave_fuzz.cpp DEPS Sonacore)

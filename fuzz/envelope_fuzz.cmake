fm_fuzz(envelope_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/envelope_fuzz.cpp DEPS Sonacore fmafxcore)

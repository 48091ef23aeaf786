fm_fuzz(videoclips_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/videoclips_fuzz.cpp DEPS Sonacore fmafxcore)

fm_fuzz(audarchive_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/audarchive_fuzz.cpp DEPS Sonacore fmafxcore)

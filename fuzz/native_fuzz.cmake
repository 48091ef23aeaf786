fm_fuzz(native_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_fuzz.cpp DEPS seq)
# The songs' audio, effects and video bodies are read through the audio
# engine with the test driver, whose effect factory makes test plug-ins.
if(TARGET native_fuzz)
  if(NOT TARGET fmfxtestdriver)
    add_library(fmfxtestdriver MODULE ${CMAKE_SOURCE_DIR}/Aud/tests/lib/FxTestDriver.cpp)
    set_target_properties(fmfxtestdriver PROPERTIES OUTPUT_NAME FmFxTestDriver)
    target_link_libraries(fmfxtestdriver PRIVATE Sonacore)
  endif()
  add_dependencies(native_fuzz fmfxtestdriver)
endif()

# Helpers shared by every folder's CMakeLists.txt.

# Warnings as errors are for our own test run (tools/test.sh turns them on);
# a user's compiler may warn where ours does not.
option(FM_WERROR "Treat warnings as errors" OFF)
set(FM_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(FM_WERROR)
  list(APPEND FM_WARNINGS -Werror)
  # GCC 12 at -O3 reports these from inside libstdc++'s own string and vector
  # code (its known false positives); in the Release type they stay warnings.
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
      AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND FM_WARNINGS -Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow
      -Wno-error=stringop-overread)
  endif()
endif()

if(FM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(FM_TSAN OR FM_SANITIZE STREQUAL "thread")
  # ThreadSanitizer: -DFM_SANITIZE=thread (or -DFM_TSAN=ON); it cannot be
  # combined with AddressSanitizer.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(FM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sanitizer and fuzz builds carry full debug information for their
# reports, kept compressed (its sections shrink to about a third; a whole
# sanitizer build is several gigabytes either way).
if(FM_FUZZ OR FM_TSAN OR FM_SANITIZE)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -gz)
  set(CMAKE_REQUIRED_LINK_OPTIONS -gz)
  check_cxx_source_compiles("int main() { return 0; }" FM_HAVE_COMPRESSED_DEBUG)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(FM_HAVE_COMPRESSED_DEBUG)
    add_compile_options(-gz)
    add_link_options(-gz)
  endif()
endif()

# fm_link(<target> PUBLIC|PRIVATE deps...): links the dependencies, each of
# which must be a target (a library of ours or an imported one such as
# Qt6::Widgets): a misspelt or missing library stops the configuration
# instead of being left out. A library whose folder has no code yet is not
# named until it arrives.
function(fm_link target scope)
  foreach(dep ${ARGN})
    if(NOT TARGET ${dep} AND NOT dep MATCHES "::")
      message(FATAL_ERROR "${target} depends on ${dep}, which is not a target")
    endif()
    target_link_libraries(${target} ${scope} ${dep})
  endforeach()
endfunction()

# fm_library(<target> SHARED|STATIC [OUTPUT <name>] [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# Without SOURCES every .cpp of the calling folder (not its tests/) is compiled.
function(fm_library target kind)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  if(NOT A_SOURCES)
    return()   # the folder's code has not arrived yet
  endif()
  add_library(${target} ${kind} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${FM_WARNINGS})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  fm_link(${target} PUBLIC ${A_DEPS})
  fm_link(${target} PRIVATE ${A_PRIVATE_DEPS})
  if(A_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_OUTPUT})
  endif()
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    install(TARGETS ${target} LIBRARY DESTINATION "${FM_LIBDIR_REL}")
  endif()
endfunction()

# fm_tests(<name> DEPS ... [SOURCES ...] [JACK files...] [SOAK files...]):
# one test program from every .cpp in tests/ (and SOURCES), each GoogleTest
# case registered with CTest. The files under JACK (tests that use the one
# shared JACK server) make a program <name>_jack whose cases carry the label
# jack and never run beside each other; the files under SOAK (long runs) make
# <name>_soak, labelled soak. The test run selects by these labels.
function(fm_tests name)
  if(NOT FM_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;JACK;SOAK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  list(APPEND srcs ${A_SOURCES})
  foreach(group JACK SOAK)
    set(${group}_srcs)
    foreach(f ${A_${group}})
      get_filename_component(f "${f}" ABSOLUTE)
      if(NOT EXISTS "${f}")
        message(FATAL_ERROR "${name}: no test file ${f}")
      endif()
      list(REMOVE_ITEM srcs "${f}")
      list(APPEND ${group}_srcs "${f}")
    endforeach()
  endforeach()
  if(srcs)
    fm_test_program(${name} "" "${srcs}" "${A_DEPS}")
  endif()
  if(JACK_srcs)
    fm_test_program(${name}_jack "jack" "${JACK_srcs}" "${A_DEPS}")
  endif()
  if(SOAK_srcs)
    fm_test_program(${name}_soak "soak" "${SOAK_srcs}" "${A_DEPS}")
  endif()
endfunction()

function(fm_test_program name label srcs deps)
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${FM_WARNINGS})
  fm_link(${name} PRIVATE ${deps})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main fmtestsupport)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    FM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set(props TIMEOUT 600)
  if(label STREQUAL "jack")
    list(APPEND props LABELS jack RUN_SERIAL TRUE)
  elseif(label)
    list(APPEND props LABELS ${label})
  else()
    # The other tests expect the virtual devices alone: they stay off a JACK
    # server that runs for the jack tests.
    list(APPEND props ENVIRONMENT FRETMORA_NO_JACK=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# fm_bench(<name> SOURCES ... DEPS ...)
function(fm_bench name)
  if(NOT FM_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${FM_WARNINGS})
  fm_link(${name} PRIVATE ${A_DEPS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# fm_data(<file> ...): shipped data, copied into the build's data folder and installed.
function(fm_data)
  foreach(f ${ARGN})
    get_filename_component(abs "${f}" ABSOLUTE)
    get_filename_component(nm "${f}" NAME)
    configure_file("${abs}" "${FM_BUILD_DATADIR}/${nm}" COPYONLY)
    install(FILES "${abs}" DESTINATION "${FM_DATADIR_REL}")
  endforeach()
endfunction()

# fm_fuzz(<name> SOURCES ... DEPS ...): a libFuzzer target, built with clang when
# FM_FUZZ is on; part of the fuzz_all target that tools/fuzz.sh builds.
function(fm_fuzz name)
  if(NOT FM_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  fm_link(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
endfunction()

# fm_resources(<target> <script.rc> [INCLUDE dir...]): compiles a resource
# script with fmrc into tables that register themselves with the module
# linking them (win32/Resources.h). Scripts see the platform's constants
# (platform/win32/Win32Ui.h) and may #include headers beside them or in the
# INCLUDE folders. For a STATIC library the tables go into every program or
# library that links it, since a linker would drop an unreferenced object.
function(fm_resources target script)
  cmake_parse_arguments(A "" "" "INCLUDE" ${ARGN})
  get_filename_component(abs "${script}" ABSOLUTE)
  get_filename_component(stem "${script}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/res_${target}_${stem}.cpp")
  set(prelude "${PROJECT_SOURCE_DIR}/platform/win32/Win32Ui.h")
  set(incs)
  foreach(d ${A_INCLUDE} "${PROJECT_SOURCE_DIR}/platform" "${PROJECT_SOURCE_DIR}/platform/win32"
      "${PROJECT_SOURCE_DIR}/platform/afx")
    get_filename_component(d "${d}" ABSOLUTE)
    list(APPEND incs -I "${d}")
  endforeach()
  add_custom_command(OUTPUT "${out}"
    COMMAND fmrc ${incs} --prelude "${prelude}" --depfile "${out}.d" -o "${out}" "${abs}"
    DEPENDS fmrc "${abs}" "${prelude}"
    DEPFILE "${out}.d"
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    set(obj ${target}_res_${stem})
    add_library(${obj} OBJECT "${out}")
    target_compile_options(${obj} PRIVATE ${FM_WARNINGS})
    target_link_libraries(${obj} PRIVATE fmwin32)
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${obj}>)
  else()
    target_sources(${target} PRIVATE "${out}")
  endif()
endfunction()

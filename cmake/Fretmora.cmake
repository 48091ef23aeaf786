# Helpers shared by every folder's CMakeLists.txt.

set(FM_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

if(FM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# fm_library(<target> SHARED|STATIC [OUTPUT <name>] [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# Without SOURCES every .cpp of the calling folder (not its tests/) is compiled.
function(fm_library target kind)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_library(${target} ${kind} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${FM_WARNINGS})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_OUTPUT})
  endif()
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    install(TARGETS ${target} LIBRARY DESTINATION "${FM_LIBDIR_REL}")
  endif()
endfunction()

# fm_tests(<name> DEPS ...): one test program from every .cpp in tests/,
# each GoogleTest case registered with CTest.
function(fm_tests name)
  if(NOT FM_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  list(APPEND srcs ${A_SOURCES})
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${FM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main fmtestsupport)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    FM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600)
endfunction()

# fm_bench(<name> SOURCES ... DEPS ...)
function(fm_bench name)
  if(NOT FM_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${FM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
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

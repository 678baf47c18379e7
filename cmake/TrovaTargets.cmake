# Helpers every folder uses: one static library per folder, one GoogleTest
# executable per library, run through Wine by CTest.

set(TROVA_TEST_TIMEOUT 120 CACHE STRING "Per-test timeout in seconds")

function(trova_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TROVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# trova_library(name SOURCES... [LIBS ...])
function(trova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  trova_warnings(${name})
endfunction()

# trova_unit_test(name SOURCES... LIBS ...): a console test exe registered with CTest.
function(trova_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TROVA_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest gtest_main)
  trova_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${TROVA_TEST_TIMEOUT})
endfunction()

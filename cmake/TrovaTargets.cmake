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
  # A message box in a unit test answers itself (trova/common/app_messages.h).
  set_tests_properties(${name} PROPERTIES TIMEOUT ${TROVA_TEST_TIMEOUT} ENVIRONMENT "TROVA_TEST_NOBOX=1")
endfunction()

# trova_unit_test_variant(name EXE exe [ENVIRONMENT VAR=value...] [ARGS ...]): the test exe
# registered once more, e.g. under a Japanese locale (LC_ALL=ja_JP.UTF-8) with a filter.
function(trova_unit_test_variant name)
  cmake_parse_arguments(ARG "" "EXE" "ENVIRONMENT;ARGS" ${ARGN})
  if(NOT TROVA_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARG_EXE} --gtest_brief=1 ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${TROVA_TEST_TIMEOUT}
                       ENVIRONMENT "TROVA_TEST_NOBOX=1;${ARG_ENVIRONMENT}")
endfunction()

# trova_test_data(target folder): copies a fixture folder beside the test exe after each build.
function(trova_test_data target folder)
  if(NOT TARGET ${target})
    return()
  endif()
  get_filename_component(base ${folder} NAME)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${folder} $<TARGET_FILE_DIR:${target}>/${base})
endfunction()

# Run at build time, after a test program is linked: writes the ctest file that
# runs the program once per test suite. Variables: PROGRAM, OUTPUT,
# WORKING_DIRECTORY, TIMEOUT, ELSEWHERE: the suites, separated by commas,
# that have a ctest entry of their own (on a virtual display) and would only skip here,
# and OWN_BROKER: the suites that start, freeze and kill a broker node of their own.
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST) in script mode

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${errors}")
endif()

# A suite's number of tests is its cost, so that ctest starts the large suites
# first instead of leaving one to run alone at the end.
string(REPLACE "," ";" elsewhere "${ELSEWHERE}")
string(REPLACE "," ";" own_broker "${OWN_BROKER}")
macro(kiv_flush_suite)
  if(NOT suite STREQUAL "" AND NOT suite IN_LIST elsewhere)
    # A broker node's start takes every core for seconds: one such suite at a
    # time, so that the starts do not pile up on the other suites' waits. Such a
    # suite then mostly waits on its node for over a minute: started among the
    # first, it waits beside the other suites instead of alone at the end.
    set(lock "")
    if(suite IN_LIST own_broker)
      set(lock " RESOURCE_LOCK kiv_own_broker_node")
      set(cost 500)
    endif()
    string(APPEND content
      "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " TIMEOUT ${TIMEOUT} COST ${cost}${lock})\n")
  endif()
endmacro()

# A suite's line starts in the first column and ends with its dot, possibly
# followed by a comment naming a type parameter; its tests are indented.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REGEX MATCHALL "\n[^\n]*" lines "\n${listing}")
set(content "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n" "" line "${line}")
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    kiv_flush_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(cost 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR cost "${cost} + 1")
  endif()
endforeach()
kiv_flush_suite()
if(content STREQUAL "" AND elsewhere STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${content}")

# Run after a test program is linked (cmake -P): lists its cases and writes the CTest file that
# registers them. A suite runs in one process as the test "<Suite>.*": starting a sanitized test
# program costs about a CPU-second, more than most cases. The suites named in SEPARATE, and
# every suite with "Namespace" in its name (they start game programs, long enough to be worth a
# CTest slot each), keep one process per case, registered as "<Suite>.<Case>". A suite whose
# name ends in "InNamespace" is the inner half of such a test (or a process one starts): it runs
# only where its outer test starts it, so CTest does not list it, where it would only skip.
#
# Inputs: PROGRAM, WORKING_DIRECTORY, OUTPUT, SEPARATE (a ;-list of suite names).
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

set(script "")
# A test is skipped when every case in it skipped: gtest's summary then shows none passed and
# all of them skipped, which a failure or a crash never prints.
macro(register name filter count)
  string(APPEND script
         "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
         " SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] ${count} tests?,]==])\n")
endmacro()
macro(flush_suite)
  if(suite AND NOT suite MATCHES "InNamespace$")
    if(suite IN_LIST SEPARATE OR suite MATCHES "Namespace")
      foreach(case IN LISTS cases)
        register("${suite}.${case}" "${suite}.${case}" 1)
      endforeach()
    elseif(cases)
      list(LENGTH cases count)
      register("${suite}.*" "${suite}.*" ${count})
    endif()
  endif()
endmacro()

# Typed and value-parameterised cases carry a comment after their name, whose brackets and
# semicolons would break the list of lines.
string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  +([^ ]+)$")
    list(APPEND cases "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(next_suite "${CMAKE_MATCH_1}")
    flush_suite()
    set(suite "${next_suite}")
    set(cases "")
  endif()
endforeach()
flush_suite()

foreach(name IN LISTS SEPARATE)
  if(NOT script MATCHES "\\[==\\[${name}\\.")
    message(FATAL_ERROR "${PROGRAM} has no test suite ${name} to run case by case")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")

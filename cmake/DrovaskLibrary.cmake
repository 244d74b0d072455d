# drovask_library(<name> DEPENDS <libs...>)
# One static library per subsystem folder; every .cpp below the folder belongs to it,
# so adding a source file needs no edit here.
function(drovask_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# drovask_test_suite(<name> DEPENDS <libs...>): all .cpp files of the current test folder
# become one GoogleTest executable whose cases CTest lists one by one.
function(drovask_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(test_main ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  # Apart from the batches: it shares no headers with them.
  set_source_files_properties(${test_main} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_executable(${name} ${sources} ${test_main})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE DROVASK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                             DROVASK_TEST_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/tests/support")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

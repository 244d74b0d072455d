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

# drovask_test_suite(<name> DEPENDS <libs...> [SEPARATE <suites...>]): all .cpp files of the
# current test folder become one GoogleTest executable. CTest runs each of its suites in one
# process (see ListTestGroups.cmake); a suite named in SEPARATE runs a process per case, for
# cases that need one to themselves.
function(drovask_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SEPARATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(test_main ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  # Apart from the batches: it shares no headers with them.
  set_source_files_properties(${test_main} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_executable(${name} ${sources} ${test_main})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE DROVASK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                             DROVASK_TEST_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/tests/support")
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -DOUTPUT=${tests_file} "-DSEPARATE=${ARG_SEPARATE}" -P ${CMAKE_SOURCE_DIR}/cmake/ListTestGroups.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
       "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

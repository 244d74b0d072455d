# Runs one script through mcrun and compares what it writes with the files beside it:
# SCRIPT.out holds the expected standard output (line ends without carriage returns); when
# SCRIPT.err exists, the run must fail and standard error must match it, with "<script>"
# standing for the script's path.
#   cmake -DMCRUN=... -DSCRIPT=... [-DMCRUN_ARGS=a;b] -P run_script.cmake
execute_process(COMMAND ${MCRUN} ${MCRUN_ARGS} ${SCRIPT}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
get_filename_component(folder ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(READ ${folder}/${name}.out expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "Standard output differs.\n--- expected\n${expected}--- got\n${output}--- errors\n${errors}")
endif()
if(EXISTS ${folder}/${name}.err)
  file(READ ${folder}/${name}.err expected_errors)
  string(REPLACE "<script>" "${SCRIPT}" expected_errors "${expected_errors}")
  if(status EQUAL 0)
    message(FATAL_ERROR "The run should have failed.")
  endif()
  if(NOT errors STREQUAL expected_errors)
    message(FATAL_ERROR "Standard error differs.\n--- expected\n${expected_errors}--- got\n${errors}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "mcrun failed (${status}):\n${errors}")
endif()

# Runs the packer with ARGS ("|"-separated) and passes only when it exits with 1 and its error
# output contains MSG.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${PACK} ${args} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit ${rc}, expected 1; output: ${err}")
endif()
string(FIND "${err}" "${MSG}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "message \"${MSG}\" not in: ${err}")
endif()

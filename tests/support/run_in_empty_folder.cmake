# Runs PROGRAM with the gtest filter FILTER in a new, empty working folder
# WORK and fails when the program fails or leaves anything in that folder:
# the tests' own files belong under the build folder, not where they are run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --gtest_filter=${FILTER} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}):\n${out}")
endif()
if(out MATCHES "Running 0 tests")
  message(FATAL_ERROR "${PROGRAM}: no test matches ${FILTER}")
endif()
file(GLOB_RECURSE left RELATIVE ${WORK} LIST_DIRECTORIES true ${WORK}/*)
if(left)
  message(FATAL_ERROR "${PROGRAM} left files in its working folder: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})

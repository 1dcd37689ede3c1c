# Searches a program, its debug information taken away, for the absolute path
# of the source folder and fails on every string that holds it.
#   cmake -DPROGRAM= -DSOURCE= -DOBJCOPY= -DWORK= -P no_build_folders.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${OBJCOPY} --strip-debug ${PROGRAM} ${WORK}/${name} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJCOPY} could not copy ${PROGRAM} without its debug information")
endif()
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${SOURCE}")
file(STRINGS ${WORK}/${name} hits REGEX "${pattern}")
file(REMOVE_RECURSE ${WORK})
if(hits)
  list(JOIN hits "\n  " lines)
  message(FATAL_ERROR "${name} names the source folder ${SOURCE}:\n  ${lines}")
endif()

# The headless demo, as `make run` plays it without a display, under a home of its own: the
# player's data folder stays empty and the demo's files land in its output folder. Run by ctest
# with LOOPSTAGE (the binary) and WORK_DIR set.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
set(home ${WORK_DIR}/home)
file(MAKE_DIRECTORY ${home})
foreach(run 1 2)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=LOOPSTAGE_DATA_DIR --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME
            --unset=XDG_STATE_HOME --unset=XDG_CONFIG_HOME HOME=${home}
            ${LOOPSTAGE} --output ${WORK_DIR}/out
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "demo run ${run} failed (${rc}):\n${out}${err}")
  endif()
endforeach()
file(GLOB_RECURSE touched LIST_DIRECTORIES true ${home}/.local/share/*)
if(touched)
  message(FATAL_ERROR "the demo wrote into the player's data folder:\n${touched}")
endif()
if(NOT EXISTS ${WORK_DIR}/out/mix-demo.wav OR NOT IS_DIRECTORY ${WORK_DIR}/out/demo-data)
  message(FATAL_ERROR "the demo left no mix or no data folder of its own in ${WORK_DIR}/out")
endif()

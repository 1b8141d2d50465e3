# Plays the first stage of MODE (Campaign unless given) in zelta-headless with Space pressed in
# short taps from the second second on, as a player taps the link key: the glider links to the
# first track goal, which scores the link's points and completes the goal.
if(NOT DEFINED MODE)
  set(MODE Campaign)
endif()
set(taps "")
foreach(frame RANGE 30 ${FRAMES} 4)
  list(APPEND taps "32@${frame}")
endforeach()
list(JOIN taps "," taps)
execute_process(COMMAND "${HEADLESS}" --theme Tropical --mode ${MODE} --frames ${FRAMES} --input "${taps}" --dump
  WORKING_DIRECTORY "${DATA}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zelta-headless exited with ${rc}")
endif()
string(REGEX MATCH "ride points ([0-9]+) track ([0-9]+) objectives ([0-9]+)" line "${out}")
if(NOT line)
  message(FATAL_ERROR "no score in the dump")
endif()
if(CMAKE_MATCH_1 EQUAL 0 OR CMAKE_MATCH_3 EQUAL 0)
  message(FATAL_ERROR "the glider never linked: ${line}")
endif()

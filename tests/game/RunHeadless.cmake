# Runs zelta-headless on the sample data: FRAMES Campaign frames (1 unless given) with the dump and
# a picture. Passes when it exits 0, prints the three Tropical stages with their props, one
# unlocked stage and the profile's path under the test's documents folder, reports no mesh missing
# from the stage scene, and saves a picture of the park.
if(NOT DEFINED FRAMES)
  set(FRAMES 1)
endif()
file(REMOVE "${SHOT}")
execute_process(COMMAND "${HEADLESS}" --theme Tropical --mode Campaign --frames ${FRAMES} --dump --shot "${SHOT}"
  WORKING_DIRECTORY "${DATA}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zelta-headless exited with ${rc}")
endif()
foreach(expected "stages 3\n" "  item Goal1 counted 1 hidden 0 instances 1\n"
                 "  item Goal2 counted 1 hidden 0 instances 1\n" "  item Goal3 counted 0 hidden 0 instances 1\n" "  item Crate counted 0 hidden 0 instances 1\n"
                 "  item Barrel1 counted 0 hidden 0 instances 1\n" "unlocked 1\n"
                 "profile ${DOCUMENTS}/Holvik/QMX/Profile/")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the dump: ${expected}")
  endif()
endforeach()
string(FIND "${out}${err}" "Unable to find mesh" missingMesh)
if(NOT missingMesh EQUAL -1)
  message(FATAL_ERROR "a mesh of the stages is missing from the stage scene")
endif()
if(NOT EXISTS "${SHOT}")
  message(FATAL_ERROR "no picture saved")
endif()
# A frame of one colour (nothing drawn) compresses to a few hundred bytes; the park's does not.
file(SIZE "${SHOT}" shotBytes)
if(shotBytes LESS 1000)
  message(FATAL_ERROR "the picture shows nothing (${shotBytes} bytes)")
endif()

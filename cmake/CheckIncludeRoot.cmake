# Preprocesses a one-line file that includes HEADER with the include flags of a target (FLAGS, a
# response file) and checks that the header is FOUND or MISSING, so that a test shows which folders
# a library can see. Missing must mean that very header was not found, not some other failure.
#   cmake -DCOMPILER=<c++> -DSTD=<-std=...> -DFLAGS=<file> -DHEADER=<path> -DEXPECT=found|missing
#         -DPROBE=<file.cpp> -P CheckIncludeRoot.cmake
foreach(_var COMPILER FLAGS HEADER EXPECT PROBE)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "CheckIncludeRoot: ${_var} not set")
  endif()
endforeach()

file(WRITE ${PROBE} "#include \"${HEADER}\"\n")
execute_process(
  COMMAND ${COMPILER} ${STD} @${FLAGS} -E -o /dev/null ${PROBE}
  RESULT_VARIABLE _result
  ERROR_VARIABLE _errors)

if(EXPECT STREQUAL "found")
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be visible here, but preprocessing failed:\n${_errors}")
  endif()
elseif(EXPECT STREQUAL "missing")
  if(_result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should not be visible here, but it was found")
  endif()
  # gcc: "engine/core/Zelta.h: No such file or directory"; clang: "'engine/core/Zelta.h' file not found".
  string(FIND "${_errors}" "${HEADER}" _named)
  if(_named EQUAL -1 OR NOT _errors MATCHES "No such file or directory|file not found")
    message(FATAL_ERROR "${HEADER} should be missing, but preprocessing failed otherwise:\n${_errors}")
  endif()
else()
  message(FATAL_ERROR "CheckIncludeRoot: EXPECT is found or missing, not ${EXPECT}")
endif()

# Copies the data sources (everything under SRC but this build's own files) to DST, touching
# only files whose content differs.
file(GLOB_RECURSE _files RELATIVE ${SRC} ${SRC}/*)
foreach(_f IN LISTS _files)
  if(_f STREQUAL "CMakeLists.txt")
    continue()
  endif()
  get_filename_component(_dir ${DST}/${_f} DIRECTORY)
  file(MAKE_DIRECTORY ${_dir})
  file(COPY_FILE ${SRC}/${_f} ${DST}/${_f} ONLY_IF_DIFFERENT)
endforeach()

# Layers the build enforces. Includes are written from the repository root ("sys/os/Path.h",
# "engine/mesh/loft/Loft.h"), but no target sees the repository root: each library gets an include
# root of its own in the build tree, holding symbolic links to its folders only
# (include/sys_os/sys/os -> <source>/sys/os), and a target sees the roots of itself and of what it
# links. Including a folder the target does not link fails with "file not found".
#
# The roots sit under the build tree, which the presets place under the source tree, so ccache
# (CCACHE_BASEDIR is the source tree) sees the same relative -I paths from any clone.
set(ZELTA_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# zelta_include_root(<root> <folder>...): makes ${ZELTA_INCLUDE_ROOTS}/<root>/<folder> a link to
# <source>/<folder>. Links already in place are left alone, so a new configure rebuilds nothing.
function(zelta_include_root root)
  foreach(_folder IN LISTS ARGN)
    set(_target ${PROJECT_SOURCE_DIR}/${_folder})
    set(_link ${ZELTA_INCLUDE_ROOTS}/${root}/${_folder})
    if(NOT IS_DIRECTORY ${_target})
      message(FATAL_ERROR "Include root ${root}: no folder ${_folder}")
    endif()
    if(IS_SYMLINK ${_link})
      file(READ_SYMLINK ${_link} _current)
      if(_current STREQUAL _target)
        continue()
      endif()
    endif()
    get_filename_component(_parent ${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${_target} ${_link} SYMBOLIC)
  endforeach()
endfunction()

# zelta_library_root(<target> <folder>): the root of the library built from <folder> ("sys/os"),
# named after the folder (sys_os), exported to whatever links <target>.
function(zelta_library_root target folder)
  string(REPLACE "/" "_" _root ${folder})
  zelta_include_root(${_root} ${folder})
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${ZELTA_INCLUDE_ROOTS}/${_root})
  else()
    target_include_directories(${target} PUBLIC ${ZELTA_INCLUDE_ROOTS}/${_root})
  endif()
endfunction()

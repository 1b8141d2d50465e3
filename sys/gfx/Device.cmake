# Device sources: the Direct3D 9-style device over OpenGL 4.5 (libepoxy), the recording device and
# the off-screen EGL context. libepoxy opens libEGL and libGL itself.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
target_sources(sys_gfx PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BufferStorage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EglContextProvider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SurfaceObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwapChainObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureStorage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VertexDeclarationObject.cpp)
# No public header names a GL type or function: users of the device never see libepoxy.
target_link_libraries(sys_gfx PRIVATE PkgConfig::EPOXY)

# The device tests call GL themselves (glGetError): libepoxy is theirs to link, sys_gfx keeps it private.
pkg_check_modules(EPOXY_TEST REQUIRED IMPORTED_TARGET epoxy)
zelta_add_test(test_sys_gfx_device
  SOURCES RecordingDeviceTest.cpp GLDeviceTest.cpp GLDeviceStateTest.cpp GLDevicePipelineTest.cpp
  GLDeviceBadInputTest.cpp
  LIBS sys_gfx PkgConfig::EPOXY_TEST)

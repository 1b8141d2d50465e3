zelta_add_test(test_sys_gfx_device
  SOURCES RecordingDeviceTest.cpp GLDeviceTest.cpp GLDeviceStateTest.cpp GLDevicePipelineTest.cpp
  GLDeviceBadInputTest.cpp
  LIBS sys_gfx)

zelta_add_test(test_sys_gfx_services
  SOURCES DdsCodecTest.cpp ImageIOTest.cpp XMeshImportTest.cpp FontTest.cpp EffectParserTest.cpp
          ServicesDeviceTest.cpp NormalMapTest.cpp ModelImportTest.cpp SkinnedModelCodecTest.cpp
  LIBS sys_gfx)
target_compile_definitions(test_sys_gfx_services PRIVATE ZELTA_GFX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")

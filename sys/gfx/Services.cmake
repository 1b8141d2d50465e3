# Service sources: images and DDS, effects, text, lines, sprites, .x meshes.
target_sources(sys_gfx PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DdsCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NormalMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XMeshImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinnedModelCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontRasterizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceStateSaver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Effect.cpp)

# FreeImage ships no pkg-config file.
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_include_directories(sys_gfx PRIVATE ${FREEIMAGE_INCLUDE_DIR})
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
target_link_libraries(sys_gfx PRIVATE ${FREEIMAGE_LIBRARY} PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::ASSIMP)

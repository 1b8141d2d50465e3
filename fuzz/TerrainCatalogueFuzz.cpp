// A terrain catalogue file's bytes read as one file of the terrain catalogue: parsed from the span
// through the XML layer, then read into a record as the catalogue's scan reads each file.
#include <cstddef>
#include <cstdint>
#include <span>

#include <tinyxml.h>

#include "engine/core/XmlDocument.h"
#include "game/placement/CatalogueReader.h"
#include "game/placement/Terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TiXmlDocument document;
    Zelta::File::ParseXmlDocument(document, std::span<const std::uint8_t>(data, size));
    zeGame::zeTerrain record;
    zeCatalogue::ReadTerrain(document, record);
    if (record.m_Name.size() > 255 || record.m_Thumbnail.size() > 255) __builtin_trap();
    return 0;
}

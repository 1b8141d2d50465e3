// The asset catalogues: stations, paths, trees and hedges, terrains, each read from the XML files
// of its folder into the game's list, whose indices the palettes' clicks pass back.
#include <string>
#include <vector>

#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/placement/CatalogueReader.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/placement/Terrain.h"
#include "game/placement/Veg.h"

namespace {

// Hands a whole catalogue list to its palette: pictures and captions in list order.
template <class Record>
void FillPalette(zeIEditorServices::CataloguePalette palette, const std::vector<Record*>& list,
                 const EditorCallback& onClick) {
    zeIEditorServices* editor = GetEditorServices();
    if (!editor) return;
    std::vector<std::wstring> images, captions;
    images.reserve(list.size());
    captions.reserve(list.size());
    for (const Record* record : list) {
        images.push_back(record ? record->m_Thumbnail : std::wstring());
        captions.push_back(record ? record->m_Name : std::wstring());
    }
    editor->SetCatalogueItems(palette, images, captions, onClick);
}

}  // namespace

int zeGame::LoadStationCatalogue() {
    if (!zeCatalogue::ReadCatalogueInto(L".\\Stations", m_StationList, &zeCatalogue::ReadStation)) return 0;
    FillPalette(zeIEditorServices::CataloguePalette::Stations, m_StationList, {this, &zeGame::PlaceStation});
    return 1;
}

int zeGame::LoadPathCatalogue() {
    if (!zeCatalogue::ReadCatalogueInto(L".\\Paths", m_PathList, &zeCatalogue::ReadPath)) return 0;
    FillPalette(zeIEditorServices::CataloguePalette::Paths, m_PathList, {this, &zeGame::PlacePathPiece});
    return 1;
}

int zeGame::LoadVegCatalogue(const std::wstring& folder) {
    if (!zeCatalogue::ReadCatalogueInto(folder, m_VegList, &zeCatalogue::ReadVeg)) return 0;
    // Trees and hedges share one pane, filled once both folders are read.
    if (folder == L".\\Hedges")
        FillPalette(zeIEditorServices::CataloguePalette::Vegetation, m_VegList,
                    {this, &zeGame::PlaceVegetationFromLibrary});
    return 1;
}

int zeGame::LoadTerrainCatalogue() {
    zeIEditorServices* editor = GetEditorServices();
    EditorCallbackHolders* h = editor ? editor->GetCallbackHolders() : nullptr;
    if (h && h->terrainThumbnailClick) *h->terrainThumbnailClick = {this, &zeGame::SelectTerrainItem};
    if (!zeCatalogue::ReadCatalogueInto(L".\\Terrains", m_TerrainList, &zeCatalogue::ReadTerrain)) return 0;
    FillPalette(zeIEditorServices::CataloguePalette::Terrains, m_TerrainList, {this, &zeGame::SelectTerrainItem});
    return 1;
}

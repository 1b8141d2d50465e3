// The asset catalogues: stations, paths, trees and hedges, terrains.
#include "game/EditorServices.h"
#include "game/Game.h"

int zeGame::LoadStationCatalogue() { return 1; }
int zeGame::LoadPathCatalogue() { return 1; }
int zeGame::LoadVegCatalogue(const std::wstring& /*folder*/) { return 1; }
// The terrain palette's clicks reach SelectTerrainItem once its catalogue is loaded. Reading the
// catalogue's entries is the catalogue's own work, still to come.
int zeGame::LoadTerrainCatalogue() {
    zeIEditorServices* editor = GetEditorServices();
    EditorCallbackHolders* h = editor ? editor->GetCallbackHolders() : nullptr;
    if (h && h->terrainThumbnailClick) *h->terrainThumbnailClick = {this, &zeGame::SelectTerrainItem};
    return 1;
}

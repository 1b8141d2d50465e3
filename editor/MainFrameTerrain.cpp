// The main frame's services to a new scene that the terrain panes carry out.
#include "editor/MainFrame.h"
#include "editor/tools/TerrainPropDlg.h"
#include "editor/tools/TerrainTextureDlg.h"

void CMainFrame::SyncTerrainTextureSlots() {
    if (auto* textures = dynamic_cast<CTerrainTexturePropertiesDlg*>(GetToolDialog(L"Textures")))
        textures->SyncTextureSlots();
}

void CMainFrame::RebuildTerrain() {
    if (auto* properties = dynamic_cast<CTerrainPropDlg*>(GetToolDialog(L"Terrain Properties")))
        properties->Presenter().RebuildTerrain();
}

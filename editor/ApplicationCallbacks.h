#pragma once
// The application object's callbacks to the game: its commands (File, Export, Edit, the transform
// and terrain-binding tools, model import) call these pairs, which the game fills once at its
// start. Until then, or for a pair nothing fills, a call does nothing and returns 1.
#include "game/bridge/EditorCallback.h"

struct ApplicationCallbacks {
    EditorCallback m_EditorCommand;         // command code
    EditorCallback m_SetTransformMode;      // 0 move, 1 rotate, 2 scale
    EditorCallback m_SetTerrainBinding;     // 0 to 2; 3 the colour brush
    EditorCallback m_BoltSelection;         // 1 bolt, 0 unbolt
    EditorCallback m_SetBoltAll;            // code 0 to 5
    EditorCallback m_SetRideCamera;         // no command calls it; Ride › Next Camera steps through editor command 4
    EditorCallback m_OpenProject;           // path
    EditorCallback m_SaveProject;           // path
    EditorCallback m_ExportScenery;         // path
    EditorCallback m_ExportStation;         // station export record
    EditorCallback m_ExportTrain;           // path
    EditorCallback m_ExportMaterial;        // path
    EditorCallback m_ExportEnvironment;     // path
    EditorCallback m_CheckCoasterSelected;  // 0; a result of 0 cancels the command
    EditorCallback m_LoadTrain;             // path
    EditorCallback m_LoadScenery;           // path
    EditorCallback m_Reserved;              // no command calls it
    EditorCallback m_ResetScene;            // 1 levels the terrain, else 0
    EditorCallback m_PathCommand;           // path command record {3, 0}
    EditorCallback m_ClearImportSelection;  // 0
    EditorCallback m_AddImportSelection;    // the SceneItem
};

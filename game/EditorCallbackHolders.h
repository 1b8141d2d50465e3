#pragma once
// Every place in the editor that holds a callback to the game, gathered in one record the editor
// owns and the game fills once at its start. The editor's panes, dialogs and application object
// call their slot; the comment of each slot says what the caller passes.
#include <cstdint>

#include "game/EditorCallback.h"

struct EditorCallbackHolders {
    // Mesh dialog.
    EditorCallback meshItemDeleted;       // the MeshDesc being deleted
    EditorCallback meshSceneItemDeleted;  // the SceneItem, before it is freed
    // Globals of the scene-item and light code.
    EditorCallback sceneItemRemoved;  // the SceneItem, before it is freed
    EditorCallback lightShownGlobal;  // never called
    // Palette dialogs: the thumbnail index.
    EditorCallback trackThumbnailClick;
    EditorCallback supportThumbnailClick;
    // Track and support panes, on focus, only while their enable flag is set: 0.
    EditorCallback trackPaneFocus;
    std::uint8_t trackPaneFocusEnabled = 0;
    EditorCallback supportPaneFocus;
    std::uint8_t supportPaneFocusEnabled = 0;
    // Node pane and node dialog: a node command record.
    EditorCallback nodePaneCommand;
    EditorCallback nodeDialogCommand;
    // Properties pane: the property record.
    EditorCallback propertyChanged;
    // Application object.
    EditorCallback editorCommand;         // command code
    EditorCallback setTransformMode;      // 0 move, 1 rotate, 2 scale
    EditorCallback setTerrainBinding;     // 0 to 2, 3 the colour brush
    EditorCallback boltSelection;         // 1 bolt, 0 unbolt
    EditorCallback setBoltAll;            // code 0 to 5
    EditorCallback setRideCamera;         // never called
    EditorCallback openProject;           // path
    EditorCallback saveProject;           // path
    EditorCallback exportScenery;         // path
    EditorCallback exportStation;         // station export record
    EditorCallback exportTrain;           // path
    EditorCallback exportMaterial;        // path
    EditorCallback exportEnvironment;     // path
    EditorCallback checkCoasterSelected;  // 0; a result of 0 cancels the command
    EditorCallback loadTrain;             // path
    EditorCallback loadScenery;           // path
    EditorCallback reserved;              // never called
    EditorCallback resetScene;            // 1 levels the terrain, else 0
    // Environment dialog, scenery builder pane, path dialogs.
    EditorCallback environmentChanged;   // never called
    EditorCallback sceneryBuilderShown;  // show record
    EditorCallback pathPropertyChanged;  // path command record {0, 0}
    EditorCallback pathObjectChanged;    // path command record {1, 0}
    EditorCallback pathCommand;          // path command record {3, 0}, from the application
    // Light pane, when shown with a scene open: show record.
    EditorCallback lightPaneShown;
    // Model import.
    EditorCallback clearImportSelection;  // 0
    EditorCallback addImportSelection;    // the SceneItem
};

#pragma once
// Where each of the editor's callbacks to the game lives: the holders are members of the editor's
// panes, dialogs and application object; this record, filled by the editor, points at them, and
// the game stores its pairs through it once at its start. A null entry is a holder the editor does
// not have (the game skips it). The comment of each entry says what the caller passes.
#include <array>
#include <cstdint>

#include "game/bridge/EditorCallback.h"

struct EditorCallbackHolders {
    // Mesh dialog.
    EditorCallback* meshItemDeleted = nullptr;       // the MeshDesc being deleted
    EditorCallback* meshSceneItemDeleted = nullptr;  // the SceneItem, before it is freed
    // Globals of the scene-item and light code.
    EditorCallback* sceneItemRemoved = nullptr;  // the SceneItem, before it is freed
    EditorCallback* lightShownGlobal = nullptr;  // never called
    // Palette dialogs: the thumbnail index.
    EditorCallback* trackThumbnailClick = nullptr;
    EditorCallback* supportThumbnailClick = nullptr;
    // Track and support panes, on focus, only while their enable flag is set: 0.
    EditorCallback* trackPaneFocus = nullptr;
    std::uint8_t* trackPaneFocusEnabled = nullptr;
    EditorCallback* supportPaneFocus = nullptr;
    std::uint8_t* supportPaneFocusEnabled = nullptr;
    // Node pane and node dialog: a node command record.
    EditorCallback* nodePaneCommand = nullptr;
    EditorCallback* nodeDialogCommand = nullptr;
    // Properties pane: the property record.
    EditorCallback* propertyChanged = nullptr;
    // Application object.
    EditorCallback* editorCommand = nullptr;         // command code
    EditorCallback* setTransformMode = nullptr;      // 0 move, 1 rotate, 2 scale
    EditorCallback* setTerrainBinding = nullptr;     // 0 to 2, 3 the colour brush
    EditorCallback* boltSelection = nullptr;         // 1 bolt, 0 unbolt
    EditorCallback* setBoltAll = nullptr;            // code 0 to 5
    EditorCallback* setRideCamera = nullptr;         // never called
    EditorCallback* openProject = nullptr;           // path
    EditorCallback* saveProject = nullptr;           // path
    EditorCallback* exportScenery = nullptr;         // path
    EditorCallback* exportStation = nullptr;         // station export record
    EditorCallback* exportTrain = nullptr;           // path
    EditorCallback* exportMaterial = nullptr;        // path
    EditorCallback* exportEnvironment = nullptr;     // path
    EditorCallback* checkCoasterSelected = nullptr;  // 0; a result of 0 cancels the command
    EditorCallback* loadTrain = nullptr;             // path
    EditorCallback* loadScenery = nullptr;           // path
    EditorCallback* reserved = nullptr;              // never called
    EditorCallback* resetScene = nullptr;            // 1 levels the terrain, else 0
    // Environment dialog, scenery builder pane, path dialogs.
    EditorCallback* environmentChanged = nullptr;   // never called
    EditorCallback* sceneryBuilderShown = nullptr;  // show record
    EditorCallback* pathPropertyChanged = nullptr;  // path command record {0, 0}
    EditorCallback* pathObjectChanged = nullptr;    // path command record {1, 0}
    EditorCallback* pathCommand = nullptr;          // path command record {3, 0}, from the application
    // Light pane, when shown with a scene open: show record.
    EditorCallback* lightPaneShown = nullptr;
    // Model import.
    EditorCallback* clearImportSelection = nullptr;  // 0
    EditorCallback* addImportSelection = nullptr;    // the SceneItem

    // Stored by the terrain catalogue's loader rather than at the start: the terrain palette
    // ("Maps"), given a terrain palette record.
    EditorCallback* terrainThumbnailClick = nullptr;

    // The holders the game fills at its start, in the order it fills them.
    using Entry = EditorCallback* EditorCallbackHolders::*;
    static const std::array<Entry, 37> kStartHolders;
};

// Calls the holder where it is: none, or an empty one, does nothing and returns 1.
inline std::int32_t CallHolder(const EditorCallback* holder, std::intptr_t argument) {
    return holder ? (*holder)(argument) : 1;
}

inline const std::array<EditorCallbackHolders::Entry, 37> EditorCallbackHolders::kStartHolders{
    &EditorCallbackHolders::meshItemDeleted,      &EditorCallbackHolders::meshSceneItemDeleted,
    &EditorCallbackHolders::sceneItemRemoved,     &EditorCallbackHolders::lightShownGlobal,
    &EditorCallbackHolders::trackThumbnailClick,  &EditorCallbackHolders::supportThumbnailClick,
    &EditorCallbackHolders::trackPaneFocus,       &EditorCallbackHolders::supportPaneFocus,
    &EditorCallbackHolders::nodePaneCommand,      &EditorCallbackHolders::nodeDialogCommand,
    &EditorCallbackHolders::propertyChanged,      &EditorCallbackHolders::editorCommand,
    &EditorCallbackHolders::setTransformMode,     &EditorCallbackHolders::setTerrainBinding,
    &EditorCallbackHolders::boltSelection,        &EditorCallbackHolders::setBoltAll,
    &EditorCallbackHolders::setRideCamera,        &EditorCallbackHolders::openProject,
    &EditorCallbackHolders::saveProject,          &EditorCallbackHolders::exportScenery,
    &EditorCallbackHolders::exportStation,        &EditorCallbackHolders::exportTrain,
    &EditorCallbackHolders::exportMaterial,       &EditorCallbackHolders::exportEnvironment,
    &EditorCallbackHolders::checkCoasterSelected, &EditorCallbackHolders::loadTrain,
    &EditorCallbackHolders::loadScenery,          &EditorCallbackHolders::reserved,
    &EditorCallbackHolders::resetScene,           &EditorCallbackHolders::environmentChanged,
    &EditorCallbackHolders::sceneryBuilderShown,  &EditorCallbackHolders::pathPropertyChanged,
    &EditorCallbackHolders::pathObjectChanged,    &EditorCallbackHolders::pathCommand,
    &EditorCallbackHolders::lightPaneShown,       &EditorCallbackHolders::clearImportSelection,
    &EditorCallbackHolders::addImportSelection,
};

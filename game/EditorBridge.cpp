// The game's side of the editor: the handlers of the editor's callbacks, the library panes'
// binding and the per-frame picking.
#include "game/EditorBridge.h"

// Needs no state and gives its caller 1 on every call.
int ReclaimViewFocus() { return 1; }
// Neither argument is read, so a null game is accepted and every pause value gives 1.
int PauseEntityList(zeGame* /*game*/, std::int32_t /*pause*/) { return 1; }

// The folder is not dereferenced, so the null that GetLibraryTree gives for an entry the editor
// does not show is accepted here.
int zeGame::BindObjectLibraryTree(LibraryFolder* /*folder*/) { return 1; }
int zeGame::BindMaterialLibraryTree(LibraryFolder* /*folder*/) { return 1; }
int zeGame::BindEnvironmentLibraryTree(LibraryFolder* /*folder*/) { return 1; }
// index is a reference so that one folder count can run on across calls; this body leaves it
// alone, so a caller passing 3 still holds 3 afterwards.
int zeGame::BindObjectLibraryList(LibraryFolder* /*folder*/, std::int32_t& /*index*/) { return 1; }
int zeGame::BindMaterialLibraryList(LibraryFolder* /*folder*/, std::int32_t& /*index*/) { return 1; }
int zeGame::BindEnvironmentLibraryList(LibraryFolder* /*folder*/, std::int32_t& /*index*/) { return 1; }

// The result is 1 on every frame, so it says nothing about whether anything was picked.
int zeGame::UpdatePicking() { return 1; }

// This and the handlers below share one signature: the single integer carries a number, a path or
// a record, and only the slot that calls it tells which.
std::int32_t zeGame::OnMeshDescRemoved(std::intptr_t) { return 1; }
// The slot passes the item before it is freed; the pointer is not kept, so none is left dangling.
std::int32_t zeGame::DetachSceneItem(std::intptr_t) { return 1; }
std::int32_t zeGame::OnLightPaneShown(std::intptr_t) { return 1; }
std::int32_t zeGame::AddTrackPieceFromPalette(std::intptr_t) { return 1; }
std::int32_t zeGame::AddSupportPieceFromPalette(std::intptr_t) { return 1; }
std::int32_t zeGame::OnTrackPaneFocus(std::intptr_t) { return 1; }
std::int32_t zeGame::OnSupportPaneFocus(std::intptr_t) { return 1; }
std::int32_t zeGame::OnNodeCommand(std::intptr_t) { return 1; }
std::int32_t zeGame::ApplyCoasterProperties(std::intptr_t) { return 1; }
std::int32_t zeGame::OnEditorCommand(std::intptr_t) { return 1; }
std::int32_t zeGame::SetTransformMode(std::intptr_t) { return 1; }
std::int32_t zeGame::SetTerrainBinding(std::intptr_t) { return 1; }
std::int32_t zeGame::BoltSelection(std::intptr_t) { return 1; }
std::int32_t zeGame::SetBoltAll(std::intptr_t) { return 1; }
std::int32_t zeGame::SetRideCameraMode(std::intptr_t) { return 1; }
std::int32_t zeGame::OpenProjectFile(std::intptr_t) { return 1; }
std::int32_t zeGame::SaveProjectFile(std::intptr_t) { return 1; }
std::int32_t zeGame::ExportCustomScenery(std::intptr_t) { return 1; }
std::int32_t zeGame::ExportStation(std::intptr_t) { return 1; }
std::int32_t zeGame::ExportTrain(std::intptr_t) { return 1; }
std::int32_t zeGame::ExportMaterial(std::intptr_t) { return 1; }
std::int32_t zeGame::ExportEnvironment(std::intptr_t) { return 1; }
// The caller acts on this result: 0 would cancel its command, and 1 lets it go on, here whatever
// the argument.
std::int32_t zeGame::CheckCoasterSelected(std::intptr_t) { return 1; }
std::int32_t zeGame::LoadTrainFile(std::intptr_t) { return 1; }
std::int32_t zeGame::LoadSceneryFile(std::intptr_t) { return 1; }
std::int32_t zeGame::ResetScene(std::intptr_t) { return 1; }
std::int32_t zeGame::OnEnvironmentChanged(std::intptr_t) { return 1; }
std::int32_t zeGame::OnSceneryBuilderShown(std::intptr_t) { return 1; }
std::int32_t zeGame::OnPathCommand(std::intptr_t) { return 1; }
std::int32_t zeGame::ClearPlacementSelection(std::intptr_t) { return 1; }
std::int32_t zeGame::AddToPlacementSelection(std::intptr_t) { return 1; }
std::int32_t zeGame::IgnoreCallback(std::intptr_t) { return 1; }

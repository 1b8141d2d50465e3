#pragma once
// What the game calls in the editor, implemented by the editor's main frame. The game reaches it
// through one look-up, which is null when no editor runs (the game then skips these calls).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/ServiceSlot.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/PathSettings.h"
#include "game/bridge/EditorCallbackHolders.h"
#include "game/bridge/EditorToolState.h"
#include "game/bridge/LibraryFolder.h"

class zeIToolWindows;
class zeISceneryBuilderTools;

class zeIEditorServices {
public:
    virtual ~zeIEditorServices() = default;

    // Where the editor's callback holders are (the game fills them at its start), and the tool
    // choices it reads each frame.
    virtual EditorCallbackHolders* GetCallbackHolders() = 0;
    virtual const EditorToolState* GetToolState() = 0;

    // Re-runs every tool dialog's initialiser after a change of the scene.
    virtual void RefreshToolDialogs() = 0;

    // The panes that follow the scene's models and textures, in the order a new scene calls them:
    // the scene's default textures and materials added; the material editor's preview materials
    // and the motion tool reset (the motion tool then shows the scene's animation instances); the
    // Properties pane's car mesh lists refilled; the terrain texture slots and the environment's
    // sky textures taken from the scene; the terrain rebuilt from its properties; the texture
    // pane's thumbnails of scene 0's textures loaded. Editors without such panes do nothing.
    virtual void AddDefaultTexturesAndMaterials() {}
    virtual void ResetPreviewMaterials() {}
    virtual void ResetMotionPane() {}
    virtual void RefreshCarMeshLists() {}
    virtual void SyncTerrainTextureSlots() {}
    virtual void SyncSkyTextures() {}
    virtual void RebuildTerrain() {}
    virtual void LoadTextureThumbnails() {}
    // The closing scene's world and materials are about to go: panes that keep engine objects of
    // their own across scenes let go of them.
    virtual void ReleaseScenePreviews() {}

    // Loading progress: begin and end take an ignored value; the percentage runs 0 to 100.
    virtual std::int32_t BeginProgress(std::int32_t unused) = 0;
    virtual std::int32_t SetProgress(std::int32_t percent) = 0;
    virtual std::int32_t EndProgress(std::int32_t unused) = 0;

    // Properties pane: a coaster's settings on its page 1, or the empty page 0 for null.
    virtual void ShowProperties(const Zelta::zeCoasterSettings* settings) = 0;
    // Node dialog: the selected node's position, (0, 0, 0) when none is selected.
    virtual void SetNodePosition(float x, float y, float z) = 0;
    // Path pane: the path tools' current settings, which new path pieces copy.
    virtual Zelta::zePathSettings* GetPathSettings() = 0;
    // Mesh pane: the page shown, re-initialising its dialog, and whether its parts tab is picking.
    virtual std::int32_t GetMeshPage() = 0;
    virtual void ReinitMeshDialog() = 0;
    virtual bool IsPartPicking() = 0;
    // Library panes: the entries the game binds at its start, 18 object libraries, then 5
    // material libraries, then the environment library; each has its folder tree and its item
    // list. Null for an entry the editor does not show.
    static constexpr std::int32_t kObjectLibraryCount = 18;
    static constexpr std::int32_t kMaterialLibraryCount = 5;
    static constexpr std::int32_t kLibraryEntryCount = kObjectLibraryCount + kMaterialLibraryCount + 1;
    // The Station Library, beyond the bound entries: its items are attached to path nodes by the
    // placement, which finds them here.
    static constexpr std::int32_t kStationLibraryEntry = kLibraryEntryCount;
    // The Audio library's speakers, placed as scenery.
    static constexpr std::int32_t kAudioLibraryEntry = kLibraryEntryCount + 1;
    virtual LibraryFolder* GetLibraryTree(std::int32_t /*entry*/) { return nullptr; }
    virtual LibraryFolder* GetLibraryList(std::int32_t /*entry*/) { return nullptr; }
    // Hands a folder's files and the handler of their clicks to a library pane: page -1 is the
    // pane's main dialog, n its n-th numbered page (ignored when the pane has no such page).
    virtual void SetLibraryFiles(CEntity* /*pane*/, std::vector<Zelta::zeTrainFile>* /*files*/, std::int32_t /*page*/,
                                 const EditorCallback& /*onClick*/) {}

    // The catalogue palettes: the station, path and terrain palettes and the Tree Library pane.
    // Each shows one thumbnail per item (its picture and caption, in list order) in place of what
    // it showed, and hands a click's item index to `onClick`.
    enum class CataloguePalette { Stations, Paths, Terrains, Vegetation };
    virtual void SetCatalogueItems(CataloguePalette /*palette*/, const std::vector<std::wstring>& /*imagePaths*/,
                                   const std::vector<std::wstring>& /*captions*/, const EditorCallback& /*onClick*/) {}

    // The tool windows and the scenery builder the game writes to and calls; null while the
    // editor does not offer them (the game then skips what it would tell them).
    virtual zeIToolWindows* GetToolWindows() { return nullptr; }
    virtual zeISceneryBuilderTools* GetSceneryBuilderTools() { return nullptr; }

    // What the view editing asks of the main frame. Whether both path panes (properties and
    // objects) are shown, and showing the path tools.
    virtual bool ArePathPanesVisible() { return false; }
    virtual void ShowPathTools() {}
    // The path-object pane: whether it is shown, and dropping the entry selected in its dialog.
    virtual bool IsPathObjectPaneVisible() { return false; }
    virtual void DeleteSelectedPathObjectEntry() {}
    // The scenery builder's pane: whether it is shown, showing it with its tools, and hiding the
    // library panes that share its place.
    virtual bool IsBuilderPaneVisible() { return false; }
    virtual void ShowSceneryBuilderTools() {}
    virtual void HideLibraryPanes() {}
    // Flips "Lock Current Selection" and returns its new value.
    virtual std::uint8_t FlipSelectionLock() { return 0; }
    // The view's cursor back to the standard arrow (after painting).
    virtual void UseArrowCursor() {}
    // Puts the mouse cursor on the 3-D view's point (x, y), fractions of its width and height
    // from its top left, wherever the view stands on the screen.
    virtual void PutCursorInView(float /*x*/, float /*y*/) {}
    // The monitor's size in pixels as measured at start-up, and whether the main window is
    // maximised; the camera scrolls at the screen edges only then.
    virtual void GetMonitorSize(std::int32_t& width, std::int32_t& height) { width = height = 0; }
    virtual bool IsMainWindowMaximised() { return false; }
    // Who has the keyboard: the 3-D view, a text box (a focused text control, the property grid's
    // text editor included) or another window (combo boxes, lists, buttons); and giving it back to
    // the view.
    enum class KeyboardFocus { View, TextBox, Other };
    virtual KeyboardFocus GetKeyboardFocus() { return KeyboardFocus::View; }
    virtual void FocusView() {}
    // The paint tool bar's three colours (red, green, blue, alpha in 0..1): its three swatches.
    virtual std::array<Zelta::Vec4, 3> GetPaintColours() {
        std::array<Zelta::Vec4, 3> colours{Zelta::Vec4{1, 1, 1, 1}, Zelta::Vec4{1, 1, 1, 1}, Zelta::Vec4{1, 1, 1, 1}};
        if (const EditorToolState* tools = GetToolState())
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const float* c = tools->diffuseColour[i];
                colours[i] = Zelta::Vec4{c[0], c[1], c[2], c[3]};
            }
        return colours;
    }
};

// Null until an editor registers itself.
inline zeIEditorServices* GetEditorServices() { return Zelta::zeServiceSlot<zeIEditorServices>::Get(); }
inline zeIToolWindows* GetToolWindows() {
    zeIEditorServices* editor = GetEditorServices();
    return editor ? editor->GetToolWindows() : nullptr;
}
inline zeISceneryBuilderTools* GetSceneryBuilderTools() {
    zeIEditorServices* editor = GetEditorServices();
    return editor ? editor->GetSceneryBuilderTools() : nullptr;
}

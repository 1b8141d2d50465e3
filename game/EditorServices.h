#pragma once
// What the game calls in the editor, implemented by the editor's main frame. The game reaches it
// through one look-up, which is null when no editor runs (the game then skips these calls).
#include <cstdint>

#include "engine/core/ServiceSlot.h"
#include "engine/project/CoasterSettings.h"
#include "engine/project/PathSettings.h"
#include "game/EditorCallbackHolders.h"
#include "game/EditorToolState.h"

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
    virtual LibraryFolder* GetLibraryTree(std::int32_t /*entry*/) { return nullptr; }
    virtual LibraryFolder* GetLibraryList(std::int32_t /*entry*/) { return nullptr; }

    // The tool windows and the scenery builder the game writes to and calls; null while the
    // editor does not offer them (the game then skips what it would tell them).
    virtual zeIToolWindows* GetToolWindows() { return nullptr; }
    virtual zeISceneryBuilderTools* GetSceneryBuilderTools() { return nullptr; }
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

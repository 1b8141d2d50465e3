/*
 * Lets a test read back what was done to the editor's dialogs and builder. Accessors that return
 * references expose public fields, so a write through them lands in the field and leaves no log
 * entry, while refreshes and commands append a short text. Both classes append to a log they do
 * not own; giving them the same vector yields one order across both. That vector has to outlive
 * every logging call.
 */
#pragma once
// The editor's tool windows and scenery builder as the game sees them: each keeps the values the
// game writes and logs every refresh and call, in order, into one shared log.
#include <cstdint>
#include <string>
#include <vector>

#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"

namespace spies {

class ToolWindowsSpy : public zeIToolWindows {
public:
    explicit ToolWindowsSpy(std::vector<std::string>* log) : m_Log(log) {}

    NodeDialogValues& NodeDialog() override { return node; }
    void RefreshNodeDialog() override { Note("node refresh"); }
    void RefreshNodeBlocks() override { Note("node blocks"); }
    std::uint8_t& PathDialogEnabled() override { return pathEnabled; }
    Zelta::zePathSettings& PathDialogSettings() override { return pathSettings; }
    std::int32_t& PathObjectSelection() override { return pathObjectSelection; }
    void RefreshPathDialog() override { Note("path refresh"); }
    void RefreshPathPropertiesDialog() override { Note("path properties refresh"); }
    void RefreshPathObjectDialog() override { Note("path objects refresh"); }
    // Names are narrowed one character at a time, so only plain ASCII survives readably. Tool kind
    // 2 with the name Fence logs "path object preset 2 Fence"; pathObjectSelection stays as it
    // was.
    void SelectPathObjectPreset(std::int32_t toolKind, const std::wstring& name) override {
        Note("path object preset " + std::to_string(toolKind) + " " + std::string(name.begin(), name.end()));
    }
    void SetPathObjectName(const std::wstring& name) override {
        Note("path object name " + std::string(name.begin(), name.end()));
    }
    std::int32_t GetPropertiesPage() override { return propertiesPage; }
    Zelta::zeCoasterSettings& PropertiesSettings() override { return propertiesSettings; }
    void RefreshPropertyValues() override { Note("property values"); }
    // The page is stored as well as logged, so a later GetPropertiesPage answers with the page
    // last shown.
    void ShowPropertiesPage(std::int32_t page) override {
        propertiesPage = page;
        Note("properties page " + std::to_string(page));
    }
    std::int32_t GetLightToolMode() override { return lightToolMode; }
    void ResetLightMarkers() override { Note("light markers reset"); }
    void RefreshLightDialog() override { Note("light refresh"); }
    Zelta::TerrainSettingsRecord& TerrainBrush() override { return brush; }
    Zelta::TerrainSettingsRecord& SavedTerrainBrush() override { return savedBrush; }
    void RefreshMotionDialog() override { Note("motion refresh"); }
    void RefreshPivotDialog() override { Note("pivot refresh"); }
    // Goes through a pointer so that a test can redirect it to a state shared with another spy.
    // The pointer must not be null, and its target must outlive the use.
    EditorToolState& ToolChoices() override { return *choices; }
    void RedrawEditPalette() override { Note("palette redraw"); }
    void UsePaintCursor() override { Note("paint cursor"); }

    NodeDialogValues node;
    std::uint8_t pathEnabled = 0;
    Zelta::zePathSettings pathSettings;
    // Starts away from zero, so a write of 0 can be told from no write.
    std::int32_t pathObjectSelection = 7;
    std::int32_t propertiesPage = 0;
    Zelta::zeCoasterSettings propertiesSettings;
    std::int32_t lightToolMode = 0;
    Zelta::TerrainSettingsRecord brush;
    Zelta::TerrainSettingsRecord savedBrush;
    // The application's choices, which the editor spy's tool state is too.
    EditorToolState* choices = &ownChoices;
    // Backs ToolChoices until choices is pointed elsewhere; after that, changes made through
    // ToolChoices no longer arrive here.
    EditorToolState ownChoices;

private:
    void Note(std::string what) { m_Log->push_back(std::move(what)); }
    std::vector<std::string>* m_Log;
};

// Releases succeed unless a test sets the results; each is logged.
class BuilderToolsSpy : public zeISceneryBuilderTools {
public:
    explicit BuilderToolsSpy(std::vector<std::string>* log) : m_Log(log) {}

    BuilderState& GetBuilderState() override { return state; }
    void RefreshBuilderDialog() override { m_Log->push_back("builder refresh"); }
    int ReleaseMeshDescriptionObjects(std::int32_t index) override {
        m_Log->push_back("release objects " + std::to_string(index));
        return 0;
    }
    int ReleaseMeshDescriptionMesh(std::int32_t index) override {
        m_Log->push_back("release mesh " + std::to_string(index));
        // The set result applies to every call until the test changes it, unlike failItemRelease,
        // which picks out a single call.
        return releaseMeshResult;
    }
    int RecreateMeshDescriptionObjects(std::int32_t index) override {
        m_Log->push_back("recreate " + std::to_string(index));
        return 0;
    }
    // The n-th release (from 0) answers failItemRelease when it is n.
    int ReleaseSceneItemObject(Zelta::zeInstanceObjects* objects) override {
        releasedItems.push_back(objects);
        m_Log->push_back("release item");
        // The pointer was added above, so size minus one is this call's index from 0. With
        // failItemRelease at 1, the first call returns 0, the second -1 and the third 0 again. The
        // default of -1 matches no index, so no release fails.
        return static_cast<int>(releasedItems.size()) - 1 == failItemRelease ? -1 : 0;
    }

    void AddSceneryObject(std::int32_t scene) override {
        m_Log->push_back("add scenery object " + std::to_string(scene));
    }
    void PressBuilderButton(std::int32_t button) override {
        m_Log->push_back("press " + std::to_string(button));
        // The one button with an effect on the state; other numbers are only logged.
        if (button == 1035) state.m_Mode = 1;
    }
    // Logs the index held at the moment of the call, so m_MaterialIndex must be written first: set
    // to 4, it gives "apply material 4".
    void ApplySelectedMaterial() override { m_Log->push_back("apply material " + std::to_string(state.m_MaterialIndex)); }
    void SelectShape(std::int32_t shape) override { m_Log->push_back("select shape " + std::to_string(shape)); }
    void ReinitBuilderDialog() override { m_Log->push_back("builder reinit"); }
    void ApplyObjectTransforms() override { m_Log->push_back("apply transforms"); }
    // Keeps the state each transform was applied from.
    int ApplyTransform(const BuilderState& previous) override {
        m_Log->push_back("apply transform");
        // Stored by value, so later changes to the caller's state leave the entry as it was.
        transformedFrom.push_back(previous);
        return 1;
    }
    void ResetBuilderObjects() override { m_Log->push_back("builder reset"); }

    BuilderState state;
    int releaseMeshResult = 0;
    int failItemRelease = -1;
    // Borrowed pointers, in call order and with repeats kept; the spy frees none of them.
    std::vector<Zelta::zeInstanceObjects*> releasedItems;
    std::vector<BuilderState> transformedFrom;

private:
    std::vector<std::string>* m_Log;
};

}  // namespace spies

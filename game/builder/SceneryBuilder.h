#pragma once
// The scenery builder: its shapes waiting at the cursor, the commit that turns them into the parts
// of the scene's compound meshes, the operations that carry its settings to its own objects or to
// the selected parts, the clipboard, the model-file shape and the turning preview picture. It holds
// no widget: the builder dialog owns one and is its host (refreshes and the picture); colour and
// file choices go through the error sink's dialogs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/BuilderRefresh.h"
#include "game/builder/BuilderState.h"
#include "game/builder/OffscreenTarget.h"
#include "sys/os/ErrorSink.h"

namespace Zelta {
class zeICamera;
class zeIEventManager;
class zeIWorld;
struct MeshDesc;
struct MeshPart;
struct SceneRecord;
namespace Project {
class zeIProject;
}
}  // namespace Zelta

// Makes `part` a copy of `source` (of description `sourceDesc`, part index `index`) whose geometry
// levels are its own, in the part's own coordinates: a static-mesh description's mesh data holds
// its in-memory geometry centred on the part, and that centre is added back. Returns 1.
int CopyMeshPartWithGeometry(Zelta::MeshPart& part, const Zelta::MeshDesc& sourceDesc, std::int32_t index,
                             const Zelta::MeshPart& source);

// The folder of the model file last chosen, without its trailing separator; empty at start.
extern std::wstring g_LastModelFolder;
// Asks for a model file ("Open Mesh File"); true with the path, false without an open scene or
// when cancelled (nothing changes then).
bool ChooseModelFile(std::wstring& path);

class zeSceneryBuilder final : public zeISceneryBuilderTools {
public:
    // The dialog's side of the builder. Defaults do nothing.
    class Host {
    public:
        virtual ~Host() = default;
        // Re-reads every control from GetRefresh() (the dialog's InitDialog).
        virtual void InitDialog() {}
        // Writes the state's grid values (BuilderGridValues::Numbers and the type texts) into the
        // property grid.
        virtual void RefreshPropertyValues() {}
        // The preview picture: `width` x `height` A8R8G8B8 pixels, rows top-down.
        virtual void ShowPreview(const std::vector<std::uint32_t>& /*pixels*/, std::int32_t /*width*/,
                                 std::int32_t /*height*/) {}
        virtual void ShowPane() {}
        // The game's show callback, with {0, the state's mode}: the pane shown or hidden, or a
        // building mode (1 to 3) started.
        virtual void OnShow() {}
        // The application's library panes hidden (the pane's close button).
        virtual void HideLibraryPanes() {}
    };

    // Buttons of the builder dialog.
    static constexpr std::int32_t kCopyButton = 1031, kPreviewButton = 1032, kClipboardButton = 1033,
                                  kSquareButton = 1034, kCylinderButton = 1015, kConeButton = 1016,
                                  kSphereButton = 1017, kTriangleButton = 1020, kTorusButton = 1021,
                                  kColourButton = 1022, kPlaceButton = 1035, kPlaceThenEditButton = 1036,
                                  kEditPartsButton = 1037, kWorldButton = 1038;
    // Commands routed to the pane: its delete and Edit Copy; the other edit commands it takes
    // and ignores.
    static constexpr std::int32_t kPaneDelete = 22878, kEditCopy = 57634;
    static constexpr std::int32_t kIgnoredPaneCommands[] = {57600, 57601, 57603, 57635, 57637};
    // The preview picture's size.
    static constexpr std::int32_t kPreviewWidth = 194, kPreviewHeight = 170;
    static constexpr float kDegreesPerRadian = 57.2957763671875f;
    static constexpr float kGridSize = 10.0f;

    explicit zeSceneryBuilder(Host* host = nullptr);
    ~zeSceneryBuilder() override;
    zeSceneryBuilder(const zeSceneryBuilder&) = delete;
    zeSceneryBuilder& operator=(const zeSceneryBuilder&) = delete;

    void SetHost(Host* host) { m_Host = host; }

    // ---- zeISceneryBuilderTools ----
    BuilderState& GetBuilderState() override { return m_State; }
    void RefreshBuilderDialog() override { InitDialog(); }
    int ReleaseMeshDescriptionObjects(std::int32_t index) override;
    int ReleaseMeshDescriptionMesh(std::int32_t index) override;
    int RecreateMeshDescriptionObjects(std::int32_t index) override;
    int ReleaseSceneItemObject(Zelta::zeInstanceObjects* objects) override;
    void AddSceneryObject(std::int32_t scene) override;
    void PressBuilderButton(std::int32_t button) override { OnBuilderButton(button); }
    // Only the sub-object check (1023) has a state of its own.
    void SetBuilderButtonChecked(std::int32_t button, bool checked) override;
    void SelectShape(std::int32_t shape) override;
    void DeleteSelectedCompoundIfEmpty() override;
    void ReinitBuilderDialog() override { InitDialog(); }
    void ShowBuilderPane() override;
    void ClearBuilderObjects() override { ClearObjects(); }
    void ApplySelectedMaterial() override;
    void ApplyObjectTransforms() override;
    void ResetBuilderObjects() override { ResetObjects(); }
    void ForgetMeshDescription(const Zelta::MeshDesc* desc) override;

    // ---- The dialog ----
    // First run: the shape objects and the preview's resources; every run: the host's controls.
    void InitDialog();
    // The shape objects of lists 0 to 5, 7 and 8, one each; lists 6 and 9 start empty. Made once.
    int CreateShapeObjects();
    void OnBuilderButton(std::int32_t button);
    // The pane shown (the game hears of it) or hidden (whole-object mode first).
    void OnBuilderShown();
    void OnBuilderHidden();
    // The pane's show flag alone, when the pane itself tells the game.
    void NoteShown(bool shown) { m_bShown = shown; }
    bool IsShown() const { return m_bShown; }
    // A command sent to the pane: true when the pane takes it (delete, copy, the ignored edit
    // commands), which it runs only with a scene table.
    bool OnPaneCommand(std::int32_t id);
    // The pane's close button: whole-object mode, then the library panes go.
    void OnCloseButton();
    // What the last refresh showed; the sub-object check as the user or a command left it.
    const BuilderRefresh& GetRefresh() const { return m_Refresh; }
    bool IsSubObjectChecked() const { return m_SubObjectChecked; }
    // Grid item `data` changed to `number` (numeric items) or `text` (option items): the state
    // takes it within its limits, the objects follow, and the grid shows what was stored.
    // Returns 0.
    int OnPropertyChanged(std::int32_t data, std::int32_t number, const std::wstring& text);
    void RefreshPropertyValues();
    // The scenery list's entry `index` chosen (the add entry at or past the names' count).
    void OnSceneryListChanged(std::int32_t index);
    // The list's edit field typed `name`: the selected object takes its first 49 characters,
    // given back in `stored`. False, with nothing renamed, without a selected object.
    bool OnSceneryNameEdited(const std::wstring& name, std::wstring& stored);

    // ---- Commit and the builder's objects ----
    int CommitObjects() override;
    int ResetObjects();
    int ClearObjects();

    // ---- Operations ----
    int SetObjectColour(float r, float g, float b, float a);
    int PickColor();
    // After the state changed from `previous` (value and reference alike).
    int ApplyTransform(const BuilderState& previous) override;
    int ApplyPartType();
    int ReplaceSelectedPartModels();
    // A shape chosen in sub-object mode: its model goes to the selected parts of the current
    // object, and the mesh dialog re-reads the object's rebuilt mesh. Returns 1.
    int FindObjectMesh();
    int CopySelectedParts();
    // Removes the selected parts of the current compound mesh's descriptions: all but one of a
    // description, a child description whole when one part is left, never the root's last part.
    // Returns 1.
    int DeleteSelectedParts() override;

    // ---- The model-file shape and the preview ----
    int CreateFilePreview();
    int CreateImposterPreview();
    int UpdatePreview();
    // The view size the preview fits the current list's objects into, and their lowest and
    // highest point over a whole turn.
    float FitPreview(float& minY, float& maxY);
    // The F7 key's state for the next preview (the save of each picture); the editor sets it.
    void SetSaveKeyDown(bool down) { m_SaveKeyDown = down; }
    // The last picture, rows top-down.
    const std::vector<std::uint32_t>& GetPreviewPixels() const { return m_PreviewPixels; }
    float GetPreviewStep() const { return m_PreviewStep; }
    Zelta::zeICamera* GetPreviewCamera() const { return m_PreviewCamera; }

private:
    Zelta::SceneRecord* Scene() const;
    void CallOnShow();
    void PushTransforms();
    void ReleaseClipboard();
    void LoadListIntoState(std::int32_t list);
    // Only the current list's objects, preview and world, show, and only while placing.
    void ShowCurrentList();
    void ReleasePreviewResources();
    // Records whose colour followed the part forget it.
    void ForgetMeshPart(const Zelta::MeshPart* part);

    Host* m_Host = nullptr;
    BuilderState m_State;
    bool m_Initialised = false;
    bool m_ShapesMade = false;
    bool m_SaveKeyDown = false;
    bool m_bShown = false;
    bool m_SubObjectChecked = false;
    BuilderRefresh m_Refresh;
    std::int32_t m_ClipboardCounter = 0;  // names clipboard meshes uniquely
    // The preview's device objects, made once; null when they could not be made.
    zeOffscreenTarget m_PreviewTarget;
    Zelta::zeICamera* m_PreviewCamera = nullptr;
    float m_PreviewStep = 0.0f;
    std::vector<std::uint32_t> m_PreviewPixels;
};

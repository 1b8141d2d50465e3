#pragma once
// The scenery builder pane's dialog: the scene's scenery objects in a list ending in
// "<Add Scenery>", the shape and command buttons, the sub-object check, the turning preview
// picture (button 1032) and the property grid of the builder's values. It holds the game-side
// builder (zeSceneryBuilder) and is its host: every control is read back from the builder's state
// on each InitDialog, and every click goes to the builder's own handlers.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/BaseDlg.h"
#include "editor/tools/SceneryBuilderGrid.h"
#include "game/builder/SceneryBuilder.h"

class CAddEntryCombo;
class CImageButton;
class PropertyGridAdapter;
class wxBitmapButton;
class wxPropertyGrid;

class CMeshBuilderDlg : public CBaseDlg {
public:
    // Control ids.
    static constexpr int kSceneryList = 1030, kSubObjectCheck = 1023;
    // Commands routed to the pane: its delete (the pane toolbar's first id) and Edit Copy.
    static constexpr int kPaneDelete = zeSceneryBuilder::kPaneDelete, kEditCopy = zeSceneryBuilder::kEditCopy;

    CMeshBuilderDlg(wxWindow* parent, wxWindowID id);
    ~CMeshBuilderDlg() override;

    // The base's one-time set-up; with a scene table the builder's objects and preview on the
    // first run, then the controls from the state. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    // Null once released.
    zeSceneryBuilder* GetBuilder() const { return m_Builder.get(); }
    // Frees the builder and its device objects: before the device goes.
    void ReleaseBuilder();

    // A click on one of the builder's buttons as the control sends it (1023 after it toggled).
    void OnBuilderButton(int id);
    // The list's choice of entry `index` (the add entry past the names).
    void OnSceneryListChanged(int index);
    // The list's edit field renamed the selected entry.
    void OnSceneryNameEdited(int index, const std::wstring& name);
    // One idle pass of the preview picture, while the pane is shown.
    void UpdatePreview();

    // The frame's hiding of the library panes, for the pane's close button.
    std::function<void()> m_OnHideLibraryPanes;

    CAddEntryCombo* GetSceneryList() const { return m_SceneryList; }
    wxBitmapButton* GetPreviewButton() const { return m_PreviewButton; }
    wxPropertyGrid* GetGrid() const { return m_Grid; }
    PropertyGridAdapter* GetGridAdapter() const { return m_GridAdapter.get(); }
    // The picture the preview button shows.
    const wxBitmap& GetPreviewBitmap() const { return m_PreviewBitmap; }
    CImageButton* GetButton(int id) const;
    bool IsFirstInitDone() const { return m_bFirstInit != 0; }

private:
    class BuilderHost;

    void CreateControls();
    void RefreshControls();
    void RefreshPropertyValues();
    void ShowPreview(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height);
    void OnButton(wxCommandEvent& event);

    std::unique_ptr<BuilderHost> m_Host;
    std::unique_ptr<zeSceneryBuilder> m_Builder;
    std::uint8_t m_bFirstInit = 0;
    std::uint8_t m_bControlsMade = 0;
    CAddEntryCombo* m_SceneryList = nullptr;
    wxBitmapButton* m_PreviewButton = nullptr;
    wxBitmap m_PreviewBitmap;
    std::vector<CImageButton*> m_Buttons;
    wxPropertyGrid* m_Grid = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_GridAdapter;
    SceneryBuilderGrid m_GridLogic;
};

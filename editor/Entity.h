#pragma once
// A library pane: the system library's palette, and one palette for the custom folder and each
// of its sub-folders, chosen from a drop-down list. Its toolbar switches between the system and
// the custom palettes; the environment and light libraries' toolbars also show or hide their
// properties pane. The tree library pane has neither toolbar nor custom palettes. The Train
// Library's pane has a third page, the pre-built tracks, behind a button of its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "engine/project/TrainFile.h"
#include "game/bridge/EditorCallback.h"

class CEntityDlg;
class CPrebuiltTracksDlg;
class wxChoice;
class wxToolBar;

class CEntity : public wxPanel {
public:
    // The toolbar resource names the pane's commands: 2823 most libraries, 2817 the environment
    // library (with "Set Environment Properties"), 2824 the light library (with "Set Light
    // Properties"), 0 no toolbar. toggle: what those two commands do (the frame shows or hides
    // the pane); called with the command.
    CEntity(wxWindow* parent, wxWindowID id, std::int32_t toolbarResource, std::int32_t bitmapResource,
            std::function<void(int command)> toggle = {});

    CEntityDlg& GetMainDialog() { return *m_Main; }
    // A custom palette for a folder, named by the folder's last path component, added to the list.
    CEntityDlg& AddCustomDialog(const std::wstring& name, std::int32_t kind);
    const std::vector<CEntityDlg*>& GetCustomDialogs() const { return m_Custom; }
    wxChoice* GetLibraryList() const { return m_List; }
    std::int32_t GetToolbarResource() const { return m_ToolbarResource; }
    std::int32_t GetBitmapResource() const { return m_BitmapResource; }

    // Hand a file list and its click callback to the main palette, or to custom palette `index`
    // (0 for the custom folder, then its sub-folders depth first); the custom ones do nothing and
    // return 0 when there is no such palette. Otherwise the palette's result.
    int SetLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback);
    int SetCustomLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback, int index);
    // The same for plain pictures and captions.
    int SetLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                        const EditorCallback& callback);
    int SetCustomLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                              const EditorCallback& callback, int index);

    // The pre-built tracks page and its toolbar button, made by the first call.
    CPrebuiltTracksDlg& AddTrackPage();
    CPrebuiltTracksDlg* GetTrackPage() const { return m_Tracks; }
    static constexpr int kTrackPageCommand = 42966;

    // The initialisers of the main palette, then of each custom palette. Returns 1.
    int RefreshDialogs();
    // The toolbar's commands: the system palette with the short toolbar, or the custom palette
    // chosen in the list with the toolbar that holds the list.
    void ShowSystemLibraries();
    void ShowCustomLibraries();
    void ShowSelectedCustomLibrary();
    void ShowTrackPage();
    // The commands of the pane's toolbar, and whether its palettes are shown.
    int SystemCommand() const;
    int CustomCommand() const;
    bool IsCustomShown() const { return m_CustomShown; }
    bool IsTrackPageShown() const { return m_TrackPageShown; }

private:
    wxToolBar* MakeToolbar(bool withList);
    void Place();
    void OnSize(wxSizeEvent& event);
    void OnTool(wxCommandEvent& event);

    std::int32_t m_ToolbarResource;
    std::int32_t m_BitmapResource;
    std::function<void(int)> m_Toggle;
    CEntityDlg* m_Main = nullptr;
    std::vector<CEntityDlg*> m_Custom;
    CPrebuiltTracksDlg* m_Tracks = nullptr;
    wxToolBar* m_ListToolbar = nullptr;  // with the drop-down list: shown with the custom palettes
    wxToolBar* m_ShortToolbar = nullptr;
    wxChoice* m_List = nullptr;
    bool m_CustomShown = false;
    bool m_TrackPageShown = false;
};

#pragma once
// A library palette: the items of one library folder, each a picture from its file's header
// preview with the item's name and description beside it. A library pane holds one for its system
// folder and one for each custom folder and sub-folder. A click hands the game the clicked item.
// Once a scene is open the palette shows its background picture at its top left on white.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/BaseDlg.h"
#include "engine/project/TrainFile.h"
#include "game/bridge/EditorCallback.h"

class wxDC;
class wxUpdateUIEvent;

class CEntityDlg : public CBaseDlg {
public:
    // The compiled-in picture (type "Bitmaps") the palette shows behind its items.
    static constexpr int kBackgroundBitmap = 428;

    // kind: the library kind (3 trains, 10 most libraries, 11 build sets, 12 parks, 0 the tree
    // library); subLibrary: the custom folder's last path component, empty for the main palette.
    CEntityDlg(wxWindow* parent, wxWindowID id, std::int32_t kind, std::wstring subLibrary);

    // What a click calls, with a zeLibraryRequest.
    EditorCallback m_ThumbnailClick;

    std::int32_t GetKind() const { return m_Kind; }
    void SetKind(std::int32_t kind) { m_Kind = kind; }
    const std::wstring& GetSubLibraryName() const { return m_SubLibrary; }
    std::vector<Zelta::zeTrainFile>* GetLibraryFiles() const { return m_Files; }

    // Keeps the callback and the list, appends a thumbnail per readable file from its header,
    // names the items and builds the palette with captions. Returns 1.
    int SetLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback);
    // The same for plain pictures and captions, as many as both lists hold.
    int SetLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                        const EditorCallback& callback);

    // The first call builds the palette; every call while a scene is open loads the background
    // picture (once) and repaints.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // White, with the background picture (when loaded) at the top left.
    virtual void PaintBackground(wxDC& dc);
    const wxBitmap& GetBackgroundPicture() const { return m_Background; }
    wxSize GetBackgroundSize() const { return {m_BackgroundWidth, m_BackgroundHeight}; }
    // A library palette's list is its grid.
    void BuildThumbnailList(bool withCaptions) override { BuildThumbnailGrid(withCaptions); }

protected:
    void OnThumbnailClick(int position) override;

private:
    void OnPaint(wxPaintEvent& event);
    // A command is enabled exactly while the palette's control of that identifier is.
    void OnUpdateCommand(wxUpdateUIEvent& event);

    std::uint8_t m_BackgroundLoaded = 0;
    wxBitmap m_Background;
    int m_BackgroundWidth = 0;
    int m_BackgroundHeight = 0;
    std::int32_t m_Kind;
    std::vector<Zelta::zeTrainFile>* m_Files = nullptr;
    // The item a thumbnail stands for, by thumbnail position.
    std::vector<int> m_ItemOfThumbnail;
    std::wstring m_SubLibrary;
};

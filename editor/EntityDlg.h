#pragma once
// A library palette: the items of one library folder, each a picture from its file's header
// preview with the item's name and description beside it. A library pane holds one for its system
// folder and one for each custom folder and sub-folder. A click hands the game the clicked item.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/BaseDlg.h"
#include "engine/project/TrainFile.h"
#include "game/EditorCallback.h"

class CEntityDlg : public CBaseDlg {
public:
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

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // A library palette's list is its grid.
    void BuildThumbnailList(bool withCaptions) override { BuildThumbnailGrid(withCaptions); }

protected:
    void OnThumbnailClick(int position) override;

private:
    std::int32_t m_Kind;
    std::vector<Zelta::zeTrainFile>* m_Files = nullptr;
    // The item a thumbnail stands for, by thumbnail position.
    std::vector<int> m_ItemOfThumbnail;
    std::wstring m_SubLibrary;
};

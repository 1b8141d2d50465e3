#include "editor/EntityDlg.h"

#include "editor/LibraryContents.h"

CEntityDlg::CEntityDlg(wxWindow* parent, wxWindowID id, std::int32_t kind, std::wstring subLibrary)
    : CBaseDlg(parent, id), m_Kind(kind), m_SubLibrary(std::move(subLibrary)) {
    SetBackgroundColour(*wxWHITE);
}

int CEntityDlg::SetLibraryFiles(std::vector<Zelta::zeTrainFile>* files, const EditorCallback& callback) {
    m_ThumbnailClick = callback;
    m_Files = files;
    // The game binds each palette once; what it appends stays.
    if (files) {
        const std::vector<int> items = AppendLibraryThumbnails(*files, Thumbnails());
        m_ItemOfThumbnail.insert(m_ItemOfThumbnail.end(), items.begin(), items.end());
    }
    BuildThumbnailGrid(true);
    return 1;
}

int CEntityDlg::SetLibraryItems(const std::vector<std::wstring>& imagePaths, const std::vector<std::wstring>& captions,
                                const EditorCallback& callback) {
    m_ThumbnailClick = callback;
    for (std::size_t i = 0; i < imagePaths.size() && i < captions.size(); ++i) {
        m_ItemOfThumbnail.push_back(static_cast<int>(i));
        Thumbnails().emplace_back(captions[i], imagePaths[i]);
    }
    BuildThumbnailGrid(true);
    return 1;
}

long CEntityDlg::InitDialog(std::uintptr_t, std::intptr_t) {
    if (!m_Initialised) {
        TransferDataToWindow();
        BuildThumbnailList(false);
        m_Initialised = 1;
    }
    Refresh();
    return 1;
}

void CEntityDlg::OnThumbnailClick(int position) {
    const int item =
        static_cast<std::size_t>(position) < m_ItemOfThumbnail.size() ? m_ItemOfThumbnail[position] : position;
    zeLibraryRequest request = LibraryClickRequest(m_Kind, item, m_Files);
    m_ThumbnailClick(reinterpret_cast<std::intptr_t>(&request));
}

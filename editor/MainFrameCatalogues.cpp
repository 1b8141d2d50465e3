// The frame's catalogue palettes: the station, path and terrain palettes and the Tree Library
// pane, filled by the game once it has read each catalogue; and putting the cursor on the view.
#include "editor/BaseDlg.h"
#include "editor/Entity.h"
#include "editor/MainFrame.h"
#include "editor/PaletteDlg.h"
#include "editor/ZeltaDesignerView.h"

void CMainFrame::SetCatalogueItems(CataloguePalette palette, const std::vector<std::wstring>& imagePaths,
                                   const std::vector<std::wstring>& captions, const EditorCallback& onClick) {
    if (palette == CataloguePalette::Vegetation) {
        if (!m_TreeLibraryPanes.empty() && m_TreeLibraryPanes.front().pane)
            m_TreeLibraryPanes.front().pane->SetLibraryItems(imagePaths, captions, onClick);
        return;
    }
    const wchar_t* caption = palette == CataloguePalette::Stations ? L"Station"
                             : palette == CataloguePalette::Paths  ? L"Path Library"
                                                                   : L"Maps";
    auto* dialog = dynamic_cast<CPaletteDlg*>(GetToolDialog(caption));
    if (!dialog) return;
    // The catalogue's items take the place of what the palette showed.
    dialog->Thumbnails().clear();
    dialog->SetLibraryItems(captions, imagePaths, onClick);
}

void CMainFrame::PutCursorInView(float x, float y) {
    if (!m_View) return;
    const wxSize size = m_View->GetClientSize();
    m_View->WarpPointer(static_cast<int>(size.x * x), static_cast<int>(size.y * y));
}

// The main frame's services to a new scene that the texture, material editor and environment
// panes carry out.
#include "editor/MainFrame.h"
#include "editor/tools/EnvironmentDlg.h"
#include "editor/tools/MaterialEditorDlg.h"
#include "editor/tools/TextureDlg.h"
#include "editor/tools/TextureLibraryPresenter.h"

// The textures are added whether or not the Material Editor dialog exists. The materials go
// through that dialog's presenter, so when the lookup gives null or a dialog of another type, the
// cast yields null and they are skipped.
void CMainFrame::AddDefaultTexturesAndMaterials() {
    TextureLibraryPresenter::AddDefaultTextures();
    if (auto* materials = dynamic_cast<CMaterialEditorDlg*>(GetToolDialog(L"Material Editor")))
        materials->Presenter().AddDefaultMaterials();
}

void CMainFrame::ResetPreviewMaterials() {
    if (auto* materials = dynamic_cast<CMaterialEditorDlg*>(GetToolDialog(L"Material Editor")))
        materials->Presenter().ResetPreviewMaterials();
}

void CMainFrame::SyncSkyTextures() {
    if (auto* environment = dynamic_cast<CEnvironmentDlg*>(GetToolDialog(L"Environment")))
        environment->Presenter().SyncSkyTextures();
}

void CMainFrame::LoadTextureThumbnails() { TextureLibraryPresenter::LoadSceneThumbnails(0); }

// Goes to the dialog's preview, not to its presenter as the other material calls do; without the
// dialog nothing happens.
void CMainFrame::ReleaseScenePreviews() {
    if (auto* materials = dynamic_cast<CMaterialEditorDlg*>(GetToolDialog(L"Material Editor")))
        materials->Preview().OnSceneClosing();
}

#pragma once
// The texture pane's dialog: the scene's textures in list 1213 (ending in "<Add Texture>"), the
// current texture's thumbnail, "Animated Texture" and "Delete". Thin over TextureLibraryPresenter.
#include "editor/BaseDlg.h"
#include "editor/tools/EngineMaterialTools.h"
#include "editor/tools/TextureLibraryPresenter.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticBitmap;

class CTextureDlg : public CBaseDlg {
public:
    static constexpr int kTextureList = 1213, kThumbnail = 1214, kAnimated = 1222, kDelete = 2076;

    CTextureDlg(wxWindow* parent, wxWindowID id);

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    TextureLibraryPresenter& Presenter() { return m_Presenter; }
    wxChoice* GetTextureList() const { return m_List; }
    wxCheckBox* GetAnimated() const { return m_Animated; }
    wxStaticBitmap* GetThumbnail() const { return m_Thumbnail; }

private:
    void CreateControls();
    void ShowView();

    EngineMaterialTools m_Engine;
    TextureLibraryPresenter m_Presenter{m_Engine};
    std::uint8_t m_bControlsMade = 0;
    wxChoice* m_List = nullptr;
    wxStaticBitmap* m_Thumbnail = nullptr;
    wxCheckBox* m_Animated = nullptr;
    wxButton* m_Delete = nullptr;
};

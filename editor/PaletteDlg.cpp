/*
 * Fills the thumbnail palettes and turns a click on a button into a call of the game's handler.
 * Items come from the fixed track and support contents or from SetLibraryItems, which also stores
 * the handler; BuildThumbnailList then makes the buttons, and ClickThumbnail passes the item
 * number on in the form the palette's kind calls for. Two kinds also paint a tiled picture that
 * moves with the scroll position, loaded by InitDialog once the scene table is set.
 * CreateToolDialog maps a dialog class name to one of these palettes or to another tool dialog.
 */
#include "editor/PaletteDlg.h"

#include <wx/dcbuffer.h>

#include "editor/scenery/MeshBuilderDlg.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/tools/AnimationDlg.h"
#include "editor/tools/AudioDlg.h"
#include "editor/tools/EnvironmentDlg.h"
#include "editor/tools/JointDlg.h"
#include "editor/tools/LightDlg.h"
#include "editor/tools/MaterialEditorDlg.h"
#include "editor/tools/NodeDlg.h"
#include "editor/tools/PaletteContents.h"
#include "editor/tools/ParticleEmitterDlg.h"
#include "editor/tools/PathObjDlg.h"
#include "editor/tools/PathPropDlg.h"
#include "editor/tools/MotionDlg.h"
#include "editor/tools/PivotDlg.h"
#include "editor/tools/TerrainPropDlg.h"
#include "editor/tools/TerrainTextureDlg.h"
#include "editor/tools/TerrainToolDlg.h"
#include "editor/tools/TextureDlg.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/WaterDlg.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorArguments.h"

CPaletteDlg::CPaletteDlg(wxWindow* parent, wxWindowID id, Kind kind) : CBaseDlg(parent, id), m_Kind(kind) {
    if (!HasTiledBackground()) return;
    // wxAutoBufferedPaintDC in OnPaint requires this style, which leaves the whole background to
    // the paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPaletteDlg::OnPaint, this);
    // The background follows the scroll position: every scroll repaints the whole palette.
    for (const wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
            event.Skip();
            // The refresh is queued because the skipped event is handled only after this function
            // returns; painting at once could still use the old offset. The phase depends on the
            // vertical offset alone, so horizontal scrolling needs no repaint.
            if (event.GetOrientation() == wxVERTICAL) CallAfter([this] { Refresh(); });
        });
}

// The handler takes one integer, which is either the item number or the address of a record
// holding it: item 3 reaches a Track handler as 3, and a Ride handler as a pointer to a record
// whose index is 3.
std::int32_t CPaletteDlg::ClickThumbnail(int position) {
    if (m_Kind == Kind::Terrain && !Zelta::g_SceneTable) return 1;
    if (m_Kind != Kind::Terrain && m_Kind != Kind::Ride) return m_ThumbnailClick(position);
    // The record lives for the call only, as the handler expects.
    TerrainPaletteRecord record;
    record.index = position;
    const std::int32_t result = m_ThumbnailClick(reinterpret_cast<std::intptr_t>(&record));
    // Runs after the handler has returned, so it sees what the handler has set. A Ride click
    // passes a record too but has no such step.
    if (m_Kind == Kind::Terrain && m_AfterClick) m_AfterClick();
    return result;
}

void CPaletteDlg::OnThumbnailClick(int position) { ClickThumbnail(position); }

int CPaletteDlg::SetLibraryItems(const std::vector<std::wstring>& captions, const std::vector<std::wstring>& imagePaths,
                                 const EditorCallback& callback) {
    m_ThumbnailClick = callback;
    // Stops at the shorter list, so three captions and two pictures add two items, after those the
    // palette already holds.
    for (std::size_t i = 0; i < imagePaths.size() && i < captions.size(); ++i)
        Thumbnails().emplace_back(captions[i], imagePaths[i]);
    BuildThumbnailList(true);
    // Built in one row, the items wait for the next resize to stand where the palette's size puts
    // them: on a palette already shown, the later ones would lie past its edge until then.
    if (IsShownOnScreen()) LayoutThumbnails(GetClientSize().x, GetClientSize().y);
    return 1;
}

void CPaletteDlg::BuildThumbnailList(bool withCaptions) {
    const std::vector<PaletteEntry>* contents = m_Kind == Kind::Track     ? &TrackPaletteContents()
                                                : m_Kind == Kind::Support ? &SupportPaletteContents()
                                                                          : nullptr;
    // The fixed pieces have to be in the list before the buttons are built from it.
    if (contents)
        for (const PaletteEntry& entry : *contents) Thumbnails().emplace_back(entry.caption, entry.imagePath);
    if (HasTiledBackground())
        BuildThumbnailGrid(withCaptions);
    else
        CBaseDlg::BuildThumbnailList(withCaptions);
}

long CPaletteDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    // Without a scene the picture's flag stays 0, so a later call can still load it.
    if (!HasTiledBackground() || !Zelta::g_SceneTable) return 1;
    if (!m_BackgroundLoaded) {
        m_Background = ResourcePictureBitmap(kBackgroundBitmap);
        // Set whether or not the load gave a usable bitmap: loading is tried once, and OnPaint
        // skips the tiles if the bitmap is not valid.
        m_BackgroundLoaded = 1;
    }
    g_bRefreshingDialogs = 0;
    Refresh();
    return 1;
}

int CPaletteDlg::GetBackgroundPhase() const { return BackgroundPhase(static_cast<int>(Palette().ScrollOffset())); }

void CPaletteDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_Background.IsOk()) return;
    const wxSize client = GetClientSize();
    const int width = m_Background.GetWidth(), height = m_Background.GetHeight();
    const int phase = GetBackgroundPhase();
    // The extra 128 pixels fill the strip that the upward shift leaves at the bottom. With a
    // client height of 300, a picture 128 high and a phase of 100, the rows at 0, 128 and 256 end
    // at 284; the row at 384 is drawn from 284 and covers the rest.
    for (int y = 0; y < client.y + 128; y += height)
        for (int x = 0; x < client.x; x += width) dc.DrawBitmap(m_Background, x, y - phase);
}

// Names are compared exactly, so a misspelt class quietly gets the plain dialog of the last line.
// The name must not come from a null pointer, which a string_view cannot be built from; the Object
// View, Library and Properties rows of ToolPanes have a null dialog class and need a check first.
CBaseDlg* CreateToolDialog(wxWindow* parent, wxWindowID id, std::string_view dialogClass) {
    using Kind = CPaletteDlg::Kind;
    if (dialogClass == "CTrackDlg") return new CPaletteDlg(parent, id, Kind::Track);
    if (dialogClass == "CSupportDlg") return new CPaletteDlg(parent, id, Kind::Support);
    if (dialogClass == "CStationDlg" || dialogClass == "CTrainDlg") return new CPaletteDlg(parent, id, Kind::Plain);
    if (dialogClass == "CRideDlg") return new CPaletteDlg(parent, id, Kind::Ride);
    if (dialogClass == "CPathDlg") return new CPaletteDlg(parent, id, Kind::Path);
    if (dialogClass == "CTerrainDlg") return new CPaletteDlg(parent, id, Kind::Terrain);
    if (dialogClass == "CMeshBuilderDlg") return new CMeshBuilderDlg(parent, id);
    if (dialogClass == "CMeshDlg") return new CMeshDlg(parent, id);
    if (dialogClass == "CParticleDlg_Emitter") return new CParticleDlg_Emitter(parent, id);
    if (dialogClass == "CLightDlg") return new CLightDlg(parent, id);
    if (dialogClass == "CAudioDlg") return new CAudioDlg(parent, id);
    if (dialogClass == "CTextureDlg") return new CTextureDlg(parent, id);
    if (dialogClass == "CMaterialEditorDlg") return new CMaterialEditorDlg(parent, id);
    if (dialogClass == "CEnvironmentDlg") return new CEnvironmentDlg(parent, id);
    if (dialogClass == "CNodeDlg") return new CNodeDlg(parent, id);
    if (dialogClass == "CPathPropDlg") return new CPathPropDlg(parent, id);
    if (dialogClass == "CPathObjDlg") return new CPathObjDlg(parent, id);
    if (dialogClass == "CWaterDlg") return new CWaterDlg(parent, id);
    if (dialogClass == "CTerrainPropDlg") return new CTerrainPropDlg(parent, id);
    if (dialogClass == "CTerrainToolDlg") return new CTerrainToolDlg(parent, id);
    if (dialogClass == "CTerrainTexturePropertiesDlg") return new CTerrainTexturePropertiesDlg(parent, id);
    if (dialogClass == "CAnimationDlg") return new CAnimationDlg(parent, id);
    if (dialogClass == "CJointDlg") return new CJointDlg(parent, id);
    if (dialogClass == "CPivotDlg") return new CPivotDlg(parent, id);
    if (dialogClass == "CMotionDlg") return new CMotionDlg(parent, id);
    return new CBaseDlg(parent, id);
}

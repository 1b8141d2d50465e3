/*
 * Lets the game reach the editor's panes and tool dialogs. BindHolders hands out the addresses of
 * callback slots, which live in those windows, in this object, in two globals or in the
 * application's callbacks. The pane methods look their window up on each call and forward a
 * refresh, a value or a query to it; where the window is absent they do nothing, report failure or
 * use a member kept here. The last methods release engine objects of the current scene's mesh
 * descriptions and items.
 */
#include "editor/EditorTools.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include "editor/ApplicationCallbacks.h"
#include "editor/BaseDlg.h"
#include "editor/GamePane.h"
#include "editor/PaneHost.h"
#include "editor/PaletteDlg.h"
#include "editor/Properties.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/tools/LightDlg.h"
#include "editor/tools/NodeDlg.h"
#include "editor/tools/PathObjDlg.h"
#include "editor/tools/PathPropDlg.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/ThemeScenery.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "sys/os/Resources.h"

namespace {

// A dynamic_cast of a null pointer gives null, so a missing dialog and one of another class look
// the same: the helper returns null and the caller takes its fallback.
CLightDlg* LightDialog(const IPaneHost& frame) { return dynamic_cast<CLightDlg*>(frame.GetToolDialog(L"Light")); }
CNodeDlg* NodeDialogOf(const IPaneHost& frame) { return dynamic_cast<CNodeDlg*>(frame.GetToolDialog(L"Node")); }
CPathPropDlg* PathPropertiesDialog(const IPaneHost& frame) {
    return dynamic_cast<CPathPropDlg*>(frame.GetToolDialog(L"Path Properties"));
}
CPathObjDlg* PathObjectsDialog(const IPaneHost& frame) {
    return dynamic_cast<CPathObjDlg*>(frame.GetToolDialog(L"Path Objects"));
}

}  // namespace

EditorCallback g_SceneItemRemovedCallback;
EditorCallback g_LightShownCallback;

// Stores raw addresses, not copies: a slot filled later through `h` is the very member inside the
// window. The addresses hold only while this object, the frame's windows and `app` exist, so bind
// again after one of them is replaced.
void CEditorTools::BindHolders(EditorCallbackHolders& h, ApplicationCallbacks* app) {
    // Clears the bindings of an earlier call; an entry whose pane is not found below would
    // otherwise keep an address into a window that may be gone.
    h = {};
    auto pane = [this](const wchar_t* caption) { return dynamic_cast<CGamePane*>(m_Frame.FindPaneByCaption(caption)); };
    auto palette = [this](const wchar_t* caption) {
        return dynamic_cast<CPaletteDlg*>(m_Frame.GetToolDialog(caption));
    };

    if (CMeshDlg* mesh = m_Frame.GetMeshDialog()) {
        h.meshItemDeleted = &mesh->m_OnMeshItemDeleted;
        h.meshSceneItemDeleted = &mesh->m_OnSceneItemDeleted;
    } else {
        h.meshItemDeleted = &m_Dialogs.meshItemDeleted;
        h.meshSceneItemDeleted = &m_Dialogs.meshSceneItemDeleted;
    }
    h.sceneItemRemoved = &g_SceneItemRemovedCallback;
    h.lightShownGlobal = &g_LightShownCallback;
    if (CPaletteDlg* track = palette(L"Track")) h.trackThumbnailClick = &track->m_ThumbnailClick;
    if (CPaletteDlg* support = palette(L"Support")) h.supportThumbnailClick = &support->m_ThumbnailClick;
    if (CPaletteDlg* maps = palette(L"Maps")) h.terrainThumbnailClick = &maps->m_ThumbnailClick;
    if (CGamePane* track = pane(L"Track")) {
        h.trackPaneFocus = &track->m_OnFocus;
        h.trackPaneFocusEnabled = &track->m_bOnFocus;
    }
    if (CGamePane* support = pane(L"Support")) {
        h.supportPaneFocus = &support->m_OnFocus;
        h.supportPaneFocusEnabled = &support->m_bOnFocus;
    }
    if (CGamePane* node = pane(L"Node")) h.nodePaneCommand = &node->m_OnCommand;
    // The node and path dialogs show and edit the records kept here and in the frame.
    if (CNodeDlg* node = NodeDialogOf(m_Frame)) {
        node->SetValues(m_NodeDialog);
        h.nodeDialogCommand = &node->m_OnCommand;
    } else {
        h.nodeDialogCommand = &m_Dialogs.nodeCommand;
    }
    if (CGamePane* properties = pane(L"Properties")) h.propertyChanged = &properties->m_OnPropertyChanged;
    h.environmentChanged = &m_Dialogs.environmentChange;
    // The builder reports hiding too, after leaving its building mode; the light pane only its
    // showing.
    if (CGamePane* builder = pane(L"Scenery Builder")) {
        h.sceneryBuilderShown = &builder->m_OnShow;
        builder->m_ShowMode = &m_Frame.GetBuilderState().m_Mode;
        builder->m_ReportHiding = true;
    }
    // The fallback slot goes in first and is replaced below if the dialog exists, so this entry is
    // bound either way; the path object entry works alike.
    h.pathPropertyChanged = &m_Dialogs.pathPropertyChange;
    if (CPathPropDlg* properties = PathPropertiesDialog(m_Frame)) {
        properties->SetSettings(*m_Frame.GetPathSettings());
        h.pathPropertyChanged = &properties->m_OnChange;
    }
    h.pathObjectChanged = &m_Dialogs.pathObjectChange;
    if (CPathObjDlg* objects = PathObjectsDialog(m_Frame)) {
        objects->Connect(*m_Frame.GetPathSettings(), m_PathDialogEnabled, m_PathObjectSelection);
        objects->Presenter().hideLibraryPanes = [this] { m_Frame.ShowPathObjectPanes(false); };
        objects->Presenter().showCategory = [this](std::int32_t category) { m_Frame.ShowPathObjectCategory(category); };
        h.pathObjectChanged = &objects->m_OnChange;
    }
    // The dialog wins over a plain pane. Only in the pane case is m_LightToolMode wired up, and
    // that is the value GetLightToolMode returns when there is no dialog.
    if (CLightDlg* light = LightDialog(m_Frame)) {
        h.lightPaneShown = &light->m_OnShow;
    } else if (CGamePane* lightPane = pane(L"Light")) {
        h.lightPaneShown = &lightPane->m_OnShow;
        lightPane->m_ShowMode = &m_LightToolMode;
    }
    if (app) {
        h.editorCommand = &app->m_EditorCommand;
        h.setTransformMode = &app->m_SetTransformMode;
        h.setTerrainBinding = &app->m_SetTerrainBinding;
        h.boltSelection = &app->m_BoltSelection;
        h.setBoltAll = &app->m_SetBoltAll;
        h.setRideCamera = &app->m_SetRideCamera;
        h.openProject = &app->m_OpenProject;
        h.saveProject = &app->m_SaveProject;
        h.exportScenery = &app->m_ExportScenery;
        h.exportStation = &app->m_ExportStation;
        h.exportTrain = &app->m_ExportTrain;
        h.exportMaterial = &app->m_ExportMaterial;
        h.exportEnvironment = &app->m_ExportEnvironment;
        h.checkCoasterSelected = &app->m_CheckCoasterSelected;
        h.loadTrain = &app->m_LoadTrain;
        h.loadScenery = &app->m_LoadScenery;
        h.reserved = &app->m_Reserved;
        h.resetScene = &app->m_ResetScene;
        h.pathCommand = &app->m_PathCommand;
        h.clearImportSelection = &app->m_ClearImportSelection;
        h.addImportSelection = &app->m_AddImportSelection;
    }
}

void CEditorTools::RefreshDialog(const std::wstring& caption) {
    if (CBaseDlg* dialog = m_Frame.GetToolDialog(caption)) dialog->InitDialog(0, 0);
}

void CEditorTools::RefreshNodeDialog() { RefreshDialog(L"Node"); }
void CEditorTools::RefreshNodeBlocks() { RefreshDialog(L"Node"); }
Zelta::zePathSettings& CEditorTools::PathDialogSettings() { return *m_Frame.GetPathSettings(); }
void CEditorTools::RefreshPathDialog() { RefreshDialog(L"Path Library"); }
void CEditorTools::RefreshPathPropertiesDialog() { RefreshDialog(L"Path Properties"); }
void CEditorTools::RefreshPathObjectDialog() { RefreshDialog(L"Path Objects"); }

void CEditorTools::SelectPathObjectPreset(std::int32_t toolKind, const std::wstring& name) {
    if (CPathObjDlg* objects = PathObjectsDialog(m_Frame)) objects->SelectPreset(toolKind, name);
}

void CEditorTools::SetPathObjectName(const std::wstring& name) {
    if (CPathObjDlg* objects = PathObjectsDialog(m_Frame)) objects->SetSelectedName(name);
}

// Without the dialog the base class decides. With it, false means that ParseField refused the text
// or there is no scene table, and nothing has been changed by then.
bool CEditorTools::EnterPathWidth(const std::wstring& text) {
    CPathPropDlg* properties = PathPropertiesDialog(m_Frame);
    if (!properties) return zeIToolWindows::EnterPathWidth(text);
    // Checked as the road edit checks a typed width: limited to 1 to 200, then the rebuild.
    double width = 0;
    if (!ParseField(text, width) || !Zelta::g_SceneTable) return false;
    // The parsed width serves only as the check above; the presenter receives the text itself.
    // InitDialog follows so that the dialog is set up after the change, not before it.
    properties->Presenter().OnEditText(PathPropertiesPresenter::Part::Road, text);
    properties->InitDialog(0, 0);
    return true;
}

// True says that the dialog was there to take the request, not that an entry was deleted: nothing
// is read back from DeleteSelectedEntry.
bool CEditorTools::DeleteSelectedPathObjectEntry() {
    CPathObjDlg* objects = PathObjectsDialog(m_Frame);
    if (!objects) return false;
    objects->DeleteSelectedEntry();
    return true;
}

void CEditorTools::SetNodePosition(float x, float y, float z) {
    if (CNodeDlg* node = NodeDialogOf(m_Frame)) node->SetPropertyValues(x, y, z);
}
void CEditorTools::RefreshLightDialog() { RefreshDialog(L"Light"); }

std::int32_t CEditorTools::GetLightToolMode() {
    if (CLightDlg* light = LightDialog(m_Frame)) return light->Presenter().m_State.m_ToolMode;
    return m_LightToolMode;
}

void CEditorTools::ResetLightMarkers() {
    if (CLightDlg* light = LightDialog(m_Frame)) light->Presenter().ResetLightMarkers();
}

LightToolState* CEditorTools::GetLightTool() {
    CLightDlg* light = LightDialog(m_Frame);
    return light ? &light->Presenter().m_State : nullptr;
}
void CEditorTools::RefreshMotionDialog() { RefreshDialog(L"Animation Editor"); }
void CEditorTools::RefreshPivotDialog() { RefreshDialog(L"Modify Pivot Point"); }

std::int32_t CEditorTools::GetPropertiesPage() {
    if (const CProperties* pane = m_Frame.GetPropertiesPane()) return pane->GetShownPage();
    return m_PropertiesPage;
}

// Two separate blocks: nothing in this class copies one into the other, so settings written while
// there is no pane stay in m_PropertiesSettings. Ask again instead of keeping the reference.
Zelta::zeCoasterSettings& CEditorTools::PropertiesSettings() {
    if (CProperties* pane = m_Frame.GetPropertiesPane()) return pane->Settings();
    return m_PropertiesSettings;
}

void CEditorTools::RefreshPropertyValues() {
    if (CProperties* pane = m_Frame.GetPropertiesPane()) pane->RefreshPropertyValues();
}

void CEditorTools::ShowPropertiesPage(std::int32_t page) {
    // Remembered even when a pane shows the page, so that GetPropertiesPage can return the last
    // request if the pane is absent later.
    m_PropertiesPage = page;
    if (CProperties* pane = m_Frame.GetPropertiesPane()) pane->ShowPage(page);
}

EditorToolState& CEditorTools::ToolChoices() { return m_Frame.ToolState(); }

void CEditorTools::RedrawEditPalette() {
    if (wxWindow* transform = m_Frame.GetToolbar(L"Tranform Toolbar")) transform->Refresh();
}

// Decodes the cursor on first use and keeps it. If the resource is missing or the image does not
// load, m_PaintCursor stays invalid, the view keeps its present cursor and the next call tries
// again.
void CEditorTools::UsePaintCursor() {
    if (!m_PaintCursor.IsOk()) {
        const sys::os::Resource* resource = sys::os::FindResource(L"Cursors", kPaintCursor);
        if (!resource) return;
        // wxImage can load a PNG only with its handler registered. The lookup keeps a second one
        // from being added, and wxImage takes ownership of the new handler, hence no delete.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        wxMemoryInputStream stream(resource->data.data(), resource->data.size());
        wxImage image;
        {
            wxLogNull quiet;
            if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return;
        }
        // The hotspot options must be on the image before the wxCursor is built, since the
        // constructor reads them from it.
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kPaintCursorHotspot[0]);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kPaintCursorHotspot[1]);
        m_PaintCursor = wxCursor(image);
    }
    if (CZeltaDesignerView* view = m_Frame.GetView()) view->SetCursor(m_PaintCursor);
}

BuilderState& CEditorTools::GetBuilderState() { return m_Frame.GetBuilderState(); }
void CEditorTools::RefreshBuilderDialog() { RefreshDialog(L"Scenery Builder"); }

// Releases the objects of the items that use this description first, then the description's own
// mesh entity. With 3 descriptions, indices 0 to 2 are accepted and 3 gives -1 before anything is
// released.
int CEditorTools::ReleaseMeshDescriptionObjects(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || index < 0 || index >= scene->GetMeshDescCount()) return -1;
    // Several items can share one description, so the loop does not stop at the first match. Null
    // entries are skipped, and get() leaves each item the owner of its m_Objects.
    for (Zelta::SceneItem* item : scene->items)
        if (item && item->m_MeshDescIndex == index) ReleaseSceneItemObject(item->m_Objects.get());
    return ReleaseMeshDescriptionMesh(index);
}

int CEditorTools::ReleaseMeshDescriptionMesh(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || index < 0 || index >= scene->GetMeshDescCount()) return -1;
    Zelta::Project::ReleaseMeshDescriptionEntity(scene->meshDescs[static_cast<std::size_t>(index)]);
    return 0;
}

// Making the objects again is the scenery builder's; until it lands the description stays
// without them.
int CEditorTools::RecreateMeshDescriptionObjects(std::int32_t) { return 0; }

// Null is accepted and means nothing to release; the result is 0 in that case too.
int CEditorTools::ReleaseSceneItemObject(Zelta::zeInstanceObjects* objects) {
    if (objects) Zelta::Project::ReleaseInstanceObjects(objects, 1, g_GameQuadTree);
    return 0;
}

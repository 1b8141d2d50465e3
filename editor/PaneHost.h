#pragma once
// What the helpers of the panes need of the window that holds them: panes and tool dialogs by
// caption, toolbars by title, the library panes, the Properties, mesh and builder panes' records,
// and the tool records the frame keeps. The main frame implements it, so that only the frame, the
// application and its lifecycle know the frame itself.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/bridge/LibraryFolder.h"

class CBaseDlg;
class CMeshDlg;
class CProperties;
class CToolbarLabel;
class CZeltaDesignerView;
class wxWindow;
struct BuilderState;
struct EditorToolState;
namespace Zelta {
class zePathSettings;
}

class IPaneHost {
public:
    virtual ~IPaneHost() = default;

    // A pane by its caption (the first of that caption in creation order); null when none.
    virtual wxWindow* FindPaneByCaption(const std::wstring& caption) const = 0;
    virtual bool IsPaneShown(const wxWindow* pane) const = 0;
    virtual void ShowPane(wxWindow* pane, bool show) = 0;
    // The tool dialog of the pane with that caption.
    virtual CBaseDlg* GetToolDialog(const std::wstring& caption) const = 0;
    virtual wxWindow* GetToolbar(const std::wstring& title) const = 0;
    virtual const std::vector<zeEntityDialogDescription>& GetTreeLibraryPanes() const = 0;
    virtual const std::vector<zeEntityDialogDescription>& GetLibraryPanes() const = 0;
    virtual const std::array<CToolbarLabel*, 3>& GetDiffuseLabels() const = 0;
    virtual CProperties* GetPropertiesPane() const = 0;
    virtual CMeshDlg* GetMeshDialog() const = 0;
    virtual CZeltaDesignerView* GetView() const = 0;
    // The scenery builder's state: its dialog's builder's, or the frame's own while there is none.
    virtual BuilderState& GetBuilderState() = 0;
    virtual EditorToolState& ToolState() = 0;
    virtual Zelta::zePathSettings* GetPathSettings() = 0;
    // With false hides the library panes and the path palette.
    virtual void ShowPathObjectPanes(bool show) = 0;
    // Shows the library pane of a path-object category (0 to 4) and hides the other four.
    virtual void ShowPathObjectCategory(std::int32_t category) = 0;
};

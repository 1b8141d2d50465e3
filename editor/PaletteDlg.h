#pragma once
// A thumbnail palette whose clicks go to the game: the "Track" and "Support" palettes with their
// fixed buttons, the "Station", "Train Old" and "Architectural" palettes a caller fills, and the
// "Maps" and "Path Library" palettes of catalogue items over a tiled background. A click on item
// n calls m_ThumbnailClick with n, or, for "Architectural" and "Maps", with a pointer to {0, n};
// only the ids of the palette's buttons click.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/BaseDlg.h"
#include "game/bridge/EditorCallback.h"

class wxPaintEvent;

class CPaletteDlg : public CBaseDlg {
public:
    enum class Kind {
        Plain,    // filled by SetLibraryItems, clicks pass the index ("Station", "Train Old")
        Track,    // the twenty track pieces
        Support,  // the seventeen support pieces
        Ride,     // as Plain, clicks pass a record ("Architectural")
        Terrain,  // catalogue grid over the tiled background, clicks pass a record ("Maps")
        Path,     // catalogue grid over the tiled background ("Path Library")
    };
    // The picture tiled behind the "Maps" and "Path Library" items.
    static constexpr int kBackgroundBitmap = 428;

    CPaletteDlg(wxWindow* parent, wxWindowID id, Kind kind = Kind::Plain);
    Kind GetKind() const { return m_Kind; }

    // Filled by the game; empty until then, when a click does nothing.
    EditorCallback m_ThumbnailClick;
    // Runs after a "Maps" click has reached the game (the brush's extent and hand-over).
    std::function<void()> m_AfterClick;

    // A click on item `position`, as its button sends it; the holder's result. "Maps" does nothing
    // without a scene.
    std::int32_t ClickThumbnail(int position);
    // Appends one item per caption and picture (as many as both lists hold), keeps `callback` in
    // place of any earlier one and builds the buttons with captions. Returns 1.
    int SetLibraryItems(const std::vector<std::wstring>& captions, const std::vector<std::wstring>& imagePaths,
                        const EditorCallback& callback);

    // The first call builds the buttons; "Maps" and "Path Library" load their background once a
    // scene exists, end the refresh of the tool dialogs and repaint.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // "Track" and "Support" put their pieces in first; "Maps" and "Path Library" build the grid.
    void BuildThumbnailList(bool withCaptions) override;

    bool HasTiledBackground() const { return m_Kind == Kind::Terrain || m_Kind == Kind::Path; }
    const wxBitmap& GetBackgroundPicture() const { return m_Background; }
    // The background's vertical phase for the present scroll position.
    int GetBackgroundPhase() const;

protected:
    void OnThumbnailClick(int position) override;

private:
    void OnPaint(wxPaintEvent& event);

    Kind m_Kind;
    std::uint8_t m_BackgroundLoaded = 0;
    wxBitmap m_Background;
};

// The dialog for a dialog class of the pane table: a CPaletteDlg for the palettes, a plain tool
// dialog otherwise.
CBaseDlg* CreateToolDialog(wxWindow* parent, wxWindowID id, std::string_view dialogClass);

#pragma once
// The roll-up control's arithmetic without a window: a vertical stack of pages, each under a
// caption button that rolls it open or shut, scrolled by a strip on the right edge, by dragging a
// page or by the wheel, and optionally set out in columns. CRollupCtrl moves real windows as this
// says.
#include <string>
#include <vector>

#include "editor/ThumbnailPalette.h"

inline constexpr int kRollupCaptionHeight = 23;
inline constexpr int kRollupStripWidth = 6;
inline constexpr int kRollupOpenAll = 256;
inline constexpr int kRollupCloseAll = 257;
inline constexpr int kRollupFirstPageCommand = 258;

struct RC_PAGEINFO {
    std::wstring caption = L"Properties";
    int height = 0;  // the page window's own height
    bool open = false;
    bool enabled = true;
};

// Where one page's parts go; the page only when shown.
struct RollupPagePlace {
    ThumbRect captionButton;
    bool captionChecked = false;
    bool captionEnabled = true;
    ThumbRect groupBox;
    ThumbRect page;
    bool pageShown = false;
};

struct RollupThumb {
    int start = 0;
    int length = 0;
    bool operator==(const RollupThumb&) const = default;
};

struct RollupMenuEntry {
    std::wstring text;  // empty for the separator
    int command = 0;
    bool checked = false;
    bool operator==(const RollupMenuEntry&) const = default;
};

class RollupLayout {
public:
    // At `position`, or at the end when it is outside the pages; shut. Returns its index.
    int InsertPage(int height, int position = -1, std::wstring caption = L"Properties");
    // Ignored for an index outside the pages and for a disabled page.
    void ExpandPage(int index, bool open);
    void ExpandAllPages(bool open);
    void EnablePage(int index, bool enabled);

    // Stacks the pages in a client area of W x H and clamps the offset; the places in page order.
    std::vector<RollupPagePlace> RecalcLayout(int width, int height);

    // The scroll strip: a press at y captures the thumb (keeping the grab point, or jumping its
    // nearer end to y), a drag moves it. Nothing while the stack fits. Both recalculate.
    void StripPress(int y);
    void StripDrag(int y);
    // A wheel delta (120 a notch) scrolls by a quarter of it.
    void Wheel(int delta);
    // Dragging a page by dy pixels; nothing while the stack fits.
    void DragPage(int dy);
    RollupThumb Thumb() const;

    std::vector<RollupMenuEntry> ContextMenu() const;
    // 256 opens all, 257 shuts all, 258 + i toggles page i; true when the command was one of
    // them.
    bool Command(int command);
    void TogglePage(int index);

    const std::vector<RC_PAGEINFO>& Pages() const { return m_Pages; }
    int StartOffset() const { return m_StartOffset; }
    int TotalHeight() const { return m_TotalHeight; }
    int GrabOffset() const { return m_GrabOffset; }
    void SetMultiColumn(bool on) { m_MultiColumn = on; }
    void SetColumnWidth(int width) { m_ColumnWidth = width; }
    int ClientWidth() const { return m_Width; }
    int ClientHeight() const { return m_Height; }

private:
    bool Scrolls() const { return m_TotalHeight > m_Height && m_Height > 4; }
    void ClampOffset();
    int StackHeight(const RC_PAGEINFO& page) const;

    std::vector<RC_PAGEINFO> m_Pages;
    int m_StartOffset = 0;
    int m_TotalHeight = 0;
    int m_GrabOffset = 0;
    int m_ColumnWidth = 200;
    bool m_MultiColumn = false;
    int m_Width = 0;
    int m_Height = 0;
};

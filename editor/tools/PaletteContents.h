#pragma once
// The fixed contents of the "Track" and "Support" palettes (caption and picture of each button, in
// button order), and which of the palette panes' toolbars answer their buttons.
#include <string>
#include <vector>

struct PaletteEntry {
    const wchar_t* caption;
    const wchar_t* imagePath;
};

const std::vector<PaletteEntry>& TrackPaletteContents();    // 20 entries
const std::vector<PaletteEntry>& SupportPaletteContents();  // 17 entries

// The panes that carry the four-button toolbar (resource 151), and whether its buttons are enabled
// there: the "Track" and "Support" panes answer them (doing nothing), "Station", "Train Old" and
// "Architectural" show them disabled.
bool HasPaneToolbar(const std::wstring& caption);
bool PaneToolbarEnabled(const std::wstring& caption);

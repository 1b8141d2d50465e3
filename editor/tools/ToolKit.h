#pragma once
// What every tool pane shares, as plain functions a test runs without a window: the refresh flag
// that silences change handlers while a dialog refills its controls, the up-down step, fields
// printed in the C locale, colour swatches, the add-entry list of description combos and the
// scrolling phase of the palettes' tiled background.
#include <cstdint>
#include <string>
#include <vector>

// 1 while a tool dialog writes values into its controls; change handlers return at once then.
extern std::uint8_t g_bRefreshingDialogs;

// Sets g_bRefreshingDialogs for its lifetime and puts back what it was at the end, also on an
// early return: a control's own refill inside a page's refresh leaves the page still refreshing.
class DialogRefreshScope {
public:
    DialogRefreshScope() : m_Previous(g_bRefreshingDialogs) { g_bRefreshingDialogs = 1; }
    ~DialogRefreshScope() { g_bRefreshingDialogs = m_Previous; }
    DialogRefreshScope(const DialogRefreshScope&) = delete;
    DialogRefreshScope& operator=(const DialogRefreshScope&) = delete;

private:
    std::uint8_t m_Previous;
};

// An up-down control's click: value - delta x step, held to [minimum, maximum]. The arrow up
// reports a delta of -1.
double UpDownStep(double value, int delta, double step, double minimum, double maximum);

// printf formatting of one number in the C locale, whatever locale the toolkit set.
std::wstring FormatField(const char* format, double value);
// A number typed into a field, read in the C locale; false for text that is not one number.
bool ParseField(const std::wstring& text, double& value);

// A chosen file's path as the scene stores it: under the start folder, relative to it.
std::wstring StartFolderRelative(const std::wstring& path);

// A swatch of a colour stored as floats 0 to 1: each channel x 255, truncated, held to 0..255.
struct SwatchColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const SwatchColour&) const = default;
};
SwatchColour SwatchOf(float red, float green, float blue);

// The longest name a description list's edit field renames an entry to.
inline constexpr std::size_t kMaxEntryName = 49;

// A drop-down list of named entries ending in an add item ("<Add Emitter Description>" ...).
class AddEntryList {
public:
    explicit AddEntryList(std::wstring addText) : m_AddText(std::move(addText)) {}

    // The list's texts: the names, then the add item.
    std::vector<std::wstring> Texts(const std::vector<std::wstring>& names) const;
    // Whether a choice at `selection` of a list of `count` names is the add item.
    static bool IsAddItem(int selection, std::size_t count) { return selection == static_cast<int>(count); }
    // The name an entry takes from the text typed into the edit field, per keystroke: at most
    // kMaxEntryName characters. The caret then stands at its end.
    static std::wstring RenameText(const std::wstring& typed);
    static std::size_t CaretAfterRename(const std::wstring& typed) { return RenameText(typed).size(); }
    const std::wstring& AddText() const { return m_AddText; }

private:
    std::wstring m_AddText;
};

// The palettes' background picture is tiled with this vertical phase, so it scrolls with the
// thumbnails and repeats every 128 pixels: (scroll rows x 8) mod 128, sign kept.
int BackgroundPhase(int scrollRows);

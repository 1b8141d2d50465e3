#pragma once
// The path objects pane without a window: the objects lined up along the selected path pieces
// (the entries of the path tools' current settings), the selected entry's spacing, sideways
// separation, random scale and direction and origin, and the entries a library item picked into
// the pane adds with preset spacing. Every change asks the game to rebuild the objects along the
// selected path pieces (the path command (1, 0)).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/project/PathSettings.h"

class PathObjectsPresenter {
public:
    // The category buttons' controls, by category 0 to 4; an entry keeps its button's control.
    static constexpr std::array<std::int32_t, 5> kCategoryButtons{1220, 1221, 1222, 1223, 1170};
    static constexpr std::int32_t kLeft = 0, kCenter = 1, kRight = 2;
    static constexpr const wchar_t* kNameTooLong = L"The library item's name is longer than 255 characters.";

    enum class Field { Distance, Separation };

    using Send = std::function<void(std::intptr_t record)>;

    struct View {
        bool categoriesEnabled = false;  // the five buttons and the list: a path piece is selected
        bool entryEnabled = false;       // the check boxes, edits, spins and origin buttons
        std::vector<std::wstring> rows;  // the entries' names while a path piece is selected
        std::int32_t selection = -1;
        std::wstring distance, separation;  // "%3.0f"
        bool randomScale = false, randomDirection = false;
        std::optional<std::int32_t> origin;  // the checked origin button
    };

    // settings: the path tools' current settings; pathSelected: 1 while a path piece is selected;
    // selectedEntry: the entry selected here (-1 none), which the game reads and clears.
    PathObjectsPresenter(Zelta::zePathSettings& settings, const std::uint8_t& pathSelected, std::int32_t& selectedEntry,
                         Send send)
        : m_Settings(&settings), m_PathSelected(&pathSelected), m_Selected(&selectedEntry), m_Send(std::move(send)) {}
    void SetSend(Send send) { m_Send = std::move(send); }
    void Connect(Zelta::zePathSettings& settings, const std::uint8_t& pathSelected, std::int32_t& selectedEntry) {
        m_Settings = &settings;
        m_PathSelected = &pathSelected;
        m_Selected = &selectedEntry;
    }
    // Shows the library pane of a category and hides the other four category panes.
    std::function<void(std::int32_t category)> showCategory;
    // Hides the library panes and the path palette, before a category's pane is shown.
    std::function<void()> hideLibraryPanes;

    View Refresh() const;
    std::int32_t Selected() const { return *m_Selected; }

    // A category button (0 to 4): no entry selected, only that category's library pane shown.
    void OnCategory(std::int32_t category);
    // A list click on row `row` (-1: no row).
    void OnListClick(std::int32_t row);
    void OnRandomScale(bool on);
    void OnRandomDirection(bool on);
    void OnOrigin(std::int32_t origin);
    // The edit left with `text`: the text to write back when limited.
    std::optional<std::wstring> OnEditText(Field field, const std::wstring& text);
    // A spin step (up is -1): handled as the stepped value typed; the text the edit then shows.
    std::optional<std::wstring> OnSpin(Field field, int delta);

    // Called by the game. Each returns 1.
    int SelectPreset(std::int32_t category, const std::wstring& name);
    int SetSelectedName(const std::wstring& name);
    int DeleteSelectedEntry();

private:
    Zelta::zeTrainFileItem* SelectedEntry();
    const Zelta::zeTrainFileItem* SelectedEntry() const;
    void Changed();
    // A name that fits an entry; otherwise the message, and false.
    static bool Accept(const std::wstring& name);

    Zelta::zePathSettings* m_Settings;
    const std::uint8_t* m_PathSelected;
    std::int32_t* m_Selected;
    Send m_Send;
};

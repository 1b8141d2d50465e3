#pragma once
// The two ways the game updates the editor's property panes, without a window: the Properties
// pane switching between its pages, and the node dialog showing the selected node's position as
// whole numbers. The panes hand in what shows and refreshes their real controls.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class PropertyPageSwitch {
public:
    // pages: shows or hides each page window, in page order; refresh: re-reads the pane's values.
    PropertyPageSwitch(std::vector<std::function<void(bool show)>> pages, std::function<void()> refresh, int shown = 0)
        : m_Pages(std::move(pages)), m_Refresh(std::move(refresh)), m_Shown(shown) {}

    // The page already shown: nothing. Another: hide every page, show that one, refresh. An index
    // outside the pages is ignored.
    void ShowPage(int index);
    int ShownPage() const { return m_Shown; }

private:
    std::vector<std::function<void(bool)>> m_Pages;
    std::function<void()> m_Refresh;
    int m_Shown;
};

class NodePositionDisplay {
public:
    using Item = std::function<void(std::int16_t value)>;

    // Stores the position and shows each coordinate, truncated toward zero (and held to the
    // 16-bit range), in the items that exist.
    void SetPropertyValues(float x, float y, float z);
    // The grid's "Position X", "Position Y" and "Position Z" items, once it is built.
    void SetItems(std::array<Item, 3> items) { m_Items = std::move(items); }
    const std::array<float, 3>& Values() const { return m_Values; }

    static std::int16_t Shown(float value);

private:
    std::array<float, 3> m_Values{};
    std::array<Item, 3> m_Items;
};

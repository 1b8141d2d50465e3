#pragma once
// A list of text items with optional pictures and a scroll bar: rows on screen show the entries
// from the scroll on, the selected entry's row in its highlight font. The list shows its state
// through its rows, so only its own hub is ever updated and drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/Control.h"

namespace Zelta {
class zeIMaterial;
class zeITexture;
}  // namespace Zelta

namespace Zelta::GUI {

class zeIFont;

class zeIList : public zeIControl {
public:
    virtual zeIEventManager* GetHighlightedEvents() = 0;
    virtual zeIEventManager* GetSelectedEvents() = 0;
    virtual float GetSelection() = 0;
    virtual int SetSelection(float selection) = 0;
    virtual int AddRow(zeIControl* control, zeIFont* font, zeIFont* highlightFont, zeIMaterial* material) = 0;
    // Null outside the rows.
    virtual zeIControl* GetRow(std::int32_t index) = 0;
    virtual std::int32_t GetRowCount() = 0;
    virtual int AddEntry(const std::wstring& text) = 0;
    // Empty outside the entries.
    virtual const std::wstring& GetEntry(std::int32_t index) = 0;
    // 0, and nothing changes, outside the entries.
    virtual int SetEntry(std::int32_t index, const std::wstring& text) = 0;
    virtual std::int32_t GetEntryCount() = 0;
    virtual int ClearEntries() = 0;
    virtual float GetScroll() = 0;
    virtual int SetScroll(float scroll) = 0;
    virtual int AddTexture(zeITexture* texture) = 0;
};

struct zeDescList final : zeIParameters {
    std::wstring m_Name;

    explicit zeDescList(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
};

class zeList final : public zeIList, public zeProcess, public zeEventManager {
public:
    class zeListControl {
    public:
        zeListControl(zeIControl* control, zeIFont* font, zeIFont* highlightFont, zeIMaterial* material)
            : m_Control(control), m_Font(font), m_HighlightFont(highlightFont), m_Material(material) {}
        virtual ~zeListControl() = default;
        zeIControl* m_Control;  // none owned
        zeIFont* m_Font;
        zeIFont* m_HighlightFont;
        zeIMaterial* m_Material;
    };

    explicit zeList(const zeIParameters* descriptor);
    ~zeList() override;

    const std::wstring& GetName() const override { return m_Name; }
    const std::wstring& GetControlName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager* manager) override;
    int Update();
    int Render();
    std::int32_t GetState() override { return m_State; }
    std::int32_t GetPreviousState() override { return m_PreviousState; }
    int SetState(std::int32_t state) override;
    zeIEventManager* GetHighlightedEvents() override { return &m_Highlighted; }
    zeIEventManager* GetSelectedEvents() override { return &m_Selected; }
    float GetSelection() override { return m_Selection; }
    int SetSelection(float selection) override;
    int AddRow(zeIControl* control, zeIFont* font, zeIFont* highlightFont, zeIMaterial* material) override;
    zeIControl* GetRow(std::int32_t index) override;
    std::int32_t GetRowCount() override { return static_cast<std::int32_t>(m_Rows.size()); }
    int AddEntry(const std::wstring& text) override;
    const std::wstring& GetEntry(std::int32_t index) override;
    int SetEntry(std::int32_t index, const std::wstring& text) override;
    std::int32_t GetEntryCount() override { return static_cast<std::int32_t>(m_Entries.size()); }
    int ClearEntries() override;
    float GetScroll() override { return m_Scroll; }
    int SetScroll(float scroll) override;
    int AddTexture(zeITexture* texture) override;
    // Puts the entries from the scroll on into the rows and shows the selected one highlighted.
    int Refresh();

    std::uint8_t IsChanged() const { return m_Changed; }

private:
    void ShowRow(const zeListControl& row, bool selected);

    zeEventManager m_Highlighted, m_Selected;
    std::int32_t m_State = 0, m_PreviousState = 0;
    float m_Selection = -1.0f;
    float m_Scroll = 0;
    std::vector<std::unique_ptr<zeListControl>> m_Rows;
    std::vector<std::wstring> m_Entries;
    std::vector<zeITexture*> m_Textures;  // not owned
    std::uint8_t m_Changed = 1;
};

}  // namespace Zelta::GUI

#pragma once
// A block of text drawn from a 16 x 16 atlas of glyphs in code order and a table of their
// advances: word-wrapped to a number of characters per line and shown through a window of lines
// that scrolls. One element per shown character; it draws through a picture, or through a static
// mesh in the scene. The layout changes only when the text, scroll or wrap width does.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/gui/FontData.h"
#include "engine/mesh/Mesh.h"

namespace Zelta::GUI {

class zeIFont : public Mesh::zeIMesh {
public:
    virtual const std::wstring& GetText() = 0;
    // Stores the text, keeps the scroll within it and lays it out again.
    virtual int SetText(const std::wstring& text) = 0;
    virtual float GetScroll() = 0;
    // The first line shown, kept within 0 .. line breaks - lines shown.
    virtual int SetScroll(float scroll) = 0;
    // The number of line breaks of the wrapped text; the text is not changed.
    virtual std::int32_t WrapText() = 0;
    virtual std::int32_t GetMaxLines() = 0;
    // Lays out every instance.
    virtual int Layout() = 0;
    virtual int SetMaxPerLine(std::int32_t perLine) = 0;
    // Where the last layout's walk stopped: the line after the last one shown.
    virtual std::int32_t GetLastLine() = 0;
    // Multiplies every advance from the next layout on.
    virtual int SetSpacing(float spacing) = 0;
};

struct zeDescFont final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_Text;
    std::wstring m_MaterialName;
    std::wstring m_DataFile;
    std::int32_t m_Picture = 0, m_Centre = 0, m_PerLine = 0, m_Lines = 0;

    const std::wstring& GetName() const override { return m_Name; }
};

class zeFont final : public zeIFont, public zeProcess, public zeEventManager {
public:
    static constexpr std::size_t kMaxText = 2048;
    static constexpr float kCell = 0.0625f;
    static constexpr wchar_t kUnknown = L'?';

    explicit zeFont(const zeIParameters* descriptor);
    ~zeFont() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override;
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // Made by the picture or mesh, then laid out once.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override;
    int SetDrawDistance(float distance) override;
    std::int32_t GetMeshGroupCount() override;
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    const std::wstring& GetText() override { return m_Text; }
    int SetText(const std::wstring& text) override;
    float GetScroll() override { return m_Scroll; }
    int SetScroll(float scroll) override;
    std::int32_t WrapText() override;
    std::int32_t GetMaxLines() override { return m_Lines; }
    int Layout() override;
    int SetMaxPerLine(std::int32_t perLine) override;
    std::int32_t GetLastLine() override { return m_LastLine; }
    int SetSpacing(float spacing) override {
        m_Spacing = spacing;
        return 1;
    }

    // The first 2048 characters with the line breaks the wrap width puts in.
    std::wstring Wrapped() const;
    // The code a character is drawn with: beyond the tables, '?'.
    static std::uint32_t CodeOf(wchar_t ch);
    const zeFontData& GetData() const { return m_Data; }
    Mesh::zeIMesh* GetInner() const { return m_Inner; }

private:
    int LayoutInstance(zeIInstance* instance);
    float Advance(wchar_t ch) const;
    void ClampScroll();
    // Wraps the text again: after the text or the wrap width changes, never per layout.
    void Rewrap();

    std::wstring m_Text, m_MaterialName, m_DataFile;
    std::int32_t m_Picture = 0;
    Mesh::zeIMesh* m_Inner = nullptr;  // the GUI manager's picture or the mesh manager's static mesh
    zeFontData m_Data;
    std::int32_t m_Centre = 0, m_PerLine = 0, m_Lines = 0;
    float m_Scroll = 0.0f;
    std::int32_t m_LastLine = 0;
    std::wstring m_Wrapped;  // the text as Wrapped gives it, and its line breaks
    std::int32_t m_Breaks = 0;
    float m_Spacing = 1.0f;
};

}  // namespace Zelta::GUI

/*
 * Lays out word-wrapped text as one element per visible character and leaves instances and drawing
 * to an inner picture or static mesh. The constructor or a setter stores the text or width, Rewrap
 * caches the wrapped copy and its break count, ClampScroll bounds the scroll by that count, and
 * LayoutInstance walks the copy to place the glyphs. The order matters: the scroll is checked
 * against the breaks, so a new text has to be wrapped first.
 */
#include "engine/gui/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FileManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Picture.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/PartInstances.h"
#include "engine/mesh/static/StaticMesh.h"

namespace Zelta::GUI {
namespace {

constexpr wchar_t kBreak = 10, kSpace = 32;
// Read whole, then cut to the table: a longer file is still a font.
constexpr std::uint64_t kMaxFontDataBytes = 1 << 20;
constexpr float kCentreInset = 20.8f;  // 0.8 of a cell's 26ths, not scaled

}  // namespace

zeFont::zeFont(const zeIParameters* descriptor) : zeProcess(descriptor) {
    const auto* record = dynamic_cast<const zeDescFont*>(descriptor);
    if (!record) return;
    m_Text = record->m_Text;
    m_MaterialName = record->m_MaterialName;
    m_DataFile = record->m_DataFile;
    m_Picture = record->m_Picture;
    m_Centre = record->m_Centre;
    m_PerLine = record->m_PerLine;
    m_Lines = record->m_Lines;
    // -1 marks a font made without text, which LayoutInstance turns into no elements; ClampScroll
    // lifts it to 0 at the next SetText or SetScroll.
    m_Scroll = m_Text.empty() ? -1.0f : 0.0f;
    Rewrap();
    // Mode 0 creates the picture during the call, as the pointer is kept for later forwarding.
    if (m_Picture != 0)
        m_Inner = zeGUIManager::GetInstance()->CreatePicture(m_Name, m_MaterialName, 0, nullptr);
    else
        m_Inner = Mesh::zeMeshManager::GetInstance()->CreateStaticMesh(m_Name, L"Models\\Plane.x", m_MaterialName,
                                                                        nullptr, 0, nullptr);
    static const wchar_t* const kIncorrect = L"Font data file incorrect";
    std::vector<std::uint8_t> bytes;
    const zeReadResult read =
        File::zeFileManager::GetInstance()->ReadWholeFile(m_DataFile, kMaxFontDataBytes, bytes, {.failed = kIncorrect});
    m_Data = zeFontData::Parse(bytes);
    // A file that was read but is not exactly 256 bytes long is reported, yet the advances parsed
    // from it stay in use.
    if (read == zeReadResult::Read && !m_Data.complete) ShowEngineError(kIncorrect);
}

zeFont::~zeFont() { Dispatch(ZE_EVENT_SHUTDOWN); }

// Without an inner object the count is 0, so Layout has nothing to walk.
std::int32_t zeFont::GetInstanceCount() { return m_Inner ? m_Inner->GetInstanceCount() : 0; }
zeIInstance* zeFont::FindInstance(const std::wstring& name) { return m_Inner ? m_Inner->FindInstance(name) : nullptr; }
zeIInstance* zeFont::GetInstance(std::int32_t index) { return m_Inner ? m_Inner->GetInstance(index) : nullptr; }
int zeFont::DeleteInstance(zeIInstance* instance) { return m_Inner ? m_Inner->DeleteInstance(instance) : 1; }
float zeFont::GetDrawDistance() { return m_Inner ? m_Inner->GetDrawDistance() : 0.0f; }
int zeFont::SetDrawDistance(float distance) { return m_Inner ? m_Inner->SetDrawDistance(distance) : 1; }
std::int32_t zeFont::GetMeshGroupCount() { return m_Inner ? m_Inner->GetMeshGroupCount() : 0; }
Mesh::zeIMeshGroup* zeFont::GetMeshGroup(std::int32_t index) { return m_Inner ? m_Inner->GetMeshGroup(index) : nullptr; }

zeIInstance* zeFont::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size,
                                    const Vec3& rotation, std::int32_t minimumElements) {
    if (!m_Inner) return nullptr;
    zeIInstance* instance = m_Inner->CreateInstance(name, position, size, rotation, minimumElements);
    LayoutInstance(instance);
    return instance;
}

std::uint32_t zeFont::CodeOf(wchar_t ch) {
    const auto code = static_cast<std::uint32_t>(ch);
    return code < zeFontData::kSize ? code : static_cast<std::uint32_t>(kUnknown);
}

float zeFont::Advance(wchar_t ch) const {
    // An advance of 13 at spacing 1 is 13 / 26 = 0.5 of a cell.
    return static_cast<float>(m_Data.widths[CodeOf(ch)]) * m_Spacing / 26.0f;
}

std::wstring zeFont::Wrapped() const {
    const std::size_t n = std::min(m_Text.size(), kMaxText);
    std::wstring wrapped = m_Text.substr(0, n);
    const auto count = static_cast<std::int64_t>(n);
    const std::int64_t a = m_PerLine;
    // a is the width, b the place for the next break and c the length of the current line. With a
    // = 5, "AB CD EF" reaches c = 6 at index 5: the space at b = 2 becomes the break, c restarts
    // at 5 - 2 = 3, and the lines are "AB" and "CD EF". A break replaces a character, so the
    // length stays the same.
    std::int64_t b = a - 1, c = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        ++c;
        if (c > a) {
            // A break position before the text (no room on a line at all) breaks nothing.
            if (b >= 0 && b < count) wrapped[static_cast<std::size_t>(b)] = kBreak;
            c = i - b;
            b = b + a - 1;
        }
        const wchar_t ch = wrapped[static_cast<std::size_t>(i)];
        if (ch == kSpace) {
            b = i;
        } else if (ch == kBreak) {
            b = i + a - 1;
            c = 0;
        }
    }
    return wrapped;
}

void zeFont::Rewrap() {
    m_Wrapped = Wrapped();
    m_Breaks = static_cast<std::int32_t>(std::count(m_Wrapped.begin(), m_Wrapped.end(), kBreak));
}

std::int32_t zeFont::WrapText() { return m_Breaks; }

void zeFont::ClampScroll() {
    const float most = static_cast<float>(WrapText() - m_Lines);
    // With 12 breaks and 5 lines the scroll stops at 7. A short text gives a negative limit, so
    // the lift to 0 has to come second.
    if (most < m_Scroll) m_Scroll = most;
    if (m_Scroll < 0.0f) m_Scroll = 0.0f;
}

int zeFont::SetText(const std::wstring& text) {
    m_Text = text;
    Rewrap();
    ClampScroll();
    return Layout();
}

int zeFont::SetScroll(float scroll) {
    m_Scroll = scroll;
    ClampScroll();
    return Layout();
}

int zeFont::SetMaxPerLine(std::int32_t perLine) {
    m_PerLine = perLine;
    Rewrap();
    return Layout();
}

int zeFont::Layout() {
    const std::int32_t count = GetInstanceCount();
    for (std::int32_t i = 0; i < count; ++i) LayoutInstance(GetInstance(i));
    return 1;
}

int zeFont::LayoutInstance(zeIInstance* instance) {
    if (!instance || !m_Inner || instance->GetGroupCount() < 1 || m_Inner->GetMeshGroupCount() < 1) return 1;
    // Written as a negation so that NaN also counts as nothing to show.
    if (!(m_Scroll >= 0.0f)) {
        // An empty text shows nothing: the quad the instance was made with spans the whole glyph
        // atlas and would draw it.
        if (zeIGroup* group = instance->GetGroup(0)) Mesh::PartInstances::Refill(*instance, *group, nullptr, 0);
        return 1;
    }
    const std::wstring& wrapped = m_Wrapped;
    const auto first = static_cast<std::int64_t>(m_Scroll);
    const std::int64_t end = first + m_Lines;

    std::int64_t line = 0;
    std::int32_t shown = 0;
    // Counts the visible characters first, because Refill needs the number of elements before the
    // second walk can place them; both walks must skip and stop alike.
    for (wchar_t ch : wrapped) {
        if (ch == kBreak) {
            if (++line == end) break;
        } else if (line >= first) {
            ++shown;
        }
    }
    m_LastLine = static_cast<std::int32_t>(line);

    zeIGroup* group = instance->GetGroup(0);
    Mesh::zeIMeshGroup* meshGroup = m_Inner->GetMeshGroup(0);
    if (!group || !meshGroup) return 1;
    Mesh::PartInstances::Refill(*instance, *group, meshGroup->GetMeshData(), shown);

    const float sx = instance->GetScale()->x, sy = instance->GetScale()->y;
    const float rowSign = m_Picture != 0 ? -1.0f : 1.0f;
    float x = 0.0f, y = 0.0f;
    int e = 0;
    bool newLine = true;
    line = 0;
    for (std::size_t k = 0; k < wrapped.size(); ++k) {
        const wchar_t ch = wrapped[k];
        if (ch == kBreak) {
            if (++line == end) break;
            newLine = true;
            // Pictures count y down the screen, the scene up.
            if (line > first) y += m_Picture != 0 ? sy : -sy;
            continue;
        }
        if (line < first) continue;
        if (newLine) {
            x = 0.0f;
            if (m_Centre != 0) {
                float width = -1.0f;
                for (std::size_t j = k; j < wrapped.size() && wrapped[j] != kBreak; ++j) width += Advance(wrapped[j]);
                // Four characters of advance 0.5 at scale 32 and spacing 1 give width -1 + 2 = 1
                // and x = -16 - 20.8 = -36.8.
                x = -0.5f * sx * width - kCentreInset / m_Spacing;
            }
            newLine = false;
        }
        // Keeps the index in range if the group holds fewer elements than were asked for.
        if (e >= group->GetElementCount()) break;
        zeIElement* element = group->GetElement(e++);
        const std::uint32_t code = CodeOf(ch);
        // Pen positions are in pixels (or scene units) already: the instance's scale sizes the
        // glyphs, not the gaps between them.
        element->SetPivotMode(0);
        element->SetElementPosition(x, y, 0.0f);
        element->SetParameterC(kCell);
        // 'A' is code 65: column 65 % 16 = 1 gives 0.0605, and row 65 / 16 = 4 gives 0.25, negated
        // for a picture.
        element->SetParameterA(static_cast<float>(code % 16) * kCell - 0.002f);
        element->SetParameterB(rowSign * static_cast<float>(code / 16) * kCell);
        x += sx * Advance(ch);
    }
    instance->UpdateTransform();
    return 1;
}

}  // namespace Zelta::GUI

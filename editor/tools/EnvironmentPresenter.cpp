/*
 * Edits the current scene's environment record and carries the result to the engine. Most handlers
 * write the record and then call Changed, which rebuilds m_View from it through InitDialog and
 * sends light and fog on through ApplyEnvironment; the dialog reads m_View afterwards. Changes of
 * sky mode or side need only InitDialog. m_CurrentSlot selects the sky texture being shown and
 * replaced, and m_Remembered holds, for each slot, the name its engine texture was last known by,
 * since a reload finds the texture by its old name. Without a current environment the handlers do
 * nothing.
 */
#include "editor/tools/EnvironmentPresenter.h"

#include <algorithm>
#include <cmath>

#include "editor/tools/EnvironmentEngine.h"
#include "editor/tools/TextureLibraryPresenter.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

using Zelta::EnvironmentRecord;
using Zelta::Vec3;
using Zelta::Vec4;

namespace {

// Looked up again in each handler instead of kept, because the current scene can change between
// calls. The record belongs to the scene; null means no scene or a scene without one.
EnvironmentRecord* CurrentEnvironment() {
    Zelta::SceneRecord* scene = CurrentScene();
    return scene ? scene->environment : nullptr;
}

// Slots 0 to 5 (the sides) are the record's texture slots 2 to 7, the hemisphere's is slot 0.
std::size_t RecordSlot(std::int32_t slot) {
    // Side 3, for example, is the record's slot 5. Record slot 1 is not reachable through this
    // mapping.
    return slot == EnvironmentPresenter::kHemisphereSlot ? 0 : static_cast<std::size_t>(slot) + 2;
}

double LeadingNumber(const std::wstring& text) {
    std::string narrow;
    // A character outside ASCII becomes '?', which ends the number instead of turning into some
    // other digit by truncation. An infinite or NaN result counts as 0, so neither reaches the
    // record.
    for (wchar_t c : text) narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    const double value = sys::os::ParseLeadingDouble(narrow);
    return std::isfinite(value) ? value : 0.0;
}

bool IsLightField(EnvironmentPresenter::Field field) {
    return field == EnvironmentPresenter::Field::LightX || field == EnvironmentPresenter::Field::LightY ||
           field == EnvironmentPresenter::Field::LightZ;
}

// The cast drops the fraction toward zero: 12.9 shows as 12.
std::wstring Distance(float value) { return sys::os::FormatW(L"%d", static_cast<std::int32_t>(value)); }

}  // namespace

std::wstring EnvironmentPresenter::SlotPath(const EnvironmentRecord& record, std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return {};
    return record.GetSlotName(RecordSlot(slot));
}

void EnvironmentPresenter::SetSlotPath(EnvironmentRecord& record, std::int32_t slot, const std::wstring& path) {
    if (slot < 0 || slot >= kSlotCount) return;
    char16_t* units = record.textureSlots[RecordSlot(slot)];
    // The whole slot is cleared first, so a shorter path leaves no tail of the old one. At most
    // kSlotUnits - 1 units are copied, which keeps the last one as the terminator.
    std::fill(units, units + EnvironmentRecord::kSlotUnits, u'\0');
    const std::u16string wide = sys::os::WideToUtf16(path);
    std::copy_n(wide.begin(), std::min(wide.size(), EnvironmentRecord::kSlotUnits - 1), units);
}

// The pointer leads into the record, so writing through it edits the scene. Callers dereference it
// without a test; a new Field therefore needs its own case here.
float* EnvironmentPresenter::FieldValue(EnvironmentRecord& record, Field field) {
    switch (field) {
        case Field::LightX: return &record.lightDirection[0];
        case Field::LightY: return &record.lightDirection[1];
        case Field::LightZ: return &record.lightDirection[2];
        case Field::GroundStart: return &record.fogStart;
        case Field::GroundEnd: return &record.fogEnd;
        case Field::HorizonStart: return &record.horizonFogStart;
        case Field::HorizonEnd: return &record.horizonFogEnd;
    }
    return nullptr;
}

int EnvironmentPresenter::InitDialog() {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return 1;
    // Runs once per presenter, on the first call that finds a record; without one m_Loaded stays
    // false and a later call does it. Later changes of the slots' paths are picked up by
    // SyncSkyTextures or the handlers, not here.
    if (!m_Loaded) {
        m_Loaded = true;
        for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
            m_Remembered[static_cast<std::size_t>(slot)] = SlotPath(*record, slot);
            m_Engine.LoadSkyPreview(slot, SlotPath(*record, slot), {});
        }
    }
    DialogRefreshScope refreshing;
    // Starting from an empty view matters: the fog distances and colours are filled in only while
    // fog is on, and the sides only for the sky box, so old values would otherwise remain.
    m_View = {};
    const bool skyBox = record->skyMode == 0;
    m_View.skyBox = skyBox;
    m_View.hemisphere = !skyBox;
    m_View.sideEnabled = skyBox;
    if (skyBox) {
        m_View.sides.assign(kSides.begin(), kSides.end());
        // The hemisphere's slot lies past the sides and selects nothing.
        m_View.sideSelection = m_CurrentSlot < static_cast<std::int32_t>(kSides.size()) ? m_CurrentSlot : -1;
    }
    m_View.path = SlotPath(*record, m_CurrentSlot);
    for (std::size_t i = 0; i < 3; ++i) m_View.light[i] = FormatField("%1.2f", record->lightDirection[i]);
    // Any time from kNight on counts as night, though OnNight itself writes just kNight or kDay.
    m_View.night = record->time >= kNight;
    m_View.fogChecked = record->fogEnabled == 1;
    m_View.fogControlsEnabled = m_View.fogChecked;
    if (m_View.fogChecked) {
        m_View.fogDistances = {Distance(record->fogStart), Distance(record->fogEnd), Distance(record->horizonFogStart),
                               Distance(record->horizonFogEnd)};
        m_View.fogSwatches = {SwatchOf(record->fogColour[0], record->fogColour[1], record->fogColour[2]),
                              SwatchOf(record->colour2[0], record->colour2[1], record->colour2[2])};
    }
    m_View.lightSwatches = {SwatchOf(record->lightColour[0], record->lightColour[1], record->lightColour[2]),
                            SwatchOf(record->ambientColour[0], record->ambientColour[1], record->ambientColour[2])};
    // Exactly one of the two skies is visible after each rebuild, following the record's mode.
    for (const wchar_t* mesh : kSkyBoxMeshes) m_Engine.SetMeshVisible(mesh, skyBox);
    m_Engine.SetMeshVisible(kHemisphereMesh, !skyBox);
    return 1;
}

void EnvironmentPresenter::OnSkyBox() {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    record->skyMode = 0;
    // The slot must change before InitDialog, which takes the path and the selected side from it.
    // ApplyEnvironment is not needed, as it sends light and fog but no sky mode.
    m_CurrentSlot = 0;
    InitDialog();
}

void EnvironmentPresenter::OnHemisphere() {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    record->skyMode = 1;
    m_CurrentSlot = kHemisphereSlot;
    InitDialog();
}

void EnvironmentPresenter::OnSideChoice(std::int32_t side) {
    if (!CurrentEnvironment() || side < 0 || side >= static_cast<std::int32_t>(kSides.size()) || side == m_CurrentSlot)
        return;
    m_CurrentSlot = side;
    InitDialog();
}

void EnvironmentPresenter::OnChooseFile() {
    if (!CurrentEnvironment()) return;
    sys::os::FileRequest request;
    request.title = L"Open Texture File";
    request.filterText = L"Texture Files (.bmp;.tga;.dds)";
    request.filterPattern = L"*.bmp;*.tga;*.dds";
    request.folder = sys::os::DialogFolder(g_szLastTextureFolder, L"Textures");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return;
    // Stored before the length test, so the next dialog opens in this folder even when the path is
    // refused. The length is measured on the path relative to the start folder, the form the
    // record keeps.
    g_szLastTextureFolder = sys::os::ChosenFolder(*chosen);
    const std::wstring path = StartFolderRelative(*chosen);
    if (path.size() > EnvironmentRecord::kSlotUnits - 1) {
        sys::os::ShowError(kPathTooLong, L"Zelta Error");
        return;
    }
    ReplaceSkyTexture(path);
}

void EnvironmentPresenter::ReplaceSkyTexture(const std::wstring& path) {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record || path.size() > EnvironmentRecord::kSlotUnits - 1) return;
    // The record still holds the old name here, and the engine finds the texture by it, so the
    // reload has to come before SetSlotPath. If it fails, the record, the remembered name and the
    // picture all stay as they were.
    if (!m_Engine.ReloadTexture(SlotPath(*record, m_CurrentSlot), path, {})) return;
    m_Remembered[static_cast<std::size_t>(m_CurrentSlot)] = path;
    SetSlotPath(*record, m_CurrentSlot, path);
    m_Engine.LoadSkyPreview(m_CurrentSlot, path, {});
    Changed();
}

void EnvironmentPresenter::OnFieldText(Field field, const std::wstring& text) {
    if (g_bRefreshingDialogs) return;
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    float* value = FieldValue(*record, field);
    // Kept because the zero test needs the new value in place beside the other two. With a
    // direction of (0, 0, -1), typing 0 for Z gives (0, 0, 0): the -1 goes back, the view is
    // rebuilt and nothing is sent to the engine.
    const float previous = *value;
    *value = static_cast<float>(LeadingNumber(text));
    // A light direction of (0, 0, 0) points the sun nowhere: the old one stays.
    if (IsLightField(field) && record->lightDirection[0] == 0.0f && record->lightDirection[1] == 0.0f &&
        record->lightDirection[2] == 0.0f) {
        *value = previous;
        InitDialog();
        return;
    }
    ApplyEnvironment();
}

std::wstring EnvironmentPresenter::StepField(Field field, int delta) {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return {};
    const float value = *FieldValue(*record, field);
    // A positive delta lowers the value: with delta 1, a light component of 0.50 gives "0.49" and
    // a distance of 100 gives "99". The record is not changed here; that is left to OnFieldText.
    if (IsLightField(field)) return FormatField("%1.2f", value - delta / 100.0f);
    return Distance(value - static_cast<float>(delta));
}

void EnvironmentPresenter::OnFogEnabled(bool checked) {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    record->fogEnabled = checked ? 1 : 0;
    Changed();
}

void EnvironmentPresenter::OnNight(bool checked) {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    record->time = checked ? kNight : kDay;
    Changed();
}

void EnvironmentPresenter::OnSwatch(Swatch swatch) {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    if (const std::optional<sys::os::Colour> colour = sys::os::AskColour({0, 0, 0})) {
        float* target = swatch == Swatch::Diffuse   ? record->lightColour
                        : swatch == Swatch::Ambient ? record->ambientColour
                        : swatch == Swatch::GroundFog ? record->fogColour
                                                      : record->colour2;
        // Bytes become fractions, 51 giving 0.2. Only the first three components are written. A
        // cancelled choice leaves the record alone, though Changed still runs.
        for (std::size_t i = 0; i < 3; ++i) target[i] = (*colour)[i] / 255.0f;
    }
    Changed();
}

void EnvironmentPresenter::Changed() {
    InitDialog();
    ApplyEnvironment();
}

void EnvironmentPresenter::ApplyEnvironment() {
    const EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    const EnvironmentRecord& e = *record;
    const Vec3 direction{e.lightDirection[0], e.lightDirection[1], e.lightDirection[2]};
    const Vec3 diffuse{e.lightColour[0], e.lightColour[1], e.lightColour[2]};
    const Vec3 ambient{e.ambientColour[0], e.ambientColour[1], e.ambientColour[2]};
    const Vec3 groundFog{e.fogColour[0], e.fogColour[1], e.fogColour[2]};
    const Vec3 horizonFog{e.colour2[0], e.colour2[1], e.colour2[2]};
    const auto opaque = [](const Vec3& c) { return Vec4{c.x, c.y, c.z, 1.0f}; };
    // The sun stands opposite to where it shines: direction (0, -1, 0) puts it at (0, 1000, 0).
    // The vector is not normalised, so a longer one also moves the sun farther out.
    m_Engine.SetSun(opaque(diffuse), Vec3{-1000.0f * direction.x, -1000.0f * direction.y, -1000.0f * direction.z},
                    direction);
    m_Engine.SetRenderState(opaque(diffuse), opaque(ambient), e.fogStart, e.fogEnd, opaque(groundFog), opaque(horizonFog));
    m_Engine.SetProjectLightDirection(direction);
    m_Engine.SetProjectDiffuse(diffuse);
    m_Engine.SetProjectAmbient(ambient);
    m_Engine.SetProjectFogRange(e.fogStart, e.fogEnd);
    m_Engine.SetProjectGroundFogColour(groundFog);
    m_Engine.SetProjectHorizonFogColour(horizonFog);
}

void EnvironmentPresenter::ReloadSkyTexture(std::int32_t slot) {
    const EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    const std::wstring path = SlotPath(*record, slot);
    // The record already has the new path, so the texture is looked up by its remembered name. On
    // failure that name stays, and the next SyncSkyTextures sees the difference and tries again.
    // The slot must be a valid index into m_Remembered.
    if (!m_Engine.ReloadTexture(m_Remembered[static_cast<std::size_t>(slot)], path, {})) return;
    m_Remembered[static_cast<std::size_t>(slot)] = path;
    m_Engine.LoadSkyPreview(slot, path, {});
}

void EnvironmentPresenter::SyncSkyTextures() {
    const EnvironmentRecord* record = CurrentEnvironment();
    if (!record) return;
    // Names that differ just in ASCII case, such as Sky.dds and sky.DDS, count as the same file
    // and are not reloaded.
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot)
        if (sys::os::AsciiLower(m_Remembered[static_cast<std::size_t>(slot)]) !=
            sys::os::AsciiLower(SlotPath(*record, slot)))
            ReloadSkyTexture(slot);
    Changed();
}

int EnvironmentPresenter::LoadSkyTexturesFromData(const Zelta::EnvironmentLoad* load) {
    EnvironmentRecord* record = CurrentEnvironment();
    if (!record || !load) return 1;
    std::vector<std::int32_t> slots;
    if (load->skyMode == 0) slots = {0, 1, 2, 3, 4, 5};
    else slots = {kHemisphereSlot};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::int32_t slot = slots[i];
        m_CurrentSlot = slot;
        const std::wstring& oldName = load->slotNames[RecordSlot(slot)];
        // The files are counted by position in the list, the names by record slot: the hemisphere
        // uses skyFiles[0] and slotNames[0], side 3 uses skyFiles[3] and slotNames[5]. A missing
        // file gives empty data, and the engine then reads from the path.
        const std::span<const std::uint8_t> data = i < load->skyFiles.size() ? load->skyFiles[i] : std::span<const std::uint8_t>{};
        const std::wstring path = SlotPath(*record, slot);
        // Stops at the first slot whose texture is not there: the ones before stay reloaded.
        if (!m_Engine.ReloadTexture(oldName, path, data)) return 1;
        m_Remembered[static_cast<std::size_t>(slot)] = path;
        m_Engine.LoadSkyPreview(slot, path, data);
    }
    // Reached when every listed slot was reloaded. m_CurrentSlot is then the last of them, side 5
    // for a box, and the rebuilt view shows that slot's path.
    Changed();
    return 1;
}

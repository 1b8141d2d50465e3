// The engine track: construction, the options file and what it forwards to its first segment.
#include "engine/mesh/Track.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FileManager.h"
#include "engine/mesh/DescTrack.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/spline/2DSplineDesc.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {

namespace {

// The limit handed to ReadWholeFile, 1,048,576 bytes.
constexpr std::uint64_t kMaxOptionsFileBytes = 1 << 20;
// What one token of the options file may hold; the rest of a longer token is dropped.
constexpr std::size_t kMaxTokenLength = 255;
// A label and a value for each of x, y and z. Twenty lines make 120 tokens, and whatever follows
// them is not read.
constexpr int kTokensPerRecord = 6;

// The range from tab to carriage return takes in line feed, vertical tab and form feed. Plain
// comparisons also work for bytes that are negative as char, which std::isspace must not be given.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// The order matters: the paths are copied first, then the options are read through m_OptionsPath,
// and the build comes last because it draws from both. A null descriptor or one of another type
// fails the cast and leaves the track empty.
zeTrack::zeTrack(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescTrack*>(descriptor);
    if (!record) {
        ShowEngineError(L"Track constructor error");
        MarkConstructionFailed();
        return;
    }
    zeProcess::m_Name = record->name;
    m_MainMaterial = record->mainMaterial;
    m_FenceMaterial = record->fenceMaterial;
    m_RoadMaterial = record->roadMaterial;
    m_OptionsPath = record->optionsPath;
    m_SidePoints = record->sidePoints;
    m_MiddlePoints = record->middlePoints;
    m_FullPoints = record->fullPoints;
    m_OffsetPoints = record->offsetPoints;
    m_FencePoints = record->fencePoints;
    m_FullFrame = 1;
    ReadTrackOptions();
    BuildTrackLofts();
}

zeTrack::~zeTrack() {
    // Sent first, while the descriptions still exist for whoever handles the event.
    Dispatch(ZE_EVENT_SHUTDOWN);
    // The lofts keep their own shares of the cross-sections; only the track's go here.
    m_CrossSections.clear();
    // These plain pointers point into the owning list, so they go before their owners.
    m_2DSplineDescs.clear();
    m_2DSplineDescsOwned.clear();
}

int zeTrack::ReadTrackOptions() {
    std::vector<std::uint8_t> bytes;
    const zeReadResult read = File::zeFileManager::GetInstance()->ReadWholeFile(
        m_OptionsPath, kMaxOptionsFileBytes, bytes, {.notOpened = L"Unable to open options file"});
    // A failed read still returns 1, so construction goes on with the options at 0.
    if (read != zeReadResult::Read) return 1;
    ParseTrackOptions(bytes, m_Options);
    return 1;
}

void zeTrack::ParseTrackOptions(std::span<const std::uint8_t> bytes, TrackDesc& options) {
    // Only white space between tokens, so a record may run over several lines.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t at = 0;
    int token = 0;
    while (token < TrackDesc::kLineCount * kTokensPerRecord) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size()) break;
        const std::size_t begin = at;
        while (at < text.size() && !IsSpace(text[at])) ++at;
        const std::string_view word = text.substr(begin, std::min(at - begin, kMaxTokenLength));
        const int place = token % kTokensPerRecord;
        if (place % 2 == 1) {
            Vec3& line = options.lines[static_cast<std::size_t>(token / kTokensPerRecord)];
            // "inf", "nan" and 1e39 parse, but are no size or count the builder can draw from.
            const double parsed = sys::os::ParseLeadingDouble(word);
            // The range is tested as a double, since converting a value too large for a float is
            // undefined.
            const float value = std::isfinite(parsed) && std::abs(parsed) <= std::numeric_limits<float>::max()
                                    ? static_cast<float>(parsed)
                                    : 0.0f;
            (place == 1 ? line.x : place == 3 ? line.y : line.z) = value;
        }
        ++token;
    }
}

std::int32_t zeTrack::SectionsInSegment(const Vec3& countLine, float r) {
    const float span = countLine.y + 1.0f - countLine.x;
    // The 0.999 keeps a draw of 1 from reaching one past the maximum. For x 4, y 8, z 1 the span
    // is 5: r 0.5 gives trunc(2.4975) + 4 = 6, and r 1 gives trunc(4.995) + 4 = 8.
    const double drawn = std::trunc(static_cast<double>(r) * countLine.z * 0.999 * static_cast<double>(span)) +
                         std::trunc(static_cast<double>(countLine.x));
    // Clamped before the conversion: a count beyond an int is no number of sections.
    return static_cast<std::int32_t>(std::clamp(drawn, 0.0, static_cast<double>(kMaxSectionsPerSegment)));
}

std::int32_t zeTrack::GetInstanceCount() {
    zeILoft* loft = FirstLoft();
    return loft ? loft->GetInstanceCount() : 0;
}

zeIInstance* zeTrack::FindInstance(const std::wstring& name) {
    zeILoft* loft = FirstLoft();
    return loft ? loft->FindInstance(name) : nullptr;
}

zeIInstance* zeTrack::GetInstance(std::int32_t index) {
    zeILoft* loft = FirstLoft();
    return loft ? loft->GetInstance(index) : nullptr;
}

int zeTrack::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                            std::vector<zeIInstance*>* instances) {
    // The opening loft is null when the build stopped early, hence the null test in the loop.
    std::vector<zeILoft*> lofts{m_OpeningLoft};
    lofts.insert(lofts.end(), m_Lofts.begin(), m_Lofts.end());
    for (zeILoft* loft : lofts) {
        if (!loft) continue;
        zeIInstance* instance = loft->CreateInstance(name + L" " + loft->GetName(), position, scale, rotation, 0);
        // A null `instances` is allowed, and a loft that returns no instance adds nothing, so the
        // list may grow by fewer entries than there are lofts.
        if (instance && instances) instances->push_back(instance);
    }
    return 1;
}

int zeTrack::DeleteInstance(zeIInstance* instance) {
    zeILoft* loft = FirstLoft();
    return loft ? loft->DeleteInstance(instance) : 0;
}

float zeTrack::GetDrawDistance() {
    zeILoft* loft = FirstLoft();
    return loft ? loft->GetDrawDistance() : 0.0f;
}

int zeTrack::SetDrawDistance(float distance) {
    if (zeILoft* loft = FirstLoft()) loft->SetDrawDistance(distance);
    return 1;
}

std::int32_t zeTrack::GetMeshGroupCount() {
    zeILoft* loft = FirstLoft();
    return loft ? loft->GetMeshGroupCount() : 0;
}

zeIMeshGroup* zeTrack::GetMeshGroup(std::int32_t index) {
    zeILoft* loft = FirstLoft();
    // The index is checked against the loft's own count, so the loft is not asked for a group
    // outside it.
    if (!loft || index < 0 || index >= loft->GetMeshGroupCount()) return nullptr;
    return loft->GetMeshGroup(index);
}

}  // namespace Zelta::Mesh

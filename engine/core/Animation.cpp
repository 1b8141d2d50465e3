/*
 * Builds an animation's keyframe list from its description record and optional key file, and owns
 * the instances that play it. Every instance gets a pointer to the one list, not a copy, so
 * keyframes added later reach instances that already exist. The list must therefore outlive the
 * instances, which the destructor sees to.
 */
#include "engine/core/Animation.h"

#include <algorithm>
#include <limits>

#include "engine/core/AnimationInstance.h"
#include "engine/core/DescAnimation.h"
#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "sys/os/BinaryReader.h"

namespace Zelta {
namespace {
// Far more than any key file holds; a longer file is not read at all.
constexpr std::uint64_t kMaxKeyFileBytes = std::uint64_t(64) << 20;
constexpr size_t kKeyFileEntryBytes = 6 * sizeof(float);
// The key file carries no times; keyframes are spaced one second of target frames apart.
constexpr std::int32_t kKeyFileTimeStep = 30;
// Keeps the last key's frame inside 32 bits: the limit is 71582788 entries, and the last index
// times 30 is 2147483610.
constexpr std::int32_t kMaxKeyFileEntries = std::numeric_limits<std::int32_t>::max() / kKeyFileTimeStep;
}  // namespace

zeAnimation::zeAnimation(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescAnimation*>(descriptor);
    if (!record) {
        // An empty animation all the same: playing it never moves anything.
        ShowEngineError(L"Animation constructor error");
        return;
    }
    m_Name = record->GetName();
    m_KeyFileName = record->m_KeyFileName;
    m_Keyframes = record->m_Keyframes;
    if (!m_KeyFileName.empty()) LoadKeyFile();
}

zeAnimation::~zeAnimation() {
    // Sent first, while the instances still exist for the handlers.
    Dispatch(ZE_EVENT_SHUTDOWN);
    // Members are destroyed in reverse order of declaration, so m_Keyframes would go before
    // m_Instances. Clearing here ends the instances while the list they point to is still alive.
    m_Instances.clear();
}

void zeAnimation::LoadKeyFile() {
    // A key file that is missing, empty or unreadable adds nothing, without a message.
    std::vector<std::uint8_t> data;
    if (File::zeFileManager::GetInstance()->ReadWholeFile(m_KeyFileName, kMaxKeyFileBytes, data) != zeReadResult::Read)
        return;
    ParseKeyFile(data, m_Keyframes);
}

bool zeAnimation::ParseKeyFile(std::span<const std::uint8_t> bytes, std::vector<AnimationKeyRecord>& keys) {
    sys::os::BinaryReader reader(bytes);
    std::int32_t count = 0;
    if (!reader.ReadI32(count) || count <= 0) return false;
    // A count beyond the data takes only the complete entries there, and no more than have a
    // frame time.
    const size_t entries = std::min(
        {static_cast<size_t>(count), reader.Remaining() / kKeyFileEntryBytes, static_cast<size_t>(kMaxKeyFileEntries)});
    // With a count of 100 and 60 bytes left, entries is 2: two entries take 48 bytes and the last
    // 12 are ignored. This bound also means the float reads below cannot run short.
    keys.reserve(keys.size() + entries);
    for (size_t i = 0; i < entries; ++i) {
        float v[6];
        for (float& f : v) reader.ReadF32(f);
        AnimationKeyRecord key;
        key.m_Position = {v[0], v[1], v[2]};
        key.m_Rotation = {v[3], v[4], v[5]};
        key.m_Scale = {1, 1, 1};
        key.m_Reserved = {1, 1, 1};
        // No channel is flagged. Playback steps through such keys all the same, since only
        // zeAnimationInstance::Evaluate looks at the flags.
        key.m_Channels = 0;
        // The first three entries land on frames 0, 30 and 60.
        key.m_Frame = static_cast<std::int32_t>(i) * kKeyFileTimeStep;
        keys.push_back(key);
    }
    return true;
}

zeIInstance* zeAnimation::Adopt(std::unique_ptr<zeAnimationInstance> instance) {
    zeAnimationInstance* raw = instance.get();
    m_Instances.push_back(std::move(instance));
    // Dispatched after the instance is in the list, so a handler can already find it there.
    raw->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return raw;
}

zeIInstance* zeAnimation::CreateInstanceForList(const std::wstring& name, const std::vector<zeINode*>& nodes,
                                                void* userData) {
    return Adopt(std::make_unique<zeAnimationInstance>(name, nullptr, nodes, &m_Keyframes, userData));
}

zeIInstance* zeAnimation::CreateInstance(const std::wstring& name, zeINode* target, void* userData) {
    return Adopt(std::make_unique<zeAnimationInstance>(name, target, std::vector<zeINode*>{}, &m_Keyframes, userData));
}

zeIInstance* zeAnimation::FindInstance(const std::wstring& name) {
    // Names need not be unique; the oldest instance with the name is returned.
    for (auto& instance : m_Instances)
        if (instance->GetName() == name) return instance.get();
    return nullptr;
}

zeIInstance* zeAnimation::GetInstance(int index) {
    if (index < 0 || index >= static_cast<int>(m_Instances.size())) return nullptr;
    return m_Instances[static_cast<size_t>(index)].get();
}

int zeAnimation::DeleteInstance(zeIInstance* instance) {
    // Only addresses are compared, so a pointer this animation does not own is reported without
    // being dereferenced. A match is destroyed by the erase below, and the caller's pointer is
    // then dangling.
    auto it = std::find_if(m_Instances.begin(), m_Instances.end(), [instance](const auto& owned) {
        return static_cast<zeIInstance*>(owned.get()) == instance;
    });
    if (!instance || it == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    m_Instances.erase(it);
    return 1;
}

int zeAnimation::AddKeyframe(const AnimationKeyRecord& keyframe) {
    m_Keyframes.push_back(keyframe);
    return 1;
}

AnimationKeyRecord* zeAnimation::GetKeyframe(AnimationKeyRecord* out, int index) {
    if (!out || index < 0 || index >= static_cast<int>(m_Keyframes.size())) return nullptr;
    *out = m_Keyframes[static_cast<size_t>(index)];
    return out;
}

}  // namespace Zelta

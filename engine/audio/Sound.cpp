/*
 * Builds a sound from its wave files and keeps its instances, gathering the updated ones until the
 * audio manager mixes them. The constructor makes one group per file, and CreateInstance gives
 * every instance its groups in that same order, so one index serves both. ReportInstance queues an
 * instance and arms the manager; RunUpdate then works through the files and empties the queue.
 * Instances are owned here, while the queue and the groups hold plain pointers.
 */
#include "engine/audio/Sound.h"

#include <algorithm>

#include "engine/audio/AudioManagerPlatform.h"
#include "engine/audio/DescSound.h"
#include "engine/audio/SoundData.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"

namespace Zelta::Audio {

zeSound::zeSound(const zeIParameters* descriptor) {
    const auto* desc = dynamic_cast<const zeDescSound*>(descriptor);
    // The cast gives null for a missing record and for one of another type, so both end here.
    if (!desc) {
        ShowEngineError(L"Sound constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = desc->m_Name;
    zeAudioManager* manager = zeAudioManager::GetInstance();
    for (const zeSoundFileEntry& file : desc->m_Files) {
        zeISoundData* data =
            manager ? manager->CreateSoundData(file.fileName + L" SD", file.fileName, file.userValue, 0, nullptr)
                    : nullptr;
        if (auto* process = dynamic_cast<zeIProcess*>(data)) process->RegisterEvents(this);
        // Added even when `data` is null, so that the group's index stays the file's index.
        m_Groups.push_back(std::make_unique<zeSoundGroup>(data, file.userValue));
    }
    Dispatch(ZE_EVENT_HOUSEKEEPING);
}

zeSound::~zeSound() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    zeAudioManager* manager = zeAudioManager::PeekInstance();
    if (manager) manager->ForgetSound(this);
    // The instances go first: their elements give back their channels.
    m_UpdatedInstances.clear();
    m_Instances.clear();
    for (auto& group : m_Groups) {
        auto* process = dynamic_cast<zeIProcess*>(group->GetSoundData());
        // Only sound data of the sound's own world is destroyed with it; data that belongs to
        // another world stays.
        if (manager && process && process->GetWorldName() == GetWorldName())
            manager->DestroySoundData(group->GetSoundData(), 0);
    }
    m_Groups.clear();
}

zeIInstance* zeSound::FindInstance(const std::wstring& name) {
    for (auto& instance : m_Instances)
        if (instance->GetName() == name) return instance.get();
    return nullptr;
}

zeIInstance* zeSound::GetInstance(std::int32_t index) {
    if (index < 0 || index >= GetInstanceCount()) return nullptr;
    return m_Instances[static_cast<std::size_t>(index)].get();
}

zeIInstance* zeSound::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                     const Vec3& rotation, std::int32_t) {
    // The instance lives on the heap, so this pointer stays good when the vector grows.
    auto* instance =
        m_Instances.emplace_back(std::make_unique<zeSoundInstance>(this, name, position, rotation, scale)).get();
    instance->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeSoundInstance::ReportInstance>(instance), instance, 0,
                            -1.0f, 0.0f, -1, true);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);
    // With two files, an instance "Bell" gets "Bell Group 0" and "Bell Group 1", matching records
    // 0 and 1.
    for (std::size_t k = 0; k < m_Groups.size(); ++k) {
        zeSoundGroup* record = m_Groups[k].get();
        auto* group = instance->CreateSoundGroup(name + L" Group " + std::to_wstring(k));
        static const BoundingBox kUnitBox{{-1, -1, -1}, {1, 1, 1}};
        // A record without data still gets an element, with a box from -1 to 1 on each axis.
        const BoundingBox* box = record->GetSoundData() ? record->GetSoundData()->GetBoundingBox() : &kUnitBox;
        group->CreateSoundElement(group->GetName() + L" Element 0", *box);
    }
    instance->UpdateTransform();
    instance->ComputeCentre();
    return instance;
}

int zeSound::DeleteInstance(zeIInstance* instance) {
    auto found = std::find_if(m_Instances.begin(), m_Instances.end(),
                              [&](const auto& own) { return static_cast<zeIInstance*>(own.get()) == instance; });
    if (found == m_Instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        // The same answer as for a deletion, so the result does not tell the caller which
        // happened.
        return 1;
    }
    // Must come before the erase below, which destroys the instance; otherwise the next RunUpdate
    // would hand on a dangling pointer.
    std::erase(m_UpdatedInstances, found->get());
    m_Instances.erase(found);
    return 1;
}

zeISoundGroup* zeSound::GetSoundGroup(std::int32_t index) {
    if (index < 0 || index >= GetSoundGroupCount()) return nullptr;
    return m_Groups[static_cast<std::size_t>(index)].get();
}

int zeSound::ReportInstance(zeSoundInstance* instance) {
    // An instance reported twice in a frame (by its world and by itself) is mixed once.
    if (std::find(m_UpdatedInstances.begin(), m_UpdatedInstances.end(), instance) == m_UpdatedInstances.end())
        m_UpdatedInstances.push_back(instance);
    // Arms the manager once per round: two instances reporting twice each leave two entries in the
    // list and one request.
    if (!m_UpdatePending) {
        m_UpdatePending = 1;
        if (zeAudioManager* manager = zeAudioManager::PeekInstance()) manager->ArmSoundUpdate(this);
    }
    return 1;
}

int zeSound::RunUpdate() {
    for (std::int32_t k = 0; k < GetSoundGroupCount(); ++k) UpdateGroup(k);
    // Emptied only after the last file, since each UpdateGroup call works on the same list.
    m_UpdatedInstances.clear();
    // Lets the next report arm the manager again.
    m_UpdatePending = 0;
    return 1;
}

}  // namespace Zelta::Audio

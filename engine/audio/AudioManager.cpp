/*
 * Keeps the lists of sounds and sound data, and shares 32 device channels among the sound elements
 * that ask for one. Elements enter m_Requests through RequestChannel; MixChannels, subscribed to
 * the update event in Init, sorts that table by distance, serves the nearest and empties it.
 * Update dispatches its event first and runs the pending sounds afterwards, so a channel asked for
 * by a pending sound is handed out at the next update. The request table and the pending list hold
 * raw pointers, which ForgetElement and ForgetSound must take out before the objects go. The
 * device itself is reached through virtual calls that the platform class implements.
 */
#include "engine/audio/AudioManager.h"

#include <algorithm>
#include <memory>

#include "engine/audio/AudioManagerPlatform.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundData.h"
#include "engine/audio/SoundDataPlatform.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundPlatform.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"

namespace Zelta::Audio {
namespace {

IZelta* Root() { return ::Zelta::Zelta::GetInstance(); }

// A cross-cast between interfaces of the same object, checked at run time: null comes back as
// null, and so does a process that is not a T.
template <class T>
T* As(zeIProcess* process) {
    return dynamic_cast<T*>(process);
}

}  // namespace

zeAudioManager::zeAudioManager() { m_Name = L"AudioManager"; }

zeAudioManager::~zeAudioManager() {
    DeleteSounds();
    // The slot is cleared only while it still holds this manager, so that one registered later
    // stays in place.
    if (GetAudioManager() == this) zeServiceSlot<zeIAudioManager>::Register(nullptr);
}

int zeAudioManager::zeAudioStatistics::Render() {
    return DrawScreenText(L"******************** Audio Statistics ********************", 10, 50);
}

int zeAudioManager::Init() {
    IZelta* root = Root();
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeAudioStatistics);
    root->RegisterCreator(L"zeSound", std::make_unique<zeProcessCreator<zeSoundPlatform>>());
    root->RegisterCreator(L"zeSoundData", std::make_unique<zeProcessCreator<zeSoundDataPlatform>>());
    m_RequestCount = 0;
    RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeAudioManager::MixChannels>(this), this, 0, -1.0f, 0.0f, -1,
                  true);
    // Registered before the platform part opens its device, so GetAudioManager() answers even when
    // that opening fails.
    zeServiceSlot<zeIAudioManager>::Register(this);
    return 1;
}

int zeAudioManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // The sounds reported since the last update ask for channels; the mixer serves them next.
    std::vector<zeSound*> pending;
    // Swapping empties the member before the loop: a sound armed again during RunUpdate lands in
    // the new list and waits for the next update, instead of growing the vector being walked.
    pending.swap(m_PendingSounds);
    for (zeSound* sound : pending) sound->RunUpdate();
    UpdateMusic();
    return 1;
}

int zeAudioManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeAudioManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    StopRequested();
    // The world compared is the one the root reports; the name passed in is not used.
    const std::wstring world = Root()->GetWorldName();
    // Walks a copy of the list, while DeleteFrom is given the real one, so removals cannot disturb
    // the loop. Deletion is queued with the root.
    for (zeIProcess* sound : zeProcessList(m_Sounds))
        if (sound && sound->GetWorldName() == world) DeleteFrom(m_Sounds, sound, 1);
    return 1;
}

int zeAudioManager::Reset(std::uint32_t) {
    Dispatch(ZE_EVENT_RESET);
    StopRequested();
    DeleteSounds();
    return 1;
}

int zeAudioManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    StopRequested();
    DeleteSounds();
    // The manager must have been created with new, and nothing may touch a member after this line.
    delete this;
    return 1;
}

void zeAudioManager::DeleteSounds() {
    // The pending list points at sounds about to be deleted, so it goes first.
    m_PendingSounds.clear();
    // A sound deletes its own sound data through DestroySoundData; take each out of the list first.
    while (!m_Sounds.empty()) {
        zeIProcess* sound = m_Sounds.back();
        m_Sounds.pop_back();
        delete sound;
    }
    // Sounds have taken their own data with them by now; what remains was created without a sound
    // to delete it.
    while (!m_SoundData.empty()) {
        zeIProcess* data = m_SoundData.back();
        m_SoundData.pop_back();
        delete data;
    }
}

// Reaches the elements in the current table only: one that is playing but has not asked since the
// last mix is not stopped here.
void zeAudioManager::StopRequested() {
    for (std::int32_t i = 0; i < m_RequestCount; ++i)
        if (m_Requests[static_cast<std::size_t>(i)].element) m_Requests[static_cast<std::size_t>(i)].element->Stop();
    m_RequestCount = 0;
}

int zeAudioManager::RequestChannel(zeISoundElement* element, zeISoundData* soundData) {
    // Places go by arrival, not by distance: the 101st request is dropped even if it is the
    // nearest, and the caller gets 1 all the same.
    if (m_RequestCount >= kMaxRequests) return 1;
    m_Requests[static_cast<std::size_t>(m_RequestCount++)] = {element, soundData};
    return 1;
}

// A sound is listed once however often it reports, so RunUpdate is called once for it per update.
void zeAudioManager::ArmSoundUpdate(zeSound* sound) {
    if (std::find(m_PendingSounds.begin(), m_PendingSounds.end(), sound) == m_PendingSounds.end())
        m_PendingSounds.push_back(sound);
}

void zeAudioManager::ForgetSound(zeSound* sound) { std::erase(m_PendingSounds, sound); }

// Blanks the entries instead of erasing them, so the count and the other places stay as they are;
// MixChannels and StopRequested test for null. The loop runs on after a match because an element
// may have asked more than once.
void zeAudioManager::ForgetElement(zeISoundElement* element) {
    for (std::int32_t i = 0; i < m_RequestCount; ++i)
        if (m_Requests[static_cast<std::size_t>(i)].element == element)
            m_Requests[static_cast<std::size_t>(i)].element = nullptr;
}

// Works in a fixed order: sort, stop the elements that lost out, free the channels that have
// ended, then serve. Stopping and freeing come first so that channels released there can be given
// out in the same pass.
int zeAudioManager::MixChannels(std::uint32_t) {
    if (!m_Initialised) return 1;
    const std::int32_t count = m_RequestCount;
    // A forgotten element has no distance to ask for; 0 stands in so that the comparison does not
    // follow a null pointer.
    auto key = [&](std::int32_t i) {
        zeISoundElement* e = m_Requests[static_cast<std::size_t>(i)].element;
        return e ? e->GetDistance() : 0.0f;
    };
    // Exchange sort, nearest first; equal distances keep their order of asking.
    for (std::int32_t i = 0; i + 1 < count; ++i)
        for (std::int32_t j = i + 1; j < count; ++j)
            if (key(j) < key(i))
                std::swap(m_Requests[static_cast<std::size_t>(i)], m_Requests[static_cast<std::size_t>(j)]);

    // With 40 requests, places 32 to 39 have lost out, and those still playing are stopped.
    for (std::int32_t i = kChannelCount; i < count; ++i) {
        zeISoundElement* e = m_Requests[static_cast<std::size_t>(i)].element;
        if (e && e->IsPlaying()) e->Stop();
    }

    // Frees a channel that no playing element in the table names and that the device reports as
    // finished. One still sounding stays reserved although its element did not ask this frame. The
    // sweep is skipped when there are more than 32 requests.
    for (std::int32_t c = 0; c < kChannelCount; ++c) {
        if (!IsChannelInUse(c) || count > kChannelCount) continue;
        bool named = false;
        for (std::int32_t i = 0; i < count; ++i) {
            zeISoundElement* e = m_Requests[static_cast<std::size_t>(i)].element;
            if (e && e->IsPlaying() && e->GetChannel() == c) named = true;
        }
        if (!named && !IsChannelPlaying(c)) {
            SetChannelInUse(c, 0);
            PauseChannel(c);
        }
    }

    const std::int32_t served = std::min(count, kChannelCount);
    for (std::int32_t k = 0; k < served; ++k) {
        zeISoundElement* e = m_Requests[static_cast<std::size_t>(k)].element;
        zeISoundData* data = m_Requests[static_cast<std::size_t>(k)].soundData;
        if (!e) continue;
        if (e->IsPlaying()) {
            // An element that already has its channel keeps it; the device hears of its position
            // only when one coordinate has changed.
            const Vec3& p = *e->GetSoundPosition();
            const Vec3& q = *e->GetPreviousPosition();
            if (p.x != q.x || p.y != q.y || p.z != q.z) SetChannelPosition(e->GetChannel(), p.x, p.y, p.z);
        } else {
            // Takes the lowest free channel. If none is free, the element must ask again, since
            // the table is emptied at the end of the pass.
            std::int32_t c = 0;
            while (c < kChannelCount && IsChannelInUse(c)) ++c;
            if (c == kChannelCount) continue;  // waits for a channel to be freed
            e->SetChannel(c);
            // The buffer has to be attached before the rewind and the start. Its result is not
            // looked at: an element without samples still takes the channel.
            CreateChannelBuffer(c, data);
            RewindChannel(c);
            const Vec3& p = *e->GetSoundPosition();
            SetChannelPosition(c, p.x, p.y, p.z);
            SetChannelMinDistance(c, e->GetMinDistance());
            SetChannelMaxDistance(c, e->GetMaxDistance());
            PlayChannel(c, e->GetLooping() == 1 ? 1 : 0);
            SetChannelInUse(c, 1);
            e->SetPlaying(1);
            // Forgets what was applied on an earlier channel, so that the comparisons below send
            // the settings anew: a volume of 0.5 differs from 1.0 and goes out at once. A
            // frequency value of 0 corresponds to 44000 Hz in the platform part.
            e->SetAppliedVolume(1.0f);
            e->SetAppliedFrequency(0.0f);
        }
        if (e->GetVolume() != e->GetAppliedVolume()) {
            e->SetAppliedVolume(e->GetVolume());
            if (e->IsPlaying() && IsChannelInUse(e->GetChannel())) SetChannelVolume(e->GetChannel(), e->GetVolume());
        }
        if (e->GetFrequency() != e->GetAppliedFrequency()) {
            e->SetAppliedFrequency(e->GetFrequency());
            if (e->IsPlaying() && IsChannelInUse(e->GetChannel()))
                SetChannelFrequency(e->GetChannel(), e->GetFrequency());
        }
        // Rewinding is a one-time wish: the flag is cleared first, and is used up even if the
        // element is not playing.
        if (e->GetRewind() == 1) {
            e->SetRewind(0);
            if (e->IsPlaying()) RewindChannel(e->GetChannel());
        }
    }

    // Without a current camera the listener is left where it was last placed.
    if (auto* cameras = Camera::zeCameraManager::PeekInstance())
        if (zeICamera* camera = cameras->GetCurrentCamera()) {
            const Vec3 front = *camera->GetDirection();
            const Vec3 top = *camera->GetUp();
            const Vec3 eye = camera->GetPosition();
            SetListenerOrientation(front.x, front.y, front.z, top.x, top.y, top.z);
            SetListenerPosition(eye.x, eye.y, eye.z);
        }
    // Every deferred setting of the frame lands together, with or without a camera.
    CommitListener();
    m_RequestCount = 0;
    return 1;
}

// Exact, case-sensitive match; the first entry of that name wins and null entries are passed over.
zeIProcess* zeAudioManager::FindIn(zeProcessList& list, const std::wstring& name) {
    for (zeIProcess* process : list)
        if (process && process->GetName() == name) return process;
    return nullptr;
}

// Null or a process not in the list is ignored, so the list decides what may be deleted. A
// deferred process stays in the list here, and the root is handed the list's address along with
// it.
void zeAudioManager::DeleteFrom(zeProcessList& list, zeIProcess* process, int deferred) {
    auto found = std::find(list.begin(), list.end(), process);
    if (found == list.end() || !process) return;
    if (deferred) {
        Root()->DeleteProcess(process, 1, &list);
        return;
    }
    // Out of the list before the delete: the destructor may change the list, which would spoil the
    // iterator, and a lookup during it must not find the dying object.
    list.erase(found);
    delete process;
}

zeISound* zeAudioManager::FindSound(const std::wstring& name) { return As<zeISound>(FindIn(m_Sounds, name)); }

// Creation is at once, deferred or not: a sound's callers use it straight away.
zeISound* zeAudioManager::CreateSoundFromList(const std::wstring& name, const std::vector<zeSoundFileEntry>& files, int,
                                              zeIEventManager* eventManager) {
    // A name already taken yields the existing sound: the files and the event manager passed this
    // time are ignored.
    if (zeIProcess* existing = FindIn(m_Sounds, name)) return As<zeISound>(existing);
    const zeDescSound desc(name, files);
    zeIProcess* made = zeProcessCreator<zeSoundPlatform>().Create(&desc);
    if (!made) return nullptr;
    m_Sounds.push_back(made);
    if (eventManager) made->RegisterEvents(eventManager);
    return As<zeISound>(made);
}

zeISound* zeAudioManager::CreateSound(const std::wstring& name, const std::wstring& fileName, const void* userValue,
                                      int deferred, zeIEventManager* eventManager) {
    return CreateSoundFromList(name, {zeSoundFileEntry{fileName, userValue}}, deferred, eventManager);
}

int zeAudioManager::DestroySound(zeISound* sound, int deferred) {
    DeleteFrom(m_Sounds, dynamic_cast<zeIProcess*>(sound), deferred);
    return 1;
}

zeISoundData* zeAudioManager::FindSoundData(const std::wstring& name) {
    return As<zeISoundData>(FindIn(m_SoundData, name));
}

zeISoundData* zeAudioManager::CreateSoundData(const std::wstring& name, const std::wstring& fileName,
                                              const void* userValue, int, zeIEventManager* eventManager) {
    // Data is shared by name: a second call with the same name gets the first object, with its
    // first file and user value.
    if (zeIProcess* existing = FindIn(m_SoundData, name)) return As<zeISoundData>(existing);
    const zeDescSoundData desc(name, fileName, userValue);
    zeIProcess* made = zeProcessCreator<zeSoundDataPlatform>().Create(&desc);
    if (!made) return nullptr;
    m_SoundData.push_back(made);
    if (eventManager) made->RegisterEvents(eventManager);
    return As<zeISoundData>(made);
}

int zeAudioManager::DestroySoundData(zeISoundData* soundData, int deferred) {
    DeleteFrom(m_SoundData, dynamic_cast<zeIProcess*>(soundData), deferred);
    return 1;
}

}  // namespace Zelta::Audio

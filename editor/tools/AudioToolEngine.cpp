#include "editor/tools/AudioToolEngine.h"

#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"

namespace {

constexpr const wchar_t* kPreview = L"Audio Pane Preview";

// The preview's element of the sound of `file`, made with its instance on first use when `make`.
// Looked up every time: a new world destroys the scene's sounds and their instances with them.
Zelta::Audio::zeISoundElement* PreviewElement(const std::wstring& file, bool make) {
    Zelta::Audio::zeIAudioManager* audio = Zelta::Audio::GetAudioManager();
    Zelta::Audio::zeISound* sound = audio && !file.empty() ? audio->FindSound(file) : nullptr;
    if (!sound) return nullptr;
    Zelta::zeIInstance* instance = sound->FindInstance(kPreview);
    const bool made = !instance && make;
    if (made) instance = sound->CreateInstance(kPreview, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    Zelta::zeIGroup* group = instance && instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
    auto* element = group && group->GetElementCount() > 0
                        ? dynamic_cast<Zelta::Audio::zeISoundElement*>(group->GetElement(0))
                        : nullptr;
    if (made) {
        if (element) {
            // Heard wherever the camera is, once.
            element->SetIgnoreDistance(1);
            element->SetMinDistance(10000.0f);
            element->SetMaxDistance(10000.0f);
            element->SetLooping(0);
        }
        // The world's update reports the instance to its sound, which asks the mixer for a channel.
        Zelta::IZelta* root = Zelta::GetZelta();
        auto* world = root ? dynamic_cast<Zelta::zeIEventManager*>(root->FindWorld(L"World 1")) : nullptr;
        if (world)
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance)) {
                world->AddProcess(process);
                world->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
            }
    }
    return element;
}

}  // namespace

bool EngineAudioTool::Play(const std::wstring& file) {
    Zelta::Audio::zeISoundElement* element = PreviewElement(file, true);
    if (!element) return false;
    // Played again while it plays: from its start.
    if (element->IsPlaying()) element->SetRewind(1);
    element->SetPlayRequest(1);
    return true;
}

void EngineAudioTool::Stop(const std::wstring& file) {
    if (Zelta::Audio::zeISoundElement* element = PreviewElement(file, false)) {
        element->SetPlayRequest(0);
        element->Stop();
    }
}

void EngineAudioTool::Rewind(const std::wstring& file) {
    if (Zelta::Audio::zeISoundElement* element = PreviewElement(file, false))
        if (element->IsPlaying()) element->SetRewind(1);
}

bool EngineAudioTool::IsPlaying(const std::wstring& file) {
    Zelta::Audio::zeISoundElement* element = PreviewElement(file, false);
    return element && (element->GetPlayRequest() || element->IsPlaying());
}

/*
 * Decides, for wave file k of a sound, which elements of the updated instances ask the audio
 * manager for a channel. Each element goes through the tests in a fixed order: out of the scene,
 * no play request, finished one-shot, out of range. The first test that catches it ends its turn,
 * and only an element that passes them all has its channel requested.
 */
#include "engine/audio/SoundPlatform.h"

#include <cmath>

#include "engine/audio/AudioManager.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Group.h"

namespace Zelta::Audio {
namespace {

// Where instances and nodes are put when they leave the scene.
bool OutOfScene(float y) { return y == -100000.0f || y == -10000.0f; }

Vec3 ReferencePosition(zeINode* node, zeIInstance* instance) {
    if (!node) return instance->GetPosition();
    if (auto* element = dynamic_cast<zeIElement*>(node)) return *element->GetWorldPosition();
    return node->GetPosition();
}

// Leaves the play request alone, so a caller that does not want the element started again must
// clear it too.
void StopElement(zeISoundElement& element, zeAudioManager& manager) {
    if (!element.IsPlaying()) return;
    element.SetPlaying(0);
    manager.StopChannel(element.GetChannel());
}

}  // namespace

int zeSoundPlatform::UpdateGroup(std::int32_t k) {
    zeAudioManager* manager = zeAudioManager::PeekInstance();
    zeISoundGroup* record = GetSoundGroup(k);
    if (!manager || !record) return 1;
    zeISoundData* data = record->GetSoundData();
    zeICamera* camera = nullptr;
    if (auto* cameras = Camera::zeCameraManager::PeekInstance()) camera = cameras->GetCurrentCamera();

    for (zeSoundInstance* instance : m_UpdatedInstances) {
        zeIGroup* group = instance->GetGroup(k);
        if (!group) continue;
        for (int e = 0; e < group->GetElementCount(); ++e) {
            auto* element = dynamic_cast<zeISoundElement*>(group->GetElement(e));
            if (!element) continue;
            zeINode* node = element->GetAttachedNode();
            const Vec3 reference = ReferencePosition(node, instance);

            if (OutOfScene(reference.y)) {
                // A one-shot already playing is heard to its end; anything else stops.
                const bool keep = element->GetPlayRequest() && element->IsPlaying() && !element->GetLooping() &&
                                  manager->IsChannelPlaying(element->GetChannel());
                if (!keep) {
                    element->SetPlayRequest(0);
                    StopElement(*element, *manager);
                }
                continue;
            }
            if (!element->GetPlayRequest()) {
                StopElement(*element, *manager);
                continue;
            }
            // A one-shot whose channel has run out: clearing the request keeps the next pass from
            // starting it again. Looping elements skip this test.
            if (element->IsPlaying() && !element->GetLooping() && !manager->IsChannelPlaying(element->GetChannel())) {
                element->SetPlayRequest(0);
                element->SetPlaying(0);
                manager->ChannelFinished(element->GetChannel());
                continue;
            }
            if (k == 0) element->SetPreviousPosition(*element->GetSoundPosition());
            const Vec3 position = reference + *element->GetOffset();
            element->SetSoundPosition(position);

            float distance = 0.0f;
            // An ignored distance or a missing camera leaves 0, which passes the range test below
            // for every maximum but 0.
            if (!element->GetIgnoreDistance() && camera) {
                const Vec3 eye = camera->GetPosition();
                const Vec3 d = position - eye;
                distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            }
            element->SetDistance(distance);

            // With a maximum of 100, a distance of 99.5 goes on and 100 stops. The negated
            // comparison also catches a distance that is not a number. The request is dropped, so
            // coming back into range does not restart the sound without a new one.
            if (!(distance < std::fabs(element->GetMaxDistance()))) {
                StopElement(*element, *manager);
                element->SetPlayRequest(0);
                continue;
            }
            manager->RequestChannel(element, data);
        }
    }
    return 1;
}

}  // namespace Zelta::Audio

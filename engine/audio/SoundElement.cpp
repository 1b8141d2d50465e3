#include "engine/audio/SoundElement.h"

#include "engine/audio/AudioManager.h"

namespace Zelta::Audio {

zeSoundElement::zeSoundElement(const std::wstring& name, zeIGroup* owner, const BoundingBox& box)
    : zeElement(name, owner, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, box) {}

zeSoundElement::~zeSoundElement() {
    // A request of this frame must not outlive the element, nor its channel stay taken.
    Stop();
    if (zeAudioManager* manager = zeAudioManager::PeekInstance()) manager->ForgetElement(this);
}

int zeSoundElement::Stop() {
    if (!m_Playing) return 1;
    m_Playing = 0;
    if (zeAudioManager* manager = zeAudioManager::PeekInstance()) manager->StopChannel(m_Channel);
    return 1;
}

}  // namespace Zelta::Audio

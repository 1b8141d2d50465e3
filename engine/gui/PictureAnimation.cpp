/*
 * Forwards the mesh interface to a picture obtained from the GUI manager and relays instance
 * updates to the animation's own hub. The constructor fetches the picture, CreateInstance
 * subscribes OnInstanceUpdate to each new instance, and that handler dispatches on this object.
 * Without a picture the calls return zero, null or 1.
 */
#include "engine/gui/PictureAnimation.h"

#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Picture.h"

namespace Zelta::GUI {

// A descriptor of another type leaves the strings empty and the picture null, the state the null
// tests below allow for.
zePictureAnimation::zePictureAnimation(const zeIParameters* descriptor) : zeProcess(descriptor) {
    const auto* record = dynamic_cast<const zeDescPictureAnimation*>(descriptor);
    if (!record) return;
    m_Strings = record->m_Strings;
    m_Picture =
        zeGUIManager::GetInstance()->CreatePicture(L"PictureAnimations", L"PictureAnimations Material", 0, nullptr);
}

// The picture is not deleted here, because other animations draw through it too.
zePictureAnimation::~zePictureAnimation() { Dispatch(ZE_EVENT_SHUTDOWN); }

// Counts the whole shared picture, including instances made through other animations.
std::int32_t zePictureAnimation::GetInstanceCount() { return m_Picture ? m_Picture->GetInstanceCount() : 0; }
zeIInstance* zePictureAnimation::FindInstance(const std::wstring& name) {
    return m_Picture ? m_Picture->FindInstance(name) : nullptr;
}
zeIInstance* zePictureAnimation::GetInstance(std::int32_t index) {
    return m_Picture ? m_Picture->GetInstance(index) : nullptr;
}
int zePictureAnimation::DeleteInstance(zeIInstance* instance) {
    return m_Picture ? m_Picture->DeleteInstance(instance) : 1;
}
float zePictureAnimation::GetDrawDistance() { return m_Picture ? m_Picture->GetDrawDistance() : 0.0f; }
// Changes the limit for all animations, since the distance belongs to the shared picture.
int zePictureAnimation::SetDrawDistance(float distance) {
    return m_Picture ? m_Picture->SetDrawDistance(distance) : 1;
}
std::int32_t zePictureAnimation::GetMeshGroupCount() { return m_Picture ? m_Picture->GetMeshGroupCount() : 0; }
Mesh::zeIMeshGroup* zePictureAnimation::GetMeshGroup(std::int32_t index) {
    return m_Picture ? m_Picture->GetMeshGroup(index) : nullptr;
}

zeIInstance* zePictureAnimation::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size,
                                                const Vec3& rotation, std::int32_t minimumElements) {
    if (!m_Picture) return nullptr;
    zeIInstance* instance = m_Picture->CreateInstance(name, position, size, rotation, minimumElements);
    // An instance without an event hub is still returned, but its updates are not relayed.
    if (auto* hub = dynamic_cast<zeIEventManager*>(instance)) {
        hub->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zePictureAnimation::OnInstanceUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
        hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    return instance;
}

// Runs once per instance update, so with three instances updating, subscribers are called three
// times.
int zePictureAnimation::OnInstanceUpdate(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

}  // namespace Zelta::GUI

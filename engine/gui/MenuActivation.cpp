// Activation of the menu entities that put something on screen or in the engine: materials,
// widgets, meshes and their instances, sounds, collections and animations, named after the entity.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Collection.h"
#include "engine/core/CollectionArray.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/MenuHandlers.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/Number.h"
#include "engine/gui/Picture.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"

namespace Zelta::GUI {
namespace {

// Vertex and pixel shader names belong in pairs. Number and Font pick both with the same
// m_UsePlane flag, so a change to one pair needs both halves.
constexpr const wchar_t* kScreenVertexShader = L"Billboard Vertex Shader Screen Space";
constexpr const wchar_t* kScreenPixelShader = L"Billboard Pixel Shader Screen Space";
constexpr const wchar_t* kUnlitVertexShader = L"Unlit Vertex Shader";
constexpr const wchar_t* kUnlitPixelShader = L"Unlit Pixel Shader";
constexpr float kPi = 3.14159265358979f;

// Accepts null, because callers pass in the result of a material creation without testing it.
void Blended(zeIMaterial* material) {
    if (!material) return;
    material->SetAlphaBlendEnable(1);
    material->SetSrcBlend(5);
    material->SetDestBlend(6);
    material->SetAlphaTestEnable(0);
}

void CutOut(zeIMaterial* material) {
    if (!material) return;
    // Must run before the lines below: Blended switches the alpha test off, and calling it last
    // would undo the cut-out.
    Blended(material);
    material->SetAlphaTestEnable(1);
    material->SetAlphaFunc(7);
    material->SetAlphaRef(1);
}

// One frame per texture.
zeIMaterial* FrameMaterial(const std::wstring& name, const std::vector<std::wstring>& textures,
                           const wchar_t* vertexShader, const wchar_t* pixelShader) {
    // Frames keep the order of the textures and share one shader pair. A caller that wants a still
    // image passes a list holding just the first texture.
    std::vector<zeMaterialDescription> frames;
    for (const std::wstring& texture : textures) frames.emplace_back(texture, vertexShader, pixelShader);
    return GetMaterialManager()->CreateAnimatedMaterial(name, frames, 1, 1, 0, nullptr);
}

// Kinds that cannot draw without a texture say so once, naming the entity, and make nothing.
bool HasTexture(const zeMenuTextured& entity) {
    // Guards the m_Textures[0] accesses in the Activate methods, so it has to come first there.
    // They return 1 when it fails, so the message is the one sign of the missing texture.
    if (!entity.m_Textures.empty()) return true;
    ShowEngineError(L"Menu entity has no texture: " + entity.GetName());
    return false;
}

// What every kind that makes an instance does with it.
void Place(zeIInstance* instance, zeIEventManager* hub, std::uint8_t visible, zeIInstance** outInstance,
           std::vector<zeINode*>* outList) {
    // A null instance leaves both outputs untouched and registers nothing, which lets callers pass
    // a creation result straight in.
    if (!instance) return;
    // Joining the hub ties the instance's updates to the page, button state or collection it was
    // activated on.
    if (hub)
        if (auto* process = dynamic_cast<zeIProcess*>(instance)) hub->AddProcess(process);
    if (!visible) instance->SetVisible(0);
    // Both outputs are optional. The list is how a collection gathers the nodes its children make.
    if (outInstance) *outInstance = instance;
    if (outList) outList->push_back(instance);
}

}  // namespace

int zeMenuProcess::zeMenuPicture::Activate(zeMenuProcess*, zeIEventManager* hub, zeIInstance** outInstance,
                                           zeIControl*, std::vector<zeINode*>* outList) {
    if (!HasTexture(*this)) return 1;
    // The material has to exist first, since the picture refers to it by name.
    Blended(FrameMaterial(m_Name + L" Material", m_Textures, kScreenVertexShader, kScreenPixelShader));
    zeIPicture* picture = zeGUIManager::GetInstance()->CreatePicture(m_Name + L" Picture", m_Name + L" Material", 0, nullptr);
    if (!picture) return 1;
    // The z of the position is set to 0, as a picture is laid out in x and y.
    m_Instance = picture->CreateInstance(m_Name + L" Instance", {m_Position.x, m_Position.y, 0},
                                         {m_Scale.x, m_Scale.y, 1}, {0, 0, 0}, 0);
    Place(m_Instance, hub, 1, outInstance, outList);
    return 1;
}

int zeMenuProcess::zeMenuBillboard::Activate(zeMenuProcess*, zeIEventManager* hub, zeIInstance** outInstance,
                                             zeIControl*, std::vector<zeINode*>* outList) {
    if (!HasTexture(*this)) return 1;
    // Uses shaders of its own rather than the screen-space pair, and the instance below keeps its
    // full position with z.
    Blended(FrameMaterial(m_Name + L" Material", m_Textures, L"Billboard Vertex Shader Unlit",
                          L"Billboard Pixel Shader Unlit"));
    Mesh::zeIBillboard* billboard =
        GetMeshManager()->CreateBillboard(m_Name + L" Billboard", m_Name + L" Material", nullptr, 0, nullptr);
    if (!billboard) return 1;
    Place(billboard->CreateInstance(m_Name + L" Instance", m_Position, {m_Scale.x, m_Scale.y, 1}, {0, 0, 0}, 0), hub,
          1, outInstance, outList);
    return 1;
}

int zeMenuProcess::zeMenuPlane::Activate(zeMenuProcess*, zeIEventManager* hub, zeIInstance** outInstance,
                                         zeIControl*, std::vector<zeINode*>* outList) {
    if (!HasTexture(*this)) return 1;
    zeIMaterialManager* materials = GetMaterialManager();
    zeIMeshManager* meshes = GetMeshManager();
    const std::wstring materialA = m_Name + L" Material";
    // The front face takes just the first texture; the second one, if given, belongs to the back.
    CutOut(FrameMaterial(materialA, {m_Textures[0]}, kUnlitVertexShader, kUnlitPixelShader));
    const Vec3 scale{m_Scale.x, m_Scale.y, 1};
    zeIInstance* front = nullptr;
    if (Mesh::zeIStaticMesh* mesh = meshes->CreateStaticMesh(m_Name + L" Plane", L"Models\\plane.x", materialA,
                                                             nullptr, 0, nullptr))
        front = mesh->CreateInstance(m_Name + L" Instance", m_Position, scale, {0, 0, 0}, 0);
    // The node list is left out here and filled at the end, once both faces have been tried. The
    // caller's single output receives the front face.
    Place(front, hub, m_Visible, outInstance, nullptr);
    // The back face has a material of its own only when a second texture is given.
    std::wstring materialB = materialA;
    // With one texture both faces share the cut-out material. With two, the back is blended
    // without an alpha test.
    if (m_Textures.size() >= 2) {
        materialB = m_Name + L" MaterialB";
        Blended(materials->CreateMaterialTexture(materialB, m_Textures[1], kUnlitVertexShader, kUnlitPixelShader, 1,
                                                 1, 0, nullptr));
    }
    zeIInstance* back = nullptr;
    // The back is a separate mesh at the same place and scale. OnHide finds both by the suffixes `
    // Plane` and ` PlaneB`, so these names must stay in step.
    if (Mesh::zeIStaticMesh* mesh = meshes->CreateStaticMesh(m_Name + L" PlaneB", L"Models\\planeB.x", materialB,
                                                             nullptr, 0, nullptr))
        back = mesh->CreateInstance(m_Name + L" InstanceB", m_Position, scale, {0, 0, 0}, 0);
    Place(back, hub, m_Visible, nullptr, nullptr);
    // Faces that could not be made are skipped, so a collection never receives a null node from
    // here.
    if (outList) {
        if (front) outList->push_back(front);
        if (back) outList->push_back(back);
    }
    return 1;
}

int zeMenuProcess::zeMenuMesh::Activate(zeMenuProcess*, zeIEventManager* hub, zeIInstance** outInstance, zeIControl*,
                                        std::vector<zeINode*>* outList) {
    if (!HasTexture(*this)) return 1;
    const std::wstring material = m_Name + L" Material";
    // The number of textures picks the shaders: one is drawn unlit, and from two on the second is
    // handed over as well and the bumped pair is used. A third is ignored.
    const zeMaterialDescription description =
        m_Textures.size() < 2
            ? zeMaterialDescription(m_Textures[0], kUnlitVertexShader, kUnlitPixelShader)
            : zeMaterialDescription(m_Textures[0], m_Textures[1], L"Bumped Vertex Shader", L"Bumped Pixel Shader");
    CutOut(GetMaterialManager()->CreateMaterial(material, description, 1, 1, 0, nullptr));
    // Named with the same suffix as a plane's front, which lets OnHide and OnUnHide work on meshes
    // too.
    Mesh::zeIStaticMesh* mesh =
        GetMeshManager()->CreateStaticMesh(m_Name + L" Plane", m_MeshFile, material, nullptr, 0, nullptr);
    if (!mesh) return 1;
    Place(mesh->CreateInstance(m_Name + L" Instance", m_Position, m_Scale, {0, 0, 0}, 0), hub, m_Visible,
          outInstance, outList);
    if (m_Textures[0].size() > 1 && mesh->GetMeshGroupCount() > 0)
        if (auto* group = dynamic_cast<Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) group->SetShadows(0);
    return 1;
}

int zeMenuProcess::zeMenuNumber::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance,
                                          zeIControl*, std::vector<zeINode*>* outList) {
    if (!HasTexture(*this)) return 1;
    // Subscribed before the number is made, so the value is kept in range or follows its slider
    // even if creation fails below.
    SubscribeUpdate<&zeMenuProcess::OnNumberUpdate>(owner, hub, this);
    const std::wstring material = m_Name + L" Material";
    // Shader pair and `picture` flag both follow m_UsePlane and must agree: unlit with 0 for a
    // plane, screen space with 1 otherwise.
    Blended(FrameMaterial(material, {m_Textures[0]}, m_UsePlane ? kUnlitVertexShader : kScreenVertexShader,
                          m_UsePlane ? kUnlitPixelShader : kScreenPixelShader));
    const std::int32_t picture = m_UsePlane ? 0 : 1;
    // The number is given the address of the entity's own field, the one OnNumberUpdate writes.
    // m_Float chooses the field in both places, so it must not change after activation.
    zeINumber* number = m_Float ? zeGUIManager::GetInstance()->CreateNumberFloat(m_Name, material, &m_FloatValue, picture, 0,
                                                                     nullptr)
                                : zeGUIManager::GetInstance()->CreateNumber(m_Name, material, &m_IntValue, picture, 0, nullptr);
    if (!number) return 1;
    Place(number->CreateInstance(m_Name + L" Instance", m_Position, {m_Scale.x, m_Scale.y, 1}, {0, 0, 0}, 0), hub,
          m_Visible, outInstance, outList);
    return 1;
}

int zeMenuProcess::zeMenuFont::Activate(zeMenuProcess*, zeIEventManager* hub, zeIInstance** outInstance, zeIControl*,
                                        std::vector<zeINode*>* outList) {
    if (!HasTexture(*this)) return 1;
    const std::wstring material = m_Name + L" Material";
    zeIMaterial* made = GetMaterialManager()->CreateMaterialTexture(
        material, m_Textures[0], m_UsePlane ? kUnlitVertexShader : kScreenVertexShader,
        m_UsePlane ? kUnlitPixelShader : kScreenPixelShader, 1, 1, 0, nullptr);
    Blended(made);
    // Glyphs are drawn on quads that are partly transparent. Without depth writes, the clear parts
    // cannot hide what is drawn behind them later.
    if (made) made->SetZWriteEnable(0);
    zeIFont* font = zeGUIManager::GetInstance()->CreateFont(m_Name, m_Text, material, m_DataFile, m_UsePlane ? 0 : 1, m_Centred,
                                                m_PerLine, m_Lines, 0, nullptr);
    if (!font) return 1;
    font->SetSpacing(m_Spacing);
    // Half turns about y and z together equal one about x, in either order: x keeps its sign while
    // y and z flip.
    const Vec3 rotation = m_Reverse ? Vec3{0, kPi, kPi} : Vec3{0, 0, 0};
    Place(font->CreateInstance(m_Name + L" Instance", m_Position, {m_Scale.x, m_Scale.y, 1}, rotation, 0), hub,
          m_Visible, outInstance, outList);
    return 1;
}

int zeMenuProcess::zeMenuRotator::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                           std::vector<zeINode*>*) {
    // The hub doubles as the parent: a collection passes itself as hub when it activates its
    // children, so the cast finds the node that OnRotatorUpdate turns.
    m_Parent = dynamic_cast<zeINode*>(hub);
    SubscribeUpdate<&zeMenuProcess::OnRotatorUpdate>(owner, hub, this);
    if (!m_Parent) ShowEngineError(L"Menu Rotator Parent Not Node");
    return 1;
}

int zeMenuProcess::zeMenuSound::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance,
                                         zeIControl* owningControl, std::vector<zeINode*>* outList) {
    // OnSound watches this control and plays when its state changes.
    m_Control = owningControl;
    SubscribeUpdate<&zeMenuProcess::OnSound>(owner, hub, this);
    if (Audio::zeIAudioManager* audio = Audio::GetAudioManager())
        if (Audio::zeISound* sound = audio->CreateSound(m_File + L" Sound", m_File, nullptr, 0, nullptr)) {
            // Sound and instance are named after the file, not the entity, so two entities with
            // the same file ask for the same names.
            m_Instance = sound->CreateInstance(m_File + L" Instance", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
            // The settings belong to the first element of the first group. Each level is checked,
            // and a sound without one keeps its defaults.
            zeIGroup* group = m_Instance && m_Instance->GetGroupCount() > 0 ? m_Instance->GetGroup(0) : nullptr;
            if (auto* element = group && group->GetElementCount() > 0
                                    ? dynamic_cast<Audio::zeISoundElement*>(group->GetElement(0))
                                    : nullptr) {
                // Heard wherever the camera is.
                element->SetMinDistance(100000.0f);
                element->SetMaxDistance(100000.0f);
                element->SetOffset({0, 0, 0});
                element->SetLooping(0);
                element->SetIgnoreDistance(0);
                element->SetRewind(0);
                element->SetVolume(1.0f);
            }
            // Joins the engine's event manager instead of the hub. That is why Place, which would
            // add it to the hub, is not used here.
            if (auto* process = dynamic_cast<zeIProcess*>(m_Instance))
                if (zeIEventManager* engine = ::Zelta::Zelta::GetInstance()->GetEventManager())
                    engine->AddProcess(process);
            if (m_Instance && outInstance) *outInstance = m_Instance;
            if (m_Instance && outList) outList->push_back(m_Instance);
        }
    // Reported after the sound has been made. The subscription stays, but OnSound returns at once
    // without a control.
    if (!owningControl) ShowEngineError(L"Play Sound Control Not Found");
    return 1;
}

int zeMenuProcess::zeMenuCollection::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                              std::vector<zeINode*>* outList) {
    zeICollection* collection =
        ::Zelta::Zelta::GetInstance()->CreateCollection(m_Name, m_Position, m_Scale, {0, 0, 0}, 0, nullptr);
    if (!collection) return 1;
    if (hub)
        if (auto* process = dynamic_cast<zeIProcess*>(collection)) hub->AddProcess(process);
    // Children get the collection as their hub, so their instances and handlers update with it,
    // and animations and rotators find it as their parent. They get no owning control. The nodes
    // they make are gathered here first.
    std::vector<zeINode*> members;
    for (auto& child : m_Children)
        child->Activate(owner, dynamic_cast<zeIEventManager*>(collection), nullptr, nullptr, &members);
    collection->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    // A nested collection reports itself and not its members, so it is attached as one node and
    // its own nodes are not added twice.
    for (zeINode* node : members) collection->AddNode(node);
    if (outList) outList->push_back(collection);
    return 1;
}

// Follows the same path as zeMenuCollection, except that the scale is fixed at 1.
int zeMenuProcess::zeMenuCollectionArray::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**,
                                                   zeIControl*, std::vector<zeINode*>* outList) {
    zeICollectionArray* array =
        ::Zelta::Zelta::GetInstance()->CreateCollectionArray(m_Name, m_Position, {1, 1, 1}, {0, 0, 0}, 0, nullptr);
    if (!array) return 1;
    if (hub)
        if (auto* process = dynamic_cast<zeIProcess*>(array)) hub->AddProcess(process);
    std::vector<zeINode*> members;
    for (auto& child : m_Children)
        child->Activate(owner, dynamic_cast<zeIEventManager*>(array), nullptr, nullptr, &members);
    array->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    // Nodes are added in the order of m_Children, after the array has its position.
    for (zeINode* node : members) array->AddNode(node);
    if (outList) outList->push_back(array);
    return 1;
}

int zeMenuProcess::zeMenuAnimation::Activate(zeMenuProcess*, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                             std::vector<zeINode*>*) {
    // An animation moves the node it is activated on, so its hub must also be a node, as a
    // collection is.
    zeINode* parent = dynamic_cast<zeINode*>(hub);
    // Without a node there is nothing to move: the box, and no animation.
    if (!parent) {
        ShowEngineError(L"Menu Animation Parent Not Node");
        return 1;
    }
    // The file's keys carry no times: key i plays at i frames-per-key, moving, turning and scaling.
    std::vector<AnimationKeyRecord> keys = m_Keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Works on a copy, so m_Keys stays as it was loaded. The fraction is cut for each key by
        // itself and does not add up: 2.5 frames per key gives 0, 2, 5, 7.
        keys[i].m_Frame = static_cast<std::int32_t>(static_cast<float>(i) * m_FramesPerKey);
        keys[i].m_Channels |= ZE_KEY_POSITION | ZE_KEY_ROTATION | ZE_KEY_SCALE;
    }
    // OnPlayAnimation builds both names again from its own entity name, so a play action must
    // carry the same name as the animation, and the suffixes must match.
    zeIAnimation* animation = ::Zelta::Zelta::GetInstance()->CreateAnimation(m_Name + L" Animation", keys, 0, nullptr);
    if (!animation) return 1;
    zeIInstance* instance = animation->CreateInstance(m_Name + L" Animation Instance", parent, nullptr);
    if (auto* playing = dynamic_cast<zeAnimationInstance*>(instance)) {
        // The speed equals the spacing of the keys, so a larger m_FramesPerKey puts them further
        // apart and runs through them faster by the same factor.
        playing->SetSpeed(m_FramesPerKey);
        // A menu's motion runs to its last key and stays there, so it ends and frees the
        // animation lock.
        playing->SetPlayOnce(true);
    }
    if (hub)
        if (auto* process = dynamic_cast<zeIProcess*>(instance)) hub->AddProcess(process);
    return 1;
}

}  // namespace Zelta::GUI

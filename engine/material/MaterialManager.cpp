/*
 * Turns requests for materials, textures, shaders and fragments into processes made by the engine
 * root. A creation method packs its arguments into a descriptor, names a registered class, and
 * passes both through Create with the registry that is to hold the result; the process that comes
 * back is cast to the interface the caller wants. Init must run first, because it registers the
 * creators behind those class names and then uses one of them to make the built-in shaders.
 * DestroyObjects is the shared end of LoadWorld, Reset and Shutdown, which differ in which objects
 * they pick and in whether deletion is queued or immediate.
 */
#include "engine/material/MaterialManager.h"

#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/DescMaterial.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/material/DescMistMaterialPlatform.h"
#include "engine/material/DescShaderFragment.h"
#include "engine/material/DescTexture.h"
#include "engine/material/DescWaterFallMaterialPlatform.h"
#include "engine/material/Material.h"
#include "engine/material/MistMaterialPlatform.h"
#include "engine/material/ShaderFragmentPlatform.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/material/TexturePlatform.h"
#include "engine/material/WaterFallMaterialPlatform.h"

namespace Zelta::Material {
namespace {

// One row of the built-in table. RegisterBuiltInShaders hands the three values to CreateShader
// unchanged, so the name becomes the key under which FindShader looks the shader up.
struct BuiltInShader {
    const wchar_t* name;
    const wchar_t* path;
    // With -1 the shader comes from the path, as in the two bounding box rows.
    std::int32_t resourceId;
};

// Id 180 has a second use: RegisterBuiltInShaders recognises the object map shader by it, so
// changing that id here means changing it there too. Row order carries no meaning.
constexpr BuiltInShader kBuiltInShaders[] = {
    {L"Shadow Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\Shadow.pso", 178},
    {L"Object Map Pixel Shader", L"Media\\Shaders\\UnOptVertexAtributes\\ObjectMap.pso", 180},
    {L"Vegetation Billboard Shadow Pixel Shader", L"Media\\Shaders\\Tx1_Shadow.pso", 179},
    {L"Bounding Box Vertex Shader", L"Media\\Shaders\\Bounding_Box_STM.vsh", -1},
    {L"Bounding Box Pixel Shader", L"Media\\Shaders\\Bounding_Box.psh", -1},
};

// Checked access behind GetMaterial, GetTexture and GetShader. The registries hold process
// pointers, and the dynamic_cast crosses from the process base to the wanted interface, giving
// null for an empty slot or an object without that interface.
template <class T>
T* At(const zeProcessList& list, std::int32_t index) {
    // The sign is tested before the conversion to an unsigned type. With three entries, indices 0
    // to 2 pass, while -1 and 3 give null.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return dynamic_cast<T*>(list[static_cast<size_t>(index)]);
}

}  // namespace

int zeMaterialManager::zeMaterialStatistics::Render() {
    DrawStatisticsHeader(L"Material Statistics");
    return 1;
}

// The constructor sets just the name. Creators and built-in shaders wait for Init, so a manager
// fresh from GetInstance cannot yet serve creations.
zeMaterialManager::zeMaterialManager() { m_Name = L"MaterialManager"; }

// Meant to be called once per manager, since a second call would add another statistics page. The
// root must already exist: its pointer is used without a check.
int zeMaterialManager::Init() {
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeMaterialStatistics());
    IZelta* root = GetZelta();
    // The strings registered here must match the class names passed to Create further down letter
    // for letter, because they are the link between a creation method and the class it builds.
    root->RegisterCreator(L"zeMaterial", std::make_unique<zeProcessCreator<zeMaterial>>());
    root->RegisterCreator(L"zeWaterFallMaterial", std::make_unique<zeProcessCreator<zeWaterFallMaterialPlatform>>());
    root->RegisterCreator(L"zeMistMaterial", std::make_unique<zeProcessCreator<zeMistMaterialPlatform>>());
    root->RegisterCreator(L"zeTexture", std::make_unique<zeProcessCreator<zeTexturePlatform>>());
    root->RegisterCreator(L"zeShader", std::make_unique<zeProcessCreator<zeShaderPlatform>>());
    root->RegisterCreator(L"zeShaderFragment", std::make_unique<zeProcessCreator<zeShaderFragmentPlatform>>());
    // Comes after the registrations because CreateShader asks the root for a "zeShader".
    RegisterBuiltInShaders();
    return 1;
}

// Runs from Init and again from Reset, after the old shaders are gone. The stage counter goes back
// to 0 as part of the same fresh start.
int zeMaterialManager::RegisterBuiltInShaders() {
    for (const BuiltInShader& shader : kBuiltInShaders) {
        // Deferred is 0 so that the pointer is available at once; a queued creation would return
        // null and leave nothing to store for the object map shader. No event manager is passed,
        // so the shaders are not subscribed on any hub here.
        zeIShader* created = CreateShader(shader.name, shader.path, shader.resourceId, nullptr, 0, nullptr);
        if (shader.resourceId == 180) m_ObjectMapPixelShader = created;
    }
    m_TextureStageCounter = 0;
    return 1;
}

// Reaches the subscribers of this manager's own hub. The registries are not walked, so an object
// that did not subscribe here gets no update from this call.
int zeMaterialManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

// Also limited to this manager's own hub. A material subscribed on a drawer's hub is drawn when
// that hub dispatches, not by this call.
int zeMaterialManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

void zeMaterialManager::DestroyObjects(const std::wstring& worldName, int mode) {
    IZelta* root = GetZelta();
    // Materials go first because their frames hold raw pointers to textures and shaders owned by
    // the other two registries. Deleting in this order means no material outlives what it points
    // to.
    for (zeProcessList* list : {&m_Materials, &m_Textures, &m_Shaders}) {
        for (size_t i = 0; i < list->size(); ++i) {
            zeIProcess* process = (*list)[i];
            if (!process) continue;
            // An empty name switches the filter off, so objects of any world match.
            if (!worldName.empty() && process->GetWorldName() != worldName) continue;
            // A queued deletion is as good as done for the stored built-in.
            if (process == dynamic_cast<zeIProcess*>(m_ObjectMapPixelShader)) m_ObjectMapPixelShader = nullptr;
            if (mode != 0) {
                // The non-zero mode is passed on as the root's deferred argument, and the registry
                // goes along so that the root knows where the process is listed.
                root->DeleteProcess(process, mode, list);
            } else {
                // The slot is emptied before the delete, so the registry never holds a dangling
                // pointer while the destructor runs. Emptying instead of erasing also keeps the
                // indices steady: in a list A, B, C, erasing A at index 0 would move B there and
                // the loop would step over it.
                list->Set(i, nullptr);
                delete process;
            }
        }
        // The empty slots are cleared out once the loop no longer depends on positions.
        list->Remove(nullptr);
    }
}

// The argument is ignored; the world comes from the root at the time of the call. Call this while
// the root still carries the name of the world whose objects are to go. Subscribers hear the event
// first, before those objects are queued.
int zeMaterialManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DestroyObjects(GetZelta()->GetWorldName(), 1);
    return 1;
}

// The order matters. Subscribers get the event while the objects still exist, then the objects go,
// then the hub's subscriptions and entries, and the built-in shaders are made last so that the
// clearing cannot take them away. The creators stay registered from Init.
int zeMaterialManager::Reset(const std::wstring&) {
    Dispatch(ZE_EVENT_RESET);
    DestroyObjects(L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    RegisterBuiltInShaders();
    return 1;
}

int zeMaterialManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyObjects(L"", 0);
    // The manager frees itself, so nothing after this line may touch a member, and callers must
    // drop any pointer they kept.
    delete this;
    return 1;
}

// Takes a snapshot of the current count. Later creations and deletions do not move the mark, and
// neither does Reset.
int zeMaterialManager::MarkBaseTextures() {
    m_BaseTextureCount = GetTextureCount();
    return 1;
}

int zeMaterialManager::MarkBaseMaterials() {
    m_BaseMaterialCount = GetMaterialCount();
    return 1;
}

zeIMaterial* zeMaterialManager::GetMaterial(std::int32_t index) { return At<zeIMaterial>(m_Materials, index); }
zeITexture* zeMaterialManager::GetTexture(std::int32_t index) { return At<zeITexture>(m_Textures, index); }
zeIShader* zeMaterialManager::GetShader(std::int32_t index) { return At<zeIShader>(m_Shaders, index); }

// The search is confined to the material registry, so a texture or shader of the same name does
// not interfere. A null from the root stays null through the cast.
zeIMaterial* zeMaterialManager::FindMaterial(const std::wstring& name) {
    return dynamic_cast<zeIMaterial*>(GetZelta()->FindProcess(name, &m_Materials));
}

zeITexture* zeMaterialManager::FindTexture(const std::wstring& name) {
    return dynamic_cast<zeITexture*>(GetZelta()->FindProcess(name, &m_Textures));
}

zeIShader* zeMaterialManager::FindShader(const std::wstring& name) {
    return dynamic_cast<zeIShader*>(GetZelta()->FindProcess(name, &m_Shaders));
}

// Single path from the creation methods to the root. The descriptor is moved in, so the caller
// gives up ownership, which lets a queued creation keep its arguments after the calling method has
// returned.
zeIProcess* zeMaterialManager::Create(const std::wstring& className, std::unique_ptr<zeIParameters> descriptor,
                                      int deferred, zeIEventManager* eventManager, zeProcessList* list) {
    return GetZelta()->CreateProcess(className, std::move(descriptor), deferred, eventManager, list);
}

int zeMaterialManager::Delete(zeIProcess* process, int deferred, zeProcessList* list) {
    return GetZelta()->DeleteProcess(process, deferred, list);
}

zeIMaterial* zeMaterialManager::CreateMaterialTextures(const std::wstring& name,
                                                       const std::vector<std::wstring>& textures,
                                                       const std::wstring& vertexShader,
                                                       const std::wstring& pixelShader, std::int32_t lightMap,
                                                       std::int32_t shadow, int deferred,
                                                       zeIEventManager* eventManager) {
    return dynamic_cast<zeIMaterial*>(Create(
        L"zeMaterial", std::make_unique<zeDescMaterial>(name, textures, vertexShader, pixelShader, lightMap, shadow),
        deferred, eventManager, &m_Materials));
}

zeIMaterial* zeMaterialManager::CreateMaterialTexture(const std::wstring& name, const std::wstring& texture,
                                                      const std::wstring& vertexShader, const std::wstring& pixelShader,
                                                      std::int32_t lightMap, std::int32_t shadow, int deferred,
                                                      zeIEventManager* eventManager) {
    return dynamic_cast<zeIMaterial*>(Create(
        L"zeMaterial", std::make_unique<zeDescMaterial>(name, texture, vertexShader, pixelShader, lightMap, shadow),
        deferred, eventManager, &m_Materials));
}

// The frames vector needs at least one description, since zeMaterial reports an empty one and is
// not built.
zeIMaterial* zeMaterialManager::CreateAnimatedMaterial(const std::wstring& name,
                                                       const std::vector<zeMaterialDescription>& frames,
                                                       std::int32_t lightMap, std::int32_t shadow, int deferred,
                                                       zeIEventManager* eventManager) {
    return dynamic_cast<zeIMaterial*>(Create(L"zeMaterial",
                                             std::make_unique<zeDescMaterial>(name, frames, lightMap, shadow), deferred,
                                             eventManager, &m_Materials));
}

zeIMaterial* zeMaterialManager::CreateMaterial(const std::wstring& name, const zeMaterialDescription& description,
                                               std::int32_t lightMap, std::int32_t shadow, int deferred,
                                               zeIEventManager* eventManager) {
    return dynamic_cast<zeIMaterial*>(Create(L"zeMaterial",
                                             std::make_unique<zeDescMaterial>(name, description, lightMap, shadow),
                                             deferred, eventManager, &m_Materials));
}

zeIMaterial* zeMaterialManager::CreateWaterFallMaterial(const std::wstring& name,
                                                        const std::vector<std::wstring>& textures,
                                                        const std::wstring& vertexShader,
                                                        const std::wstring& pixelShader, std::uint8_t scrollAlongU,
                                                        float scrollSpeed, float fadeSpeed, int deferred,
                                                        zeIEventManager* eventManager) {
    // A different class and descriptor, yet the same registry as ordinary materials, so
    // FindMaterial, GetMaterial and DeleteMaterial cover these too.
    return dynamic_cast<zeIMaterial*>(
        Create(L"zeWaterFallMaterial",
               std::make_unique<zeDescWaterFallMaterialPlatform>(name, textures, vertexShader, pixelShader,
                                                                 scrollAlongU, scrollSpeed, fadeSpeed),
               deferred, eventManager, &m_Materials));
}

zeIMaterial* zeMaterialManager::CreateMistMaterial(const std::wstring& name, const std::vector<std::wstring>& textures,
                                                   const std::wstring& vertexShader, const std::wstring& pixelShader,
                                                   int deferred, zeIEventManager* eventManager) {
    return dynamic_cast<zeIMaterial*>(Create(
        L"zeMistMaterial", std::make_unique<zeDescMistMaterialPlatform>(name, textures, vertexShader, pixelShader),
        deferred, eventManager, &m_Materials));
}

zeITexture* zeMaterialManager::CreateTexture(const std::wstring& name, const std::vector<std::wstring>& fileNames,
                                             std::int32_t resourceId, const void* imageData,
                                             std::uint32_t imageDataSize, int deferred, zeIEventManager* eventManager) {
    return dynamic_cast<zeITexture*>(
        Create(L"zeTexture", std::make_unique<zeDescTexture>(name, fileNames, resourceId, imageData, imageDataSize),
               deferred, eventManager, &m_Textures));
}

zeITexture* zeMaterialManager::CreateTextureFromFile(const std::wstring& name, const std::wstring& fileName,
                                                     std::int32_t resourceId, const void* imageData,
                                                     std::uint32_t imageDataSize, int deferred,
                                                     zeIEventManager* eventManager) {
    // Wraps the one file name in a vector and shares the general path, so both forms give the same
    // kind of texture.
    return CreateTexture(name, std::vector<std::wstring>{fileName}, resourceId, imageData, imageDataSize, deferred,
                         eventManager);
}

zeIShader* zeMaterialManager::CreateShaderFragment(const std::wstring& name, const zeMaterialDescription& description,
                                                   int deferred, zeIEventManager* eventManager) {
    // Fragments are stored among the shaders, so FindShader and DeleteShader handle them and their
    // names must not clash with shader names.
    return dynamic_cast<zeIShader*>(Create(L"zeShaderFragment",
                                           std::make_unique<zeDescShaderFragment>(name, description), deferred,
                                           eventManager, &m_Shaders));
}

zeIShader* zeMaterialManager::CreateShader(const std::wstring& name, const std::wstring& path, std::int32_t resourceId,
                                           zeModuleHandle module, int deferred, zeIEventManager* eventManager) {
    return dynamic_cast<zeIShader*>(Create(L"zeShader", std::make_unique<zeDescShader>(name, path, resourceId, module),
                                           deferred, eventManager, &m_Shaders));
}

int zeMaterialManager::DeleteMaterial(zeIMaterial* material, int deferred) {
    return Delete(dynamic_cast<zeIProcess*>(material), deferred, &m_Materials);
}

int zeMaterialManager::DeleteTexture(zeITexture* texture, int deferred) {
    return Delete(dynamic_cast<zeIProcess*>(texture), deferred, &m_Textures);
}

// The stored object map pointer is dropped before the deletion, even a queued one, so
// GetObjectMapPixelShader stops handing out a shader that is on its way out.
int zeMaterialManager::DeleteShader(zeIShader* shader, int deferred) {
    if (shader && shader == m_ObjectMapPixelShader) m_ObjectMapPixelShader = nullptr;
    return Delete(dynamic_cast<zeIProcess*>(shader), deferred, &m_Shaders);
}

// A source that has been set wins outright and the input manager is not asked. Without either, the
// answer is 0, which callers read as keyboard and mouse.
int zeMaterialManager::GetInputDeviceKind() {
    if (m_DeviceKindSource) return m_DeviceKindSource();
    Input::zeInputManager* input = Input::GetInputManager();
    return input ? input->GetDeviceKind() : 0;
}

}  // namespace Zelta::Material

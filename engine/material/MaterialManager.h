/*
 * Declares the interface the rest of the engine uses and the singleton that implements it. Callers
 * reach it through GetMaterialManager and keep to zeIMaterialManager, while the concrete class
 * adds the process, event hub and singleton roles. Three registries hold the objects, with a few
 * values beside them: the stage counter, two base counts, the object map shader and the device
 * kind source. Init has to come before creations. Returned pointers stay owned by the manager and
 * end with Reset, Shutdown or a deletion that covers them.
 */
#pragma once
// The engine-wide owner of every material, texture, shader and shader fragment: creates them by
// name through the root (creating doubles as finding), finds and deletes them, creates the
// built-in shaders, and keeps the texture stage counter through which the bindings of one
// material dispatch agree on the next free sampler stage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/material/DescShader.h"

namespace Zelta {

// Forward declarations are enough for the pointers used here. The casts between these interfaces
// and processes need the complete types, so they stay in the .cpp.
class zeIMaterial;
class zeITexture;
class zeIShader;

// The setters and life cycle calls return an int status, and the implementation in this header and
// its .cpp answers 1 for them. Objects come back as plain pointers that the caller must not delete
// directly; the Delete methods keep the registries in step.
class zeIMaterialManager {
public:
    virtual ~zeIMaterialManager() = default;
    virtual const std::wstring& GetName() const = 0;
    // Call once, after the root exists and before creating anything.
    virtual int Init() = 0;
    // The argument is ignored, as it is in Render.
    virtual int Update(std::uint32_t unused) = 0;
    virtual int Render(std::uint32_t unused) = 0;
    // Queues the objects of the root's current world for deletion.
    virtual int LoadWorld(const std::wstring& unused) = 0;
    // Deletes every object at once and makes the built-in shaders again.
    virtual int Reset(const std::wstring& unused) = 0;
    // Deletes every object and the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;
    // The count stored by the last MarkBaseTextures, or 0 if there was none. It is a remembered
    // number, not a live count.
    virtual std::int32_t GetBaseTextureCount() = 0;
    virtual int MarkBaseTextures() = 0;
    // Works like the texture mark but is kept separately, so marking one leaves the other alone.
    virtual std::int32_t GetBaseMaterialCount() = 0;
    virtual int MarkBaseMaterials() = 0;
    // Null outside 0 .. count - 1.
    virtual zeIMaterial* GetMaterial(std::int32_t index) = 0;
    // Returns null when the material registry has no match, which includes a material whose
    // creation is still queued.
    virtual zeIMaterial* FindMaterial(const std::wstring& name) = 0;
    // The creations: an existing object of the name is returned as it is; deferred 1 queues the
    // creation and returns null; with an event manager the new object subscribes on it.
    virtual zeIMaterial* CreateMaterialTextures(const std::wstring& name, const std::vector<std::wstring>& textures,
                                                const std::wstring& vertexShader, const std::wstring& pixelShader,
                                                std::int32_t lightMap, std::int32_t shadow, int deferred,
                                                zeIEventManager* eventManager) = 0;
    // The form for a material with a single texture; it builds the same class as the vector form
    // above.
    virtual zeIMaterial* CreateMaterialTexture(const std::wstring& name, const std::wstring& texture,
                                               const std::wstring& vertexShader, const std::wstring& pixelShader,
                                               std::int32_t lightMap, std::int32_t shadow, int deferred,
                                               zeIEventManager* eventManager) = 0;
    // Each description becomes one frame, and the light map and shadow flags apply to the material
    // as a whole.
    virtual zeIMaterial* CreateAnimatedMaterial(const std::wstring& name,
                                                const std::vector<zeMaterialDescription>& frames, std::int32_t lightMap,
                                                std::int32_t shadow, int deferred, zeIEventManager* eventManager) = 0;
    virtual zeIMaterial* CreateMaterial(const std::wstring& name, const zeMaterialDescription& description,
                                        std::int32_t lightMap, std::int32_t shadow, int deferred,
                                        zeIEventManager* eventManager) = 0;
    // This form and the mist one take no light map or shadow flags, unlike the ordinary materials.
    virtual zeIMaterial* CreateWaterFallMaterial(const std::wstring& name, const std::vector<std::wstring>& textures,
                                                 const std::wstring& vertexShader, const std::wstring& pixelShader,
                                                 std::uint8_t scrollAlongU, float scrollSpeed, float fadeSpeed,
                                                 int deferred, zeIEventManager* eventManager) = 0;
    virtual zeIMaterial* CreateMistMaterial(const std::wstring& name, const std::vector<std::wstring>& textures,
                                            const std::wstring& vertexShader, const std::wstring& pixelShader,
                                            int deferred, zeIEventManager* eventManager) = 0;
    // Deferred 0 asks the root to delete now, non-zero to queue it. After either, treat the
    // pointer as gone.
    virtual int DeleteMaterial(zeIMaterial* material, int deferred) = 0;
    virtual std::int32_t GetMaterialCount() = 0;
    virtual zeITexture* GetTexture(std::int32_t index) = 0;
    virtual zeITexture* FindTexture(const std::wstring& name) = 0;
    // Takes a list of file names for one texture; CreateTextureFromFile is the shortcut for a
    // single name.
    virtual zeITexture* CreateTexture(const std::wstring& name, const std::vector<std::wstring>& fileNames,
                                      std::int32_t resourceId, const void* imageData, std::uint32_t imageDataSize,
                                      int deferred, zeIEventManager* eventManager) = 0;
    virtual zeITexture* CreateTextureFromFile(const std::wstring& name, const std::wstring& fileName,
                                              std::int32_t resourceId, const void* imageData,
                                              std::uint32_t imageDataSize, int deferred,
                                              zeIEventManager* eventManager) = 0;
    virtual int DeleteTexture(zeITexture* texture, int deferred) = 0;
    virtual std::int32_t GetTextureCount() = 0;
    // Shaders and shader fragments share one registry.
    virtual zeIShader* FindShader(const std::wstring& name) = 0;
    virtual zeIShader* CreateShaderFragment(const std::wstring& name, const zeMaterialDescription& description,
                                            int deferred, zeIEventManager* eventManager) = 0;
    // Resource id -1: load from the path.
    virtual zeIShader* CreateShader(const std::wstring& name, const std::wstring& path, std::int32_t resourceId,
                                    zeModuleHandle module, int deferred, zeIEventManager* eventManager) = 0;
    // Takes fragments as well, since they live in the same registry.
    virtual int DeleteShader(zeIShader* shader, int deferred) = 0;
    // Can be null: before Init, and after the shader has been deleted or queued for deletion. Ask
    // for it at the time of use instead of keeping the pointer.
    virtual zeIShader* GetObjectMapPixelShader() = 0;

    // The next free sampler stage within the current material dispatch.
    virtual std::int32_t GetTextureStageCounter() = 0;
    // The value is stored without a range check, so keeping it within the device's sampler stages
    // is up to the caller.
    virtual int SetTextureStageCounter(std::int32_t stage) = 0;
    // The input manager's device kind (1: game pad; otherwise keyboard and mouse), which picks
    // the variants of some menu textures; keyboard and mouse until a source is set.
    virtual int GetInputDeviceKind() = 0;
    // Takes a plain function pointer, so a lambda fits only if it captures nothing. Passing null
    // returns the choice to the input manager.
    virtual int SetInputDeviceKindSource(int (*source)()) = 0;
};

namespace Material {

// Combines four bases. zeProcess and zeEventManager let the manager act as a process and as a hub
// with its own subscribers, and zeSingleton2 holds the one instance. Because of the several bases,
// converting between their pointer types needs a proper cast, not a reinterpretation of the
// address.
class zeMaterialManager : public zeIMaterialManager,
                          public zeProcess,
                          public zeEventManager,
                          public zeSingleton2<zeMaterialManager> {
public:
    // The manager's statistics page: its heading only.
    class zeMaterialStatistics : public zeIStatistics {
    public:
        // The page gathers no numbers, so there is nothing to set back.
        int Reset() override { return 1; }
        int Render() override;
    };

    // Does no clean-up of its own. Shutdown deletes the registered objects before it deletes the
    // manager, so end the manager through Shutdown and not by a bare delete.
    ~zeMaterialManager() override = default;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(std::uint32_t unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(const std::wstring& unused) override;
    int Shutdown() override;
    std::int32_t GetBaseTextureCount() override { return m_BaseTextureCount; }
    int MarkBaseTextures() override;
    std::int32_t GetBaseMaterialCount() override { return m_BaseMaterialCount; }
    int MarkBaseMaterials() override;
    zeIMaterial* GetMaterial(std::int32_t index) override;
    zeIMaterial* FindMaterial(const std::wstring& name) override;
    zeIMaterial* CreateMaterialTextures(const std::wstring& name, const std::vector<std::wstring>& textures,
                                        const std::wstring& vertexShader, const std::wstring& pixelShader,
                                        std::int32_t lightMap, std::int32_t shadow, int deferred,
                                        zeIEventManager* eventManager) override;
    zeIMaterial* CreateMaterialTexture(const std::wstring& name, const std::wstring& texture,
                                       const std::wstring& vertexShader, const std::wstring& pixelShader,
                                       std::int32_t lightMap, std::int32_t shadow, int deferred,
                                       zeIEventManager* eventManager) override;
    zeIMaterial* CreateAnimatedMaterial(const std::wstring& name, const std::vector<zeMaterialDescription>& frames,
                                        std::int32_t lightMap, std::int32_t shadow, int deferred,
                                        zeIEventManager* eventManager) override;
    zeIMaterial* CreateMaterial(const std::wstring& name, const zeMaterialDescription& description,
                                std::int32_t lightMap, std::int32_t shadow, int deferred,
                                zeIEventManager* eventManager) override;
    zeIMaterial* CreateWaterFallMaterial(const std::wstring& name, const std::vector<std::wstring>& textures,
                                         const std::wstring& vertexShader, const std::wstring& pixelShader,
                                         std::uint8_t scrollAlongU, float scrollSpeed, float fadeSpeed, int deferred,
                                         zeIEventManager* eventManager) override;
    zeIMaterial* CreateMistMaterial(const std::wstring& name, const std::vector<std::wstring>& textures,
                                    const std::wstring& vertexShader, const std::wstring& pixelShader, int deferred,
                                    zeIEventManager* eventManager) override;
    int DeleteMaterial(zeIMaterial* material, int deferred) override;
    // Counts registry entries as they stand now. Valid indices for GetMaterial run from 0 to this
    // value minus 1, and deletions can shift them, so an index is no lasting handle.
    std::int32_t GetMaterialCount() override { return static_cast<std::int32_t>(m_Materials.size()); }
    zeITexture* GetTexture(std::int32_t index) override;
    zeITexture* FindTexture(const std::wstring& name) override;
    zeITexture* CreateTexture(const std::wstring& name, const std::vector<std::wstring>& fileNames,
                              std::int32_t resourceId, const void* imageData, std::uint32_t imageDataSize, int deferred,
                              zeIEventManager* eventManager) override;
    zeITexture* CreateTextureFromFile(const std::wstring& name, const std::wstring& fileName, std::int32_t resourceId,
                                      const void* imageData, std::uint32_t imageDataSize, int deferred,
                                      zeIEventManager* eventManager) override;
    int DeleteTexture(zeITexture* texture, int deferred) override;
    std::int32_t GetTextureCount() override { return static_cast<std::int32_t>(m_Textures.size()); }
    zeIShader* FindShader(const std::wstring& name) override;
    zeIShader* CreateShaderFragment(const std::wstring& name, const zeMaterialDescription& description, int deferred,
                                    zeIEventManager* eventManager) override;
    zeIShader* CreateShader(const std::wstring& name, const std::wstring& path, std::int32_t resourceId,
                            zeModuleHandle module, int deferred, zeIEventManager* eventManager) override;
    int DeleteShader(zeIShader* shader, int deferred) override;
    zeIShader* GetObjectMapPixelShader() override { return m_ObjectMapPixelShader; }
    std::int32_t GetTextureStageCounter() override { return m_TextureStageCounter; }
    int SetTextureStageCounter(std::int32_t stage) override {
        m_TextureStageCounter = stage;
        return 1;
    }
    // The input manager's device kind unless a source was set (tests).
    int GetInputDeviceKind() override;
    int SetInputDeviceKindSource(int (*source)()) override {
        m_DeviceKindSource = source;
        return 1;
    }

    // The manager subscribes to no hub, so its Update, Render and other life cycle methods have to
    // be called directly.
    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(L""); }

    // Includes shader fragments along with the built-in shaders. This and GetShader are not part
    // of the interface, so they need the concrete class.
    std::int32_t GetShaderCount() const { return static_cast<std::int32_t>(m_Shaders.size()); }
    zeIShader* GetShader(std::int32_t index);

protected:
    // Protected so that instances come from the singleton, which the friend declaration below lets
    // in. Shutdown relies on this: its delete this would be invalid for an object on the stack.
    zeMaterialManager();

private:
    friend class zeSingleton2<zeMaterialManager>;

    int RegisterBuiltInShaders();
    // Deletes the objects of a world ("" for all): queued through the root (mode non-zero) or at
    // once (mode 0).
    void DestroyObjects(const std::wstring& worldName, int mode);
    // The list argument decides which registry receives the object and must suit the class name,
    // because the Find and Get methods look in one fixed registry each.
    zeIProcess* Create(const std::wstring& className, std::unique_ptr<zeIParameters> descriptor, int deferred,
                       zeIEventManager* eventManager, zeProcessList* list);
    // Counterpart of Create: the list must be the registry the process was created in.
    int Delete(zeIProcess* process, int deferred, zeProcessList* list);

    std::int32_t m_BaseTextureCount = 0;
    std::int32_t m_BaseMaterialCount = 0;
    // Reset empties the three registries in place, while the base counts and the device kind
    // source keep their values.
    zeProcessList m_Materials;
    zeProcessList m_Textures;
    // One counter serves the whole engine, so its value means something only inside the dispatch
    // that last reset it.
    std::int32_t m_TextureStageCounter = 0;
    zeProcessList m_Shaders;
    // A second, non-owning pointer to an entry of m_Shaders. Code that removes shaders must clear
    // it when it matches, as DeleteShader and DestroyObjects do.
    zeIShader* m_ObjectMapPixelShader = nullptr;
    // Null means the input manager is asked.
    int (*m_DeviceKindSource)() = nullptr;
};

}  // namespace Material

// The manager, created on first use (null when it cannot be allocated).
inline zeIMaterialManager* GetMaterialManager() { return Material::zeMaterialManager::GetInstance(); }

}  // namespace Zelta

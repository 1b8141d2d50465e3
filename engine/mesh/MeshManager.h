#pragma once
// The mesh manager: meshes subscribe their passes on its hub, and its drawing operations
// dispatch those passes. For now it owns no meshes of its own.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"

namespace Zelta {

class zeIMeshManager {
public:
    virtual ~zeIMeshManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int Update(std::uint32_t unused) = 0;
    // The normal, additive and no-depth passes (0x4, 0x8, 0x80000), in that order.
    virtual int Render(const std::wstring& unused) = 0;
    virtual int RenderShadowMap(int unused) = 0;
    virtual int RenderObjectMap(const void* unused) = 0;
    virtual int LoadWorld(const std::wstring& unused) = 0;
    virtual int Reset(const std::wstring& unused) = 0;
    // Deletes the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;
};

namespace Mesh {

class zeMeshManager : public zeIMeshManager,
                      public zeProcess,
                      public zeEventManager,
                      public zeSingleton2<zeMeshManager> {
public:
    ~zeMeshManager() override = default;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override { return 1; }
    int Update(std::uint32_t unused) override;
    int Render(const std::wstring& unused) override;
    int RenderShadowMap(int unused) override;
    int RenderObjectMap(const void* unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(const std::wstring& unused) override;
    int Shutdown() override;

    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(L""); }

protected:
    zeMeshManager() { m_Name = L"MeshManager"; }

private:
    friend class zeSingleton2<zeMeshManager>;
};

}  // namespace Mesh

inline zeIMeshManager* GetMeshManager() { return Mesh::zeMeshManager::GetInstance(); }

}  // namespace Zelta

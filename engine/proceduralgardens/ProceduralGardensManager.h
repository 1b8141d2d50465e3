#pragma once
// The procedural vegetation manager: trees and plants subscribe their passes on its hub, and its
// drawing operations dispatch those passes. For now it owns no vegetation of its own.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"

namespace Zelta {

class zeIProceduralGardensManager {
public:
    virtual ~zeIProceduralGardensManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int Update(std::uint32_t unused) = 0;
    // The normal pass (0x4).
    virtual int Render(const std::wstring& unused) = 0;
    virtual int RenderShadow(int unused) = 0;
    virtual int RenderObjectMap(const void* unused) = 0;
    virtual int LoadWorld(const std::wstring& unused) = 0;
    virtual int Reset(const std::wstring& unused) = 0;
    // Deletes the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;
};

namespace ProceduralGardens {

class zeProceduralGardensManager : public zeIProceduralGardensManager,
                                   public zeProcess,
                                   public zeEventManager,
                                   public zeSingleton2<zeProceduralGardensManager> {
public:
    ~zeProceduralGardensManager() override = default;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override { return 1; }
    int Update(std::uint32_t unused) override;
    int Render(const std::wstring& unused) override;
    int RenderShadow(int unused) override;
    int RenderObjectMap(const void* unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(const std::wstring& unused) override;
    int Shutdown() override;

    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(L""); }

protected:
    zeProceduralGardensManager() { m_Name = L"ProceduralGardensManager"; }

private:
    friend class zeSingleton2<zeProceduralGardensManager>;
};

}  // namespace ProceduralGardens

inline zeIProceduralGardensManager* GetProceduralGardensManager() {
    return ProceduralGardens::zeProceduralGardensManager::GetInstance();
}

}  // namespace Zelta

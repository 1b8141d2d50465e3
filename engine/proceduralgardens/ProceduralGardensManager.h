#pragma once
// The procedural vegetation manager: trees and plants subscribe their passes on its hub, and its
// drawing operations dispatch those passes. For now it owns no vegetation of its own: it grows no
// trees and runs no winds, so its finds answer null and its creations make nothing.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"

namespace Zelta {

struct MeshDesc;
class zeTreeDesc;

namespace ProceduralGardens {
class zeIBranch;
class zeIWind;

// The preset winds.
inline constexpr const wchar_t* kWindGrass = L"Wind Grass";
inline constexpr const wchar_t* kWindTreeTurbulence = L"Wind Tree Turbulence";
inline constexpr const wchar_t* kWindTreeBend = L"Wind Tree Bend";
// What billboards hand SetValue before they draw: the wind they sway with. A wind's address does
// not fit an event's 32-bit value, so the value names the wind instead.
inline constexpr std::int32_t kWindValueNone = 0;
inline constexpr std::int32_t kWindValueGrass = 1;
}  // namespace ProceduralGardens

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
    // The tree or plant entity of exactly that name, or null.
    virtual ProceduralGardens::zeIBranch* FindBranch(const std::wstring& name) = 0;
    // An entity grown from the tree definition (not owned), drawn with the trunk material and the
    // leaf material (empty: no leaves), reading its wind and shadow settings from the description
    // (not owned). Null when deferred or not made.
    virtual ProceduralGardens::zeIBranch* CreateBranch(const std::wstring& name, zeTreeDesc* treeDefinition,
                                                       const std::wstring& trunkMaterial,
                                                       const std::wstring& leafMaterial, MeshDesc* settings,
                                                       int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteBranch(ProceduralGardens::zeIBranch* branch, int deferred) = 0;
    // The wind of exactly that name, or null.
    virtual ProceduralGardens::zeIWind* FindWind(const std::wstring& name) = 0;
    // A value kept for the drawing (0 after Init and Reset). Returns 1.
    virtual int SetValue(std::int32_t value) = 0;
    virtual std::int32_t GetValue() = 0;
};

namespace ProceduralGardens {

class zeProceduralGardensManager : public zeIProceduralGardensManager,
                                   public zeProcess,
                                   public zeEventManager,
                                   public zeSingleton2<zeProceduralGardensManager> {
public:
    ~zeProceduralGardensManager() override = default;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(const std::wstring& unused) override;
    int RenderShadow(int unused) override;
    int RenderObjectMap(const void* unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(const std::wstring& unused) override;
    int Shutdown() override;
    ProceduralGardens::zeIBranch* FindBranch(const std::wstring&) override { return nullptr; }
    ProceduralGardens::zeIBranch* CreateBranch(const std::wstring&, zeTreeDesc*, const std::wstring&,
                                               const std::wstring&, MeshDesc*, int, zeIEventManager*) override {
        return nullptr;
    }
    int DeleteBranch(ProceduralGardens::zeIBranch*, int) override { return 1; }
    ProceduralGardens::zeIWind* FindWind(const std::wstring&) override { return nullptr; }
    int SetValue(std::int32_t value) override {
        m_Value = value;
        return 1;
    }
    std::int32_t GetValue() override { return m_Value; }

    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(L""); }

protected:
    zeProceduralGardensManager() { m_Name = L"ProceduralGardensManager"; }

private:
    friend class zeSingleton2<zeProceduralGardensManager>;

    std::int32_t m_Value = 0;
};

}  // namespace ProceduralGardens

// A manager registered in the slot stands in for the singleton (a recording one in tests);
// otherwise the singleton, made on first use.
inline zeIProceduralGardensManager* GetProceduralGardensManager() {
    if (zeIProceduralGardensManager* registered = zeServiceSlot<zeIProceduralGardensManager>::Get()) return registered;
    return ProceduralGardens::zeProceduralGardensManager::GetInstance();
}

}  // namespace Zelta

#pragma once
// Finds, makes and deletes the scene's water surfaces by name (through the engine's process
// factory, into a registry it owns), loads their shared resources (the "Fresnel" texture and the
// two water programs) and relays the frame's update and render to the surfaces' entries on its own
// hub while its water effects flag is set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/water/Water.h"

namespace Zelta {
class zeIEventManager;
}

namespace Zelta::Water {

// The name of the scene's water.
inline constexpr const wchar_t* kSceneWaterName = L"Water Level 1";

// Operations beyond the two queries answer as a manager without waters unless one implements them.
class zeIWaterManager {
public:
    virtual ~zeIWaterManager() = default;
    virtual int Init() { return 1; }
    virtual int Update(std::uint32_t) { return 1; }
    virtual int Render(std::uint32_t) { return 1; }
    virtual int LoadWorld(const std::wstring&) { return 1; }
    virtual int Reset(std::uint32_t) { return 1; }
    virtual int Shutdown() { return 1; }
    // While 0 no water renders its passes or its surface; the objects stay.
    virtual int SetFlag(std::uint8_t) { return 1; }
    virtual std::uint8_t GetFlag() const { return 0; }
    // The water of exactly that name, or null.
    virtual zeIWater* FindWater(const std::wstring& name) = 0;
    // A surface of that name reading the record (not owned): name, record, deferred, event
    // manager. Null when deferred or when none is made.
    virtual zeIWater* CreateWater(const std::wstring&, zeWaterData*, int, zeIEventManager*) { return nullptr; }
    virtual int DeleteWater(zeIWater*, int) { return 0; }
};

class zeWaterManager : public zeIWaterManager,
                       public zeProcess,
                       public zeEventManager,
                       public zeSingleton2<zeWaterManager> {
public:
    class zeWaterStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
        std::vector<zeStatisticsLine> FormatLines() const;
    };

    ~zeWaterManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(std::uint32_t unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(std::uint32_t unused) override;
    int Shutdown() override;
    int SetFlag(std::uint8_t flag) override;
    std::uint8_t GetFlag() const override { return m_Flag; }
    zeIWater* FindWater(const std::wstring& name) override;
    zeIWater* CreateWater(const std::wstring& name, zeWaterData* data, int deferred,
                          zeIEventManager* eventManager) override;
    int DeleteWater(zeIWater* water, int deferred) override;

    int RegisterEvents(zeIEventManager*) override { return 1; }

    zeProcessList* GetWaterList() { return &m_Waters; }

protected:
    zeWaterManager();

private:
    friend class zeSingleton2<zeWaterManager>;

    void LoadResources();

    std::uint8_t m_Flag = 1;
    zeProcessList m_Waters;
};

// The registered manager (the engine's once it has started), or null.
inline zeIWaterManager* GetWaterManager() { return zeServiceSlot<zeIWaterManager>::Get(); }

// The data of the scene's water; null without a manager or without that water.
inline zeWaterData* FindSceneWaterData() {
    zeIWaterManager* manager = GetWaterManager();
    zeIWater* water = manager ? manager->FindWater(kSceneWaterName) : nullptr;
    return water ? water->GetData() : nullptr;
}

}  // namespace Zelta::Water

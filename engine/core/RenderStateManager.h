#pragma once
// The single owner of the device states that materials change and of the lighting constants
// every shader shares. Its device part is zeRenderStateManagerPlatform.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

class zeIRenderStateManager {
public:
    virtual ~zeIRenderStateManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    // Once per frame on the root's render event.
    virtual int Render() = 0;
    virtual int LoadWorld() = 0;
    virtual int Reset() = 0;
    virtual int Shutdown() = 0;
};

namespace RenderState {

class zeRenderStateManagerPlatform;

class zeRenderStateManager : public zeIRenderStateManager,
                             public zeProcess,
                             public zeEventManager,
                             public zeSingleton<zeRenderStateManager, zeRenderStateManagerPlatform> {
public:
    class zeRenderStateStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Render() override;
    int LoadWorld() override;
    int Reset() override;
    int Shutdown() override;

protected:
    zeRenderStateManager();
};

}  // namespace RenderState
}  // namespace Zelta

#include "engine/core/RenderStateManagerPlatform.h"

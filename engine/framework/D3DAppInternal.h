#pragma once
// The framework's program-wide objects live together with the state, so that the exit action
// that shuts the framework down still finds all of them.
#include <memory>

#include "engine/framework/D3DAppState.h"

namespace Zelta {

class D3DAppTimer;
class D3DAppSettingsDialog;
class D3DAppResourceCache;

std::unique_ptr<D3DAppEnumeration>& D3DAppEnumerationSlot();
std::unique_ptr<D3DAppTimer>& D3DAppTimerSlot();
std::unique_ptr<D3DAppSettingsDialog>& D3DAppSettingsDialogSlot();
std::unique_ptr<D3DAppResourceCache>& D3DAppResourceCacheSlot();
// The framework's own window, when it opened one.
D3DAppWindow& D3DAppOwnWindowSlot();
// An injected key reaches the focus window's procedure as a typed one would.
void D3DAppDeliverInjectedKey(std::uint8_t virtualKey, std::uint32_t flags);

}  // namespace Zelta

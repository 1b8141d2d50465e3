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

}  // namespace Zelta

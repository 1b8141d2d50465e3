#pragma once
// The question the main frame asks before it closes with unsaved changes. Yes saves and closes
// only once the save succeeded, so that a failed or cancelled save never loses the scene.
#include <functional>

enum class CloseAnswer { Close, Stay };

// Without unsaved changes: Close, nothing asked. Otherwise "Do you want to save your changes?"
// ("Save Changes?", Yes / No / Cancel) through the error sink: No closes, Cancel stays, Yes runs
// `save` and closes when it returns true.
CloseAnswer AskToClose(bool sceneModified, const std::function<bool()>& save);

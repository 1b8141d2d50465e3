#pragma once
// The audio pane's preview on the running engine: one instance of the selected element's sound,
// heard anywhere in the park, in the world "World 1".
#include "editor/tools/AudioToolPresenter.h"

class EngineAudioTool final : public AudioToolEngine {
public:
    bool Play(const std::wstring& file) override;
    void Stop(const std::wstring& file) override;
    void Rewind(const std::wstring& file) override;
    bool IsPlaying(const std::wstring& file) override;
};

#pragma once
// The game process started in the editor's mode on the sample theme, as the application starts it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"

// The started game, or null when it did not start.
inline zeGame* StartEditorGame() {
    auto* root = Zelta::Zelta::GetInstance();
    root->CreateProcess(
        L"Game", std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{L"Tropical", L"Editor"}), 1,
        root->GetEventManager());
    root->Update();
    return dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance"));
}

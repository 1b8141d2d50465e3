/*
 * Brings the engine up around a device, runs it frame by frame and takes it down in reverse. Start
 * and PlayRequestedStage both make the game through CreateGame, and it is looked up by process
 * name, so no pointer to a replaced game is kept. The session owns the font and line, while the
 * engine's globals only borrow them. m_Started guards the public calls.
 */
#include "game/core/GameSession.h"

#include "engine/core/Zelta.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/SharedFont.h"
#include "engine/gui/GUIManager.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/play/PlayMode.h"
#include "game/play/StageChoice.h"
#include "sys/gfx/Font.h"
#include "sys/gfx/Line.h"

GameSession::GameSession() = default;

GameSession::~GameSession() { Stop(); }

bool GameSession::Start(sys::gfx::IDevice* device, std::uint32_t width, std::uint32_t height,
                        const std::wstring& theme, const std::wstring& mode) {
    // A second Start is refused until Stop has run, so the device gains only one reference.
    if (!device || m_Started) return false;
    m_Device = device;
    m_Device->AddRef();
    // Set before the engine comes up, so that Stop also cleans up after a Start that returns
    // false.
    m_Started = true;

    auto* root = Zelta::Zelta::GetInstance();
    Zelta::GetZeltaPlatform()->SetDevice(device);
    root->SetWidth(static_cast<std::int32_t>(width));
    root->SetHeight(static_cast<std::int32_t>(height));
    root->Initialise();
    // The screen texts (score, popups) draw with the shared font; without a font file they are
    // left out and the game runs on.
    if (FAILED(sys::gfx::Font::Create(device, 25, 700, false, L"Arial", m_Font))) m_Font.reset();
    Zelta::g_SharedFont = m_Font.get();
    m_Line = std::make_unique<sys::gfx::Line>(device);
    Zelta::g_SharedLine = m_Line.get();

    // The game's class before the managers, the managers before the game.
    zeGame::RegisterCreator();
    Zelta::Framework::CreateEngineManagers();
    Zelta::Framework::RegisterManagerEvents();
    m_Theme = theme;
    m_Mode = mode;
    CreateGame();
    return Game() != nullptr;
}

void GameSession::CreateGame() {
    auto* root = Zelta::Zelta::GetInstance();
    root->CreateProcess(L"Game",
                        std::make_unique<zeDescGame>(L"Game Instance", std::vector<std::wstring>{m_Theme, m_Mode}), 1,
                        root->GetEventManager());
    // The creation is queued; one update carries it out.
    root->Update();
}

void GameSession::PlayRequestedStage() {
    auto* root = Zelta::Zelta::GetInstance();
    std::wstring process;
    Zelta::zePageAction action;
    // Taken before any test, so a request for another process is used up here too.
    root->TakePendingAction(process, action);
    zeGame* game = Game();
    if (process != kStageRequestProcess || !game) return;
    const std::optional<std::int32_t> stage =
        ChooseStage(action.first.empty() ? std::wstring_view() : std::wstring_view(action.first.front()), g_CurrentStage,
                    g_UnlockedStages, game->GetObjectiveGroups().size());
    if (!stage) return;
    // The stage must be stored before the profile is saved, and the old game deleted before
    // CreateGame reuses its name.
    g_CurrentStage = *stage;
    // The new game takes its stage from the profile, as a game started later does.
    SaveProfile(game);
    root->DeleteProcess(game, 0);
    // The results and the pause page leave the engine paused.
    root->SetPaused(0);
    CreateGame();
}

zeGame* GameSession::Game() const {
    // Peeks, so that asking for the game does not create the engine.
    auto* root = Zelta::Zelta::PeekInstance();
    return m_Started && root ? dynamic_cast<zeGame*>(root->FindProcess(L"Game Instance")) : nullptr;
}

bool GameSession::ShowMainMenu() {
    Zelta::GUI::zeIGUIManager* gui = m_Started ? Zelta::GUI::GetGUIManager() : nullptr;
    return gui && gui->ShowPage(L"MainMenu/Main/Main.xml", 0.0f);
}

void GameSession::DrawFrame() {
    if (!m_Started) return;
    auto* root = Zelta::Zelta::GetInstance();
    m_Device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
    root->Update();
    // Runs between update and drawing, so a replaced game is never met halfway through a scene.
    PlayRequestedStage();
    m_Device->BeginScene();
    root->Render();
    m_Device->EndScene();
    Zelta::GUI::RenderGUIPass();
}

void GameSession::Stop() {
    if (!m_Started) return;
    // Cleared first: Game() gives null from here on and a repeated Stop returns at once.
    m_Started = false;
    if (auto* root = Zelta::Zelta::PeekInstance())
        if (Zelta::zeIProcess* game = root->FindProcess(L"Game Instance")) root->DeleteProcess(game, 0);
    Zelta::Framework::DestroyEngineManagers();
    // The borrowed pointers are cleared before their owners are freed, and both go before the
    // device is released.
    Zelta::g_SharedFont = nullptr;
    Zelta::g_SharedLine = nullptr;
    m_Font.reset();
    m_Line.reset();
    m_Device->Release();
    m_Device = nullptr;
}

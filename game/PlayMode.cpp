// The play mode: stages and objectives, the player's profile, the play camera and the real-time
// track building.
#include "game/PlayMode.h"

int LoadProfile(zeGame* /*game*/) { return 1; }
int SaveProfile(zeGame* /*game*/) { return 1; }

int zeGame::InitEditorIndexLists() { return 1; }
int zeGame::LoadStages() { return 1; }
int zeGame::CreateRadar() { return 1; }
int zeGame::CreateStaticShadowMap() { return 1; }
int zeGame::TakeCompletedGroup() { return 1; }
int zeGame::InitTrainingTexts() { return 1; }
int zeGame::PlaceStageItems() { return 1; }
int zeGame::AddGameSound(const std::wstring& /*file*/) { return 1; }
int zeGame::CheckCrash() { return 1; }
int zeGame::UpdateTrackLinking() { return 1; }
int zeGame::UpdateRealtimeTrackBuilding() { return 1; }
int zeGame::UpdatePlayCamera() { return 1; }
int zeGame::ApplyStereoEyeOffset() { return 1; }
int zeGame::ClearStages() { return 1; }

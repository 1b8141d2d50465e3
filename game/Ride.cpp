// Riding: the glider, the ride cameras, the play modes' station and buffer pieces, starting and
// stopping a ride.
#include "game/Game.h"

int zeGame::CreateGliderController() { return 1; }
int zeGame::CreateRideCameras() { return 1; }
int zeGame::BuildStationOpenings() { return 1; }
int zeGame::CreateRideBufferPiece() { return 1; }
int zeGame::LoadGameMenu(const std::wstring& /*name*/, const std::wstring& /*file*/) { return 1; }
int zeGame::StartRide() { return 1; }
int zeGame::StopRide(int /*resetWorld*/) { return 1; }
int zeGame::UpdateRide() { return 1; }
// Until the ride cameras exist there is nothing to point at the current coaster's train.
int zeGame::AttachRideCameras() { return 1; }

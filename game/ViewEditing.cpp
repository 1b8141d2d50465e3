// Per-frame editing in the view: picking up and moving what the user drags, driving, following.
#include "game/Game.h"

int zeGame::UpdateCoasterEditing() { return 1; }
int zeGame::UpdateObjectManipulation() { return 1; }

// The markers are shown and animated on every frame the piece editing may run, mouse or not.
int zeGame::UpdatePieceManipulation() {
    if (!m_EditingEnabled || m_EditingBlocked || m_SupportEditing || m_Riding) return 1;
    UpdateNodeMarkers();
    return 1;
}

int zeGame::UpdateSupportManipulation() { return 1; }
int zeGame::UpdateKeyboardDrive() { return 1; }
int zeGame::UpdateCameraFollow() { return 1; }
int zeGame::UpdateTerrainBrush() { return 1; }

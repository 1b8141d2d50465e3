/*
 * Lets a dying train part delete the follow node it owns.
 */
#include "game/ride/TrainPart.h"

#include "engine/core/Zelta.h"

zeGame::zeTrainPart::~zeTrainPart() {
    if (m_Role == kGuestFigure || target == nullptr) return;
    if (Zelta::IZelta* root = Zelta::GetZelta()) root->DeleteNode(target, 0);
}

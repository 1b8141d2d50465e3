/*
 * Takes over the lists a train is built from, deletes the objects the train owns when it goes, and
 * picks out the train a ride can use.
 */
#include "game/ride/Train.h"

#include "engine/project/InstanceObjects.h"
#include "game/ride/AnimatedPart.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"

zeGame::zeTrain::zeTrain(std::vector<zeTrainPart*> parts, std::vector<zeAnimatedPart*> animatedParts,
                         std::vector<zeAnimatedPart*> wheels, std::vector<zeAnimatedPart*> safetyBars,
                         Zelta::Spline::zeIFollowSpline* followSpline, std::vector<Zelta::zeIInstance*> instances,
                         std::vector<Zelta::zeIOwnedObject*> sounds, std::vector<Zelta::zeIInstance*> carInstances,
                         std::vector<Zelta::SceneItem*> carObjects)
    : m_Parts(std::move(parts)),
      m_AnimatedParts(std::move(animatedParts)),
      m_Wheels(std::move(wheels)),
      m_SafetyBars(std::move(safetyBars)),
      m_FollowSpline(followSpline),
      m_Instances(std::move(instances)),
      m_Sounds(std::move(sounds)),
      m_CarInstances(std::move(carInstances)),
      m_CarObjects(std::move(carObjects)) {}

zeGame::zeTrain::~zeTrain() {
    // Animated parts are made with a pointer to their train part, and the train parts go first, so
    // an animated part's destructor must not reach through that pointer.
    for (zeTrainPart* part : m_Parts) delete part;
    for (auto* list : {&m_AnimatedParts, &m_Wheels, &m_SafetyBars}) {
        for (zeAnimatedPart* part : *list) delete part;
    }
    for (Zelta::zeIOwnedObject* sound : m_Sounds) delete sound;
}

// Looks at the first train alone; a second one is not tried when the first lacks cars or a spline.
zeGame::zeTrain* RideableTrain(const zeGame::zeCoaster* coaster) {
    if (!coaster || coaster->m_TrainList.empty()) return nullptr;
    zeGame::zeTrain* train = coaster->m_TrainList.front();
    return train && !train->m_Parts.empty() && train->m_FollowSpline ? train : nullptr;
}

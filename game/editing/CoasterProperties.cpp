// The Properties pane's changes to the selected coaster's settings: the trains follow new
// separations, offsets and safety rotation; new cars rebuild the train, a new loft type every
// piece; colours go to the pieces, their objects and the supports.
#include <cstddef>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/project/CoasterSettings.h"
#include "game/ride/AnimatedPart.h"
#include "game/track/Coaster.h"
#include "game/bridge/EditorArguments.h"
#include "game/core/Game.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"

namespace {

// The separation a car of number `car` keeps from the one before it.
float Separation(const Zelta::zeCoasterSettings& settings, std::int32_t car) {
    if (car == 1) return settings.m_Car1Separation;
    // With m_Car2Copies at 3, cars 2 and 3 take m_Car2Separation and car 4 takes m_Car3Separation;
    // at 1 or below, car 2 already falls through to the last line.
    if (car >= 2 && car <= settings.m_Car2Copies) return settings.m_Car2Separation;
    return settings.m_Car3Separation;
}

bool SameColour(const Zelta::zeCoasterSettings::Colour& a, const Zelta::zeCoasterSettings::Colour& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Maps channels of 0 to 255 onto 0 to 1 with full alpha: (255, 51, 0) becomes (1.0, 0.2, 0.0,
// 1.0).
Zelta::Vec4 ColourOf(const Zelta::zeCoasterSettings::Colour& c) {
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f};
}

}  // namespace

// Stores the new settings first, then compares them group by group with a copy of the old ones, so
// only what differs is touched. The result is 1 whether or not the record was accepted.
std::int32_t zeGame::ApplyCoasterProperties(std::intptr_t properties) {
    const auto* record = reinterpret_cast<const PropertyRecord*>(properties);
    zeCoaster* coaster = MakeSelectedCoasterCurrent();
    if (!record || record->code != 1 || !record->settings || !coaster) return 1;
    // Has to be a copy: the next line overwrites the member, and both the comparisons and the
    // differences below need the former values.
    const Zelta::zeCoasterSettings old = coaster->m_Settings;
    coaster->m_Settings = *record->settings;
    const Zelta::zeCoasterSettings& now = coaster->m_Settings;

    if (old.m_Car1Separation != now.m_Car1Separation || old.m_Car2Separation != now.m_Car2Separation ||
        old.m_Car3Separation != now.m_Car3Separation)
        for (zeTrain* train : coaster->m_TrainList) {
            if (!train) continue;
            // A car's separation is part of its first part's spacing only.
            std::int32_t car = 0;
            // Relies on a car's parts standing together in the list, since a new car is recognised
            // only by a change of index. Parts numbered 0 at the front match the starting value
            // and are passed over.
            for (zeTrainPart* part : train->m_Parts) {
                if (!part || part->m_CarIndex == car) continue;
                car = part->m_CarIndex;
                if (part->m_Role == zeTrainPart::kGuestFigure) continue;
                // Adding the difference keeps whatever else went into the spacing: a separation
                // going from 1.5 to 2.0 turns a spacing of 5.0 into 5.5.
                part->spacing += Separation(now, car) - Separation(old, car);
            }
        }
    // The rotation is assigned outright, unlike the spacings and offsets, which are shifted by a
    // difference.
    if (old.m_SafetyRotation != now.m_SafetyRotation)
        for (zeTrain* train : coaster->m_TrainList)
            if (train)
                for (zeAnimatedPart* bar : train->m_SafetyBars)
                    if (bar) bar->m_LastValue = now.m_SafetyRotation;
    if (old.m_HorizOffset != now.m_HorizOffset || old.m_VertOffset != now.m_VertOffset)
        for (zeTrain* train : coaster->m_TrainList)
            if (train)
                for (zeTrainPart* part : train->m_Parts)
                    if (part && part->m_Role != zeTrainPart::kGuestFigure) {
                        // Shifted rather than set, so parts with different offsets keep their
                        // places relative to one another.
                        part->sideOffset += now.m_HorizOffset - old.m_HorizOffset;
                        part->upOffset += now.m_VertOffset - old.m_VertOffset;
                    }
    if (old.m_Car2Copies != now.m_Car2Copies || old.m_Car1Mesh != now.m_Car1Mesh || old.m_Car2Mesh != now.m_Car2Mesh ||
        old.m_Car3Mesh != now.m_Car3Mesh) {
        RemoveTrains(m_CurrentCoaster);
        // Dispatched between removal and rebuilding, so the housekeeping handlers run before the
        // new train exists.
        if (m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
        std::vector<Zelta::MeshDesc*> cars;
        // Empty mesh slots are left out, so the list holds at most three meshes, in car order.
        for (Zelta::MeshDesc* car : {now.m_Car1Mesh, now.m_Car2Mesh, now.m_Car3Mesh})
            if (car) cars.push_back(car);
        BuildTrain(cars);
        HandSplinesToFollowers(*coaster);
    }
    if (old.m_TrackStyle != now.m_TrackStyle) {
        // The ride is stopped before any piece is torn down, and the supports are rebuilt only
        // after the last piece has its new shape.
        StopRide(1);
        // Each piece is torn down as the old loft type built it and built again in the new one.
        for (std::size_t j = 0; j < coaster->m_TrackPieceList.size(); ++j)
            if (zeTrackPiece* piece = coaster->m_TrackPieceList[j])
                RebuildTrackPiece(m_CurrentCoaster, piece->m_Preset, piece, piece->m_Hidden, piece->m_Alternate,
                                  old.m_TrackStyle);
        RebuildChangedSupports(true, false);
    }
    // Colours come after the rebuilding above, so they land on the pieces as they now stand.
    if (!SameColour(old.m_RailColour, now.m_RailColour)) {
        const Zelta::Vec4 c = ColourOf(now.m_RailColour);
        for (zeTrackPiece* piece : coaster->m_TrackPieceList)
            if (piece && piece->m_MeshInstance) piece->m_MeshInstance->SetColour(c.x, c.y, c.z, c.w);
    }
    if (!SameColour(old.m_TieColour, now.m_TieColour)) {
        const Zelta::Vec4 c = ColourOf(now.m_TieColour);
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) {
            if (!piece) continue;
            for (zeTrackPieceEntity* entity : piece->m_Entities) {
                if (!entity) continue;
                for (Zelta::zeINode* node : entity->m_List1) {
                    // Nodes that are not instances give null here and are skipped.
                    auto* instance = dynamic_cast<Zelta::zeIInstance*>(node);
                    // A red of -1 marks an object that keeps its own colour.
                    if (instance && instance->GetColour() && instance->GetColour()->x != -1.0f)
                        instance->SetColour(c.x, c.y, c.z, c.w);
                }
            }
        }
    }
    // Supports without an instance are passed over.
    if (!SameColour(old.m_SupportColour, now.m_SupportColour)) {
        const Zelta::Vec4 c = ColourOf(now.m_SupportColour);
        for (zeSupportPiece* support : coaster->m_SupportPieceList)
            if (support && support->m_Instance) support->m_Instance->SetColour(c.x, c.y, c.z, c.w);
    }
    return 1;
}

#pragma once
// The game scene process. Its records live in its scope, each defined in a file of its own
// named after it (zeGame::zeCoaster in Coaster.h).
#include <cstdint>
#include <vector>

class zeGame {
public:
    // Coasters, their pieces, trains and supports.
    class zeCoaster;
    class zeTrackNode;
    class zeTrackPiece;
    class zeTrackBlock;
    class zeTrackLoft;
    class zeTrackLoftDesc;
    class zeLoftEntity;
    class zeLoftEntityPart;
    class zeTrackPieceEntity;
    class zeTrackPreset;
    class zeTrain;
    class zeTrainPart;
    class zeAnimatedPart;
    class zeTrainPiece;
    class zeSupportPiece;
    class zeSupportPrimitiveDesc;
    class zeSupportGroup;
    class zeSupportConfig;
    class zeSupportConfigItem;

    // Play mode.
    class zePlacement;
    class zeStage;
    class zePhysicsCollisionData;
    class zeObjective;
    class zeObjectiveInstance;
    class zeObjectiveGroup;
    class zeClosestTrack;
    class zeStunt;
    class zeOptions;
    class zeControllerCue;

    // Asset catalogues.
    class zeXMLPart;
    class zeXMLChild;
    class zeXMLMesh;
    class zeXMLVeg;
    class zeXMLPath;
    class zeXMLLight;
    class zeChildCoaster;
    class zeStation;
    class zePath;
    class zeTerrain;
    class zeVeg;

    // Application modes: the play mode's three, and the editor's.
    static constexpr std::int32_t kModeCampaign = 0;
    static constexpr std::int32_t kModeRacing = 1;
    static constexpr std::int32_t kModeFreeRide = 2;
    static constexpr std::int32_t kModeEditor = 3;

    // Built-in track presets, addressed by number everywhere.
    static constexpr std::int32_t kTrackPresetCount = 88;
    static constexpr std::int32_t kTrackPresetStepCount = 100;
    // Appends presets 0 to 87 in order; the mode must be settled first, since Racing raises some
    // of them. Returns 1.
    static int CreateTrackPresets(std::vector<zeTrackPreset*>& presets, std::int32_t applicationMode);
    // Appends one preset; a number outside 0 to 87 appends nothing and returns 0.
    static int AddTrackPreset(std::vector<zeTrackPreset*>& presets, std::int32_t number,
                              std::int32_t applicationMode);

    virtual ~zeGame() = default;
};

#pragma once
// The game scene process. Its records live in its scope, each defined in a file of its own
// named after it (zeGame::zeCoaster in Coaster.h).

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

    virtual ~zeGame() = default;
};

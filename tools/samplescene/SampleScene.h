#pragma once
// The sample scenes the tests and benchmarks build worlds from, filled into a project's scene table
// the way the park reader fills it. Their files are the data folder's, written by zedatagen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class zeCoasterSettings;
struct SceneRecord;
struct MeshDesc;
struct SceneItem;
namespace Project {
class zeProject;
}
}  // namespace Zelta

namespace Zelta::SampleScene {

inline constexpr const wchar_t* kHeightMap = L"Textures\\Terrain\\Heightmap.tga";
inline constexpr const wchar_t* kColourMap = L"Textures\\Terrain\\Colour.tga";
inline constexpr const wchar_t* kMaskMap = L"Textures\\Terrain\\Mask.tga";
inline constexpr const wchar_t* kSkyDomeTexture = L"Textures\\Skies\\sky02.dds";
inline constexpr const wchar_t* kTowerModel = L"Models\\Static\\Tower.stm";
inline constexpr const wchar_t* kTowerName = L"Tower";
// The tower's texture: the sky's bottom, a grey unlike the ground's greens and the sky's blues.
inline constexpr const wchar_t* kTowerTexture = L"Textures\\Skies\\bottom.tga";

// The sample ground's height map: `kHillGrid` texels a side, one every `kHillStep` units, centred
// on the origin, a grey level a unit up. A round hill 80 high in the middle falls to a flat ring
// `kHillFoot` high near the edges and in the corners, above the default scene's water.
inline constexpr int kHillGrid = 33;
inline constexpr float kHillStep = 10.0f;
inline constexpr double kHillFoot = 37.0;
std::uint8_t HillGrey(int column, int row);
// The ground's height at (x, z), between the texels as the terrain draws it.
float HillHeightAt(float x, float z);

// The land round the park's ground, the editor's "Terrain1": its height in world units at (x, z).
// Flat at `kOuterGround`, a unit below the park ground's foot, near the park; a lake between the
// park and the default path, round (`kLakeCentreX`, `kLakeCentreZ`), its bed at `kLakeBed`; the
// ground rising from there to the default path's, a unit below its first piece; hills at the sides
// and behind the park. The default scene's water lies at `kLakeLevel`, which the editor raises to
// 35 when it opens the scene as its default: either fills the lake alone.
inline constexpr float kOuterGround = static_cast<float>(kHillFoot) - 1.0f;
inline constexpr float kLakeLevel = 32.0f;
inline constexpr float kLakeBed = 20.0f;
inline constexpr float kLakeCentreX = 0.0f, kLakeCentreZ = -340.0f;
inline constexpr float kLakeHalfX = 150.0f, kLakeHalfZ = 160.0f;
float LandHeightAt(float x, float z);

// The static meshes of the game level that the sample stages' objectives look up by name: the
// arrows' and one per simple prop the level files name.
struct PropModel {
    const wchar_t* name;
    const wchar_t* model;
};
inline constexpr PropModel kGameLevelProps[] = {
    {L"ArrowObjective", L"Models\\Static\\ArrowObjective.stm"},
    {L"DestructibleObjective", L"Models\\Static\\DestructibleObjective.stm"},
    {L"Crate", L"Models\\Static\\Crate.stm"},
    {L"Crate2", L"Models\\Static\\Crate.stm"},
    {L"Barrel1", L"Models\\Static\\Crate.stm"},
    {L"Pyramid1", L"Models\\Static\\Crate.stm"},
};
// A plain colour of the generated textures, as the files store it.
struct Bgr {
    std::uint8_t b, g, r;
};
// The Kids theme's collectables, in its game level beside the props: each token kind and its glow
// (the glow shown while the glider flies level with it), a model and a texture of one colour each.
struct TokenModel {
    const wchar_t* name;
    const wchar_t* model;
    const wchar_t* texture;
    Bgr colour;
};
inline constexpr TokenModel kKidsLevelTokens[] = {
    {L"TokenGem", L"Models\\Static\\TokenGem.stm", L"Textures\\Tokens\\Gem.tga", {230, 160, 30}},
    {L"TokenGemGlow", L"Models\\Static\\TokenGlow.stm", L"Textures\\Tokens\\GemGlow.tga", {255, 230, 160}},
    {L"TokenTicket", L"Models\\Static\\TokenTicket.stm", L"Textures\\Tokens\\Ticket.tga", {40, 200, 250}},
    {L"TokenTicketGlow", L"Models\\Static\\TokenGlow.stm", L"Textures\\Tokens\\TicketGlow.tga", {170, 240, 255}},
    {L"TokenBalloon", L"Models\\Static\\TokenBalloon.stm", L"Textures\\Tokens\\Balloon.tga", {50, 40, 220}},
    {L"TokenBalloonGlow", L"Models\\Static\\TokenGlow.stm", L"Textures\\Tokens\\BalloonGlow.tga", {170, 160, 255}},
    {L"TokenGemBronze", L"Models\\Static\\TokenStuntGem.stm", L"Textures\\Tokens\\Bronze.tga", {40, 110, 190}},
    {L"TokenGemBronzeGlow", L"Models\\Static\\TokenGlow.stm", L"Textures\\Tokens\\BronzeGlow.tga", {150, 200, 240}},
    {L"TokenGemSilver", L"Models\\Static\\TokenStuntGem.stm", L"Textures\\Tokens\\Silver.tga", {200, 200, 205}},
    {L"TokenGemSilverGlow", L"Models\\Static\\TokenGlow.stm", L"Textures\\Tokens\\SilverGlow.tga", {245, 245, 250}},
    {L"TokenGemGold", L"Models\\Static\\TokenStuntGem.stm", L"Textures\\Tokens\\Gold.tga", {20, 190, 250}},
    {L"TokenGemGoldGlow", L"Models\\Static\\TokenGlow.stm", L"Textures\\Tokens\\GoldGlow.tga", {160, 240, 255}},
};
// The Kids theme's ride props, each a set of part meshes under the names the ride factories look
// up, placed in the game level and taken over by a stage's named prop ("WM", "FerrisWheel", "Dino"
// ...) which stands them where the level file says and sets them moving once the player collects
// the ride's start balloon ("WindmillInit", "FerrusInit", "DinoInit" ...). A part is boxes corner
// to corner in its own frame, each of its elements a model file of its own; one texture of one
// colour. Parts whose ride re-centres them on where it places them (the dark rides' parts and the
// array rides' first parts) have boxes whose bounds centre on the origin.
struct RideBox {
    Vec3 min, max;
};
struct RideElement {
    std::wstring model;
    std::vector<RideBox> boxes;
    bool body = false;  // a static physics box, named after the instance as the Ferris ride asks
};
struct RidePart {
    std::wstring name;
    std::wstring texture;
    Bgr colour;
    std::vector<RideElement> elements;
    // How many placed items the ride animates (the dark rides' flocks and herds), one otherwise.
    std::int32_t instances = 1;
};
const std::vector<RidePart>& KidsLevelRideParts();
// The one-car model of the play modes' openings train, in the game level beside the props; the
// game finds it by this name.
inline constexpr const wchar_t* kOpeningsCarName = L"Openings Car";
inline constexpr const wchar_t* kOpeningsCarModel = L"Models\\Static\\OpeningsCar.stm";

// The fountain (the tower's model carrying the emitter), its particle mesh (the same model) and
// its emitter description.
inline constexpr const wchar_t* kFountainName = L"Fountain";
inline constexpr const wchar_t* kFountainDropName = L"Fountain Drop";
// Where the drops leave, in the fountain's frame: its top.
inline constexpr Vec3 kFountainSpout{0.0f, 1.5f, 0.0f};

// The scene's sound: the sample chime.
inline constexpr const wchar_t* kChimeSound = L"Media\\Sounds\\Chime.wav";

// The Train Library's sample coasters. Each car model is one description whose parts are boxes,
// a model file each, on one texture per car that the parts' colours tint. Part kinds are the mesh
// pane's train part types (0 default, 1 frame, 2 seat, 3 axle, 4 to 7 the top, bottom, outer and
// inner wheels, 8 safety bar); a part's offset is its centre in the car, +z the car's front, the
// rails running at x -2.5 and 2.5 on y 0.
struct CarPart {
    std::wstring model;  // under the data folder
    std::int32_t kind = 0;
    Vec3 offset{0, 0, 0};
    std::int32_t mass = 1;
    Vec4 colour{1, 1, 1, 1};
};
struct CarModel {
    std::wstring name;
    std::wstring texture;  // under the data folder
    std::vector<CarPart> parts;
};
struct SampleTrain {
    std::wstring file;  // under the data folder
    std::wstring name, description;
    std::wstring thumbnail;  // under the data folder; the item file carries the picture
    std::int32_t trackStyle = 0;
    std::array<std::uint8_t, 4> rail{}, tie{}, support{};  // R, G, B, 0
    // The front car, then the car the train repeats `copies` times.
    std::vector<CarModel> cars;
    std::int32_t copies = 1;
    float separation = 0.0f;  // how far each car stands behind the one before it, body to body
};
// The steel coaster (track style 0) and the wooden one (style 6), in the library's file order.
const std::vector<SampleTrain>& SampleTrains();
// One box model of the trains: its file under the data folder and its half sizes.
struct TrainPartModel {
    std::wstring file;
    Vec3 half;
};
const std::vector<TrainPartModel>& TrainPartModels();
// A car model's description appended to the scene: usage 1 (a train), one part per car part with
// its kind, offset, mass and colour, the texture `textureIndex` (-1 none). Returns it.
MeshDesc& AddCarDescription(SceneRecord& scene, std::int32_t textureIndex, const CarModel& car);

// What a default scene holds beyond its sky.
struct DefaultSceneOptions {
    // Placed towers: `items` of them, the first at `firstItem`, each `spacing` further along x;
    // with `onGround` each stands on the sample ground, whatever `firstItem`'s height.
    std::int32_t items = 2;
    Vec3 firstItem{0.0f, 20.0f, 0.0f};
    float spacing = 30.0f;
    bool onGround = false;
    float itemScale = 1.0f;
    // The tower's point light, at `lightOffset` from its origin; none when false.
    bool pointLight = true;
    Vec3 lightOffset{0.0f, 4.0f, -3.0f};
    Vec3 lightColour{1.0f, 0.9f, 0.6f};
    // How far the light reaches on the ground (the light map paints 1 / attenuation).
    float lightRange = 40.0f;
    // The environment's time of day: the light map paints lights from 1800 on.
    std::int32_t time = 1200;
    // 0 shows the six box sides, anything else the dome.
    std::int32_t skyDome = 0;
    // The scene's water at `waterHeight` with its passes and a green-blue tint: on, or off.
    bool water = false;
    float waterHeight = 40.0f;
    // Every placed tower rings the chime from its top, over and over from the scene's start,
    // heard from `chimeMaxDistance` in; no sound when false.
    bool chime = false;
    float chimeMinDistance = 10.0f;
    float chimeMaxDistance = 100.0f;
    // A small fountain placed at `fountainPosition`: drops (small grey towers) thrown up from its
    // top that fall back and fade; none when false. The default stands near the hill's top, beside
    // the place of the first tower.
    bool fountain = false;
    Vec3 fountainPosition{-30.0f, 78.0f, 0.0f};
};

// The game level: the ground of the data folder (height map, its two further images and the
// twelve ground textures), a sun, no items and no radar, and the meshes its stages' props and
// arrows are made from (kGameLevelProps) and the openings train's car, with `kids` the Kids
// theme's collectables (kKidsLevelTokens) and ride parts (KidsLevelRideParts) too. Null when the
// table is full.
SceneRecord* AppendGameLevelScene(Project::zeProject& project, bool kids = false);

// A scene of the editor: the sky box and dome textures, the tower (a static mesh with a point
// light) and its placed items, no radar and no ground of its own. Null when the table is full.
SceneRecord* AppendDefaultScene(Project::zeProject& project, const DefaultSceneOptions& options = {});

// The tower description appended to the scene (its material from `textureIndex`, -1 none); the
// light when asked. Returns the description.
MeshDesc& AddTowerDescription(SceneRecord& scene, std::int32_t textureIndex, bool pointLight, const Vec3& lightOffset,
                              const Vec3& lightColour, float lightRange);
// The fountain appended to the scene: its description with the emitter attached, the drop
// description, the emitter description and the placed item at `position`. Returns the item.
SceneItem& AddFountain(SceneRecord& scene, std::int32_t textureIndex, const Vec3& position);
// An item of description `descIndex` at `position`, appended to the scene.
SceneItem& AddItem(SceneRecord& scene, std::int32_t descIndex, const std::wstring& name, const Vec3& position);
// Appends the scene texture and returns its index.
std::int32_t AddTexture(SceneRecord& scene, const std::wstring& path);
// Appends a scene sound of that wave file and returns its index.
std::int32_t AddSound(SceneRecord& scene, const std::wstring& path);

// A train item file named `name` with `settings`' train block and nothing else: no picture, no car
// description, no path objects (the path models' files, and an item without car models).
std::vector<std::uint8_t> TrainFileWithoutModels(const std::wstring& name, const zeCoasterSettings& settings);

}  // namespace Zelta::SampleScene

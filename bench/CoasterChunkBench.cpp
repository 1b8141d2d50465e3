// The coaster data chunk of a large park: 10 coasters of 200 pieces (20 of them with stored steps)
// and 200 supports each. Encoding and the checked decoding run beside a floor that reads the same
// fields from a flat array without any checks. The full read, rebuilding the park in the started
// game on the recording device, runs beside a floor that makes the same splines, lofts, marker
// instances, tie spreads and support primitives straight through the managers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchGame.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/project/EntityGroup.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/track/Coaster.h"
#include "game/files/CoasterChunk.h"
#include "game/core/CurrentScene.h"
#include "game/core/DescGame.h"
#include "game/core/Game.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackStyle.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

// The game's coasters and the limits its reader checks a chunk against.
class zeGameInspector {
public:
    // Keeps a reference, so an inspector must not outlive its game. Coasters likewise hands out
    // the game's own list, not a copy, and deleting the coasters changes what it shows.
    explicit zeGameInspector(zeGame& game) : g(game) {}
    const std::vector<zeGame::zeCoaster*>& Coasters() const { return g.m_CoasterList; }
    CoasterChunk::Limits Limits() const {
        CoasterChunk::Limits limits;
        g.FillCoasterFileLimits(limits);
        return limits;
    }

private:
    zeGame& g;
};

namespace {

// Straight 30-unit pieces along +z, the coasters 40 apart; a support of six 8-sided legs under
// every piece.
CoasterChunk::Chunk LargePark(std::size_t meshNames = 3, int coasters = 10) {
    CoasterChunk::Chunk chunk;
    chunk.meshNames = {L"car front", L"car back", L"lamp"};
    // Cuts the three names or pads them with empty ones, so that the chunk carries exactly the
    // count asked for. ChunkBytes uses this to match the mesh count of the open scene.
    chunk.meshNames.resize(meshNames);
    for (int c = 0; c < coasters; ++c) {
        CoasterChunk::Coaster& coaster = chunk.coasters.emplace_back();
        // A car refers to its mesh by index, and -1 stands where that name was cut: with one mesh
        // name the cars are 0, -1, -1, and with none they are all -1.
        coaster.cars = {meshNames > 0 ? 0 : -1, meshNames > 1 ? 1 : -1, -1};
        coaster.settings.m_TrackStyle = 1;
        const float x = 40.0f * static_cast<float>(c);
        for (int p = 0; p < 200; ++p) {
            CoasterChunk::Piece& piece = coaster.pieces.emplace_back();
            CoasterChunk::Segment& s = piece.segment;
            // Each piece begins where the one before it ended: piece 3 runs from z = 90 to 120 and
            // piece 4 starts at 120. The handles of 10 are a third of the piece's length.
            const float z0 = static_cast<float>(p) * 30.0f;
            s.start.position = Zelta::Vec3(x, 20, z0);
            s.end.position = Zelta::Vec3(x, 20, z0 + 30.0f);
            s.start.stepCount = s.end.stepCount = 21;
            s.start.handle1 = s.start.handle2 = s.end.handle1 = s.end.handle2 = 10.0f;
            // Picks pieces 9, 19, 29 and so on up to 199, which makes 20 of the 200 pieces carry
            // stored steps.
            if (p % 10 == 9) {
                s.kind = CoasterChunk::kStepsKind;
                s.steps.resize(CoasterChunk::kStoredSteps);
                for (std::size_t i = 0; i < s.steps.size(); ++i) {
                    // Dividing by one less than the number of steps puts the first step at 0 and
                    // the last exactly at 30, the end of the piece. The floor below takes the
                    // spline's length from that last distance.
                    const float d = 30.0f * static_cast<float>(i) / static_cast<float>(s.steps.size() - 1);
                    s.steps[i].position = Zelta::Vec3(x, 20, z0 + d);
                    s.steps[i].forward = Zelta::Vec3(0, 0, 1);
                    s.steps[i].right = Zelta::Vec3(1, 0, 0);
                    s.steps[i].up = Zelta::Vec3(0, 1, 0);
                    s.steps[i].distance = d;
                }
            }
        }
        for (int s = 0; s < 200; ++s) {
            CoasterChunk::Support& support = coaster.tail.supports.emplace_back();
            // The support stands at the middle of its piece: support 2 follows segment 2 at
            // distance 15, and its base lies at z = 2 * 30 + 15 = 75. Segment, distance and base
            // describe the same point and have to be changed together.
            support.followerSegment = s;
            support.followerDistance = 15.0f;
            support.base = Zelta::Vec3(x, 20, static_cast<float>(s) * 30.0f + 15.0f);
            support.up = Zelta::Vec3(0, 1, 0);
            std::vector<CoasterChunk::Cylinder> legs(6);
            for (std::size_t l = 0; l < legs.size(); ++l) {
                legs[l].radius = 0.5f;
                legs[l].length = 15.0f;
                legs[l].sideCount = 8;
                // The legs stand in a row one unit apart, from x = -2.5 to 2.5. The centre is half
                // the leg's length of 15 below the base, so a leg reaches from the base down to 15
                // under it.
                legs[l].centre = Zelta::Vec3(static_cast<float>(l) - 2.5f, -7.5f, 0);
                legs[l].direction = Zelta::Vec3(0, -1, 0);
            }
            // All six legs go into a single group, so the floor builds one primitive description
            // per support, holding six cylinders.
            support.groups.assign(1, legs);
        }
    }
    return chunk;
}

// Stands in for a game's limits, so that decoding can be timed without starting one. Keep it in
// step with LargePark: a meshCount of 3 matches the three default names, and track style 1 lies
// below the styleCount of 8.
CoasterChunk::Limits LargeLimits() {
    CoasterChunk::Limits limits;
    limits.meshCount = 3;
    limits.itemCount = 10;
    limits.stationCount = 4;
    limits.styleCount = 8;
    limits.configurationCount = 24;
    return limits;
}

const std::vector<std::uint8_t>& Bytes() {
    // Encoded on the first call and kept for the rest of the run, so the decoding benchmark and
    // both flat floors work on identical bytes. BM_EncodeChunk takes its byte count from here too,
    // which holds because it writes the same default park.
    static const std::vector<std::uint8_t> bytes = [] {
        sys::os::BinaryWriter w;
        CoasterChunk::WriteChunk(w, LargePark());
        return w.Take();
    }();
    return bytes;
}

void BM_EncodeChunk(benchmark::State& state) {
    const CoasterChunk::Chunk chunk = LargePark();
    for (auto _ : state) {
        // A new writer for each pass makes the growth of its buffer part of the measured time. The
        // park itself is built once, before the loop.
        sys::os::BinaryWriter w;
        CoasterChunk::WriteChunk(w, chunk);
        benchmark::DoNotOptimize(w.Size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(BM_EncodeChunk);

void BM_DecodeChunk(benchmark::State& state) {
    const auto& bytes = Bytes();
    const CoasterChunk::Limits limits = LargeLimits();
    for (auto _ : state) {
        // The reader starts at the first byte again in each pass. Chunk and error are made inside
        // the loop as well, so allocating the decoded park and freeing it are both timed.
        sys::os::BinaryReader r(bytes);
        CoasterChunk::Chunk chunk;
        std::string error;
        benchmark::DoNotOptimize(CoasterChunk::DecodeChunk(r, limits, chunk, error));
        benchmark::DoNotOptimize(chunk.coasters.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeChunk);

// The floors: the same bytes copied field-sized between a flat array of words and a byte buffer,
// no counts or indices checked.
void BM_DecodeFloor(benchmark::State& state) {
    const auto& bytes = Bytes();
    for (auto _ : state) {
        // The division rounds down, so up to three bytes at the end are not copied: 4,003 bytes
        // would give 1,000 words.
        std::vector<std::uint32_t> words(bytes.size() / 4);
        const std::uint8_t* p = bytes.data();
        // Copying through memcpy reads a word from a byte buffer without breaking the language's
        // rules on alignment and aliasing.
        for (std::size_t i = 0; i < words.size(); ++i, p += 4) std::memcpy(&words[i], p, 4);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeFloor);

void BM_EncodeFloor(benchmark::State& state) {
    const auto& bytes = Bytes();
    std::vector<std::uint32_t> words(bytes.size() / 4);
    // The words are filled before timing starts. The loop then measures allocating the output and
    // copying into it, the counterpart of the fresh writer in BM_EncodeChunk.
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    for (auto _ : state) {
        std::vector<std::uint8_t> out(words.size() * 4);
        std::uint8_t* p = out.data();
        for (std::size_t i = 0; i < words.size(); ++i, p += 4) std::memcpy(p, &words[i], 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EncodeFloor);

// The game started in the editor over the sample data, without coasters.
class StartedGame {
public:
    StartedGame() {
        // The engine member is already up when this body runs. The creator is registered and the
        // spline manager initialised before the process is made. The game pointer stays null when
        // the start fails, so users of this class test it first. Coasters that came with the scene
        // are removed, leaving the park read from the chunk as the only one.
        zeGame::RegisterCreator();
        Zelta::Spline::GetSplineManager()->Init();
        game = StartEditorGame();
        if (game) game->DeleteAllCoasters();
    }
    ~StartedGame() {
        // Taken down from the inside out: coasters, then the game process, then the spline
        // manager. The engine member is destroyed after this body ends, so the engine is still
        // there for these calls.
        if (game) {
            game->DeleteAllCoasters();
            Zelta::Zelta::GetInstance()->DeleteProcess(game, 0);
        }
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        // The scene the game opened goes with the engine.
        Zelta::g_SceneTable = nullptr;
    }
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

    // The large park's chunk as this game's scene would hold it.
    std::vector<std::uint8_t> ChunkBytes(int coasters = 10) const {
        // The number of mesh names follows the open scene. Without a scene the chunk has no names,
        // and its cars refer to no mesh.
        const Zelta::SceneRecord* scene = CurrentScene();
        sys::os::BinaryWriter w;
        CoasterChunk::WriteChunk(w, LargePark(scene ? scene->meshDescs.size() : 0, coasters));
        return w.Take();
    }

    // Has to stay a member of this class: members are constructed before the constructor's body
    // and destroyed after the destructor's, which is what puts the engine's life around the
    // game's.
    BenchEngine engine;
    zeGame* game = nullptr;
};

void BM_ReadChunkAndRebuild(benchmark::State& state) {
    StartedGame started;
    if (!started.game) {
        state.SkipWithError("the game did not start");
        return;
    }
    const std::vector<std::uint8_t> bytes = started.ChunkBytes();
    auto* files = Zelta::File::zeFileManager::GetInstance();
    // One read before timing, as the floor makes its park once first: the heap has grown to the
    // park's size in both.
    if (Zelta::zeFileHandle handle = files->OpenBytes(bytes, 0)) {
        started.game->ReadCoasterChunk(handle);
        files->Close(handle);
        started.game->DeleteAllCoasters();
    }
    // What each read leaves behind once its coasters are deleted: nothing, or later reads would
    // walk longer registries.
    auto objects = [] {
        // Adds up splines, lofts and primitives. The mesh manager is used without a null test, so
        // call this only while StartedGame is alive.
        auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        return Zelta::Spline::GetSplineManager()->GetSplineCount() + meshes->GetLoftCount() + meshes->GetPrimitiveCount();
    };
    // Taken after the untimed read, so whatever that first read set up for good is not counted as
    // left behind by the timed ones.
    const std::int32_t before = objects();
    std::size_t pieces = 0, supports = 0;
    // The clock runs only around ReadCoasterChunk. Opening the handle, closing it, counting and
    // deleting the coasters happen while it is paused. A handle is opened anew each time, so the
    // read begins at the start of the bytes.
    for (auto _ : state) {
        state.PauseTiming();
        Zelta::zeFileHandle handle = files->OpenBytes(bytes, 0);
        state.ResumeTiming();
        const int read = started.game->ReadCoasterChunk(handle);
        state.PauseTiming();
        files->Close(handle);
        // A result of 1 means the chunk was read. Anything else ends the benchmark with the game's
        // own error text, and the loop has to be left right after SkipWithError.
        if (read != 1) {
            state.SkipWithError(started.game->GetCoasterFileError().c_str());
            break;
        }
        // Reset in each round, so the counters describe one park and not the sum of the rounds. A
        // full read gives 10 * 200 = 2,000 pieces and as many supports.
        pieces = supports = 0;
        for (const zeGame::zeCoaster* coaster : zeGameInspector(*started.game).Coasters()) {
            pieces += coaster->m_TrackPieceList.size();
            supports += coaster->m_SupportPieceList.size();
        }
        // The park must be gone before the next round, or that read would add its coasters to a
        // game that still holds the last ones.
        started.game->DeleteAllCoasters();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["supports"] = static_cast<double>(supports);
    // Compares the registries with their size before the first timed round; 0 means that reading
    // and deleting balance out.
    state.counters["left"] = static_cast<double>(objects() - before);
}
BENCHMARK(BM_ReadChunkAndRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading, rebuilding and clearing a park of 1 and of 10 coasters: ten coasters cost ten times
// one, no more, when every registry finds and removes its objects in constant time.
void BM_LoadRebuildAndClearPark(benchmark::State& state) {
    StartedGame started;
    if (!started.game) {
        state.SkipWithError("the game did not start");
        return;
    }
    // The benchmark's argument is the number of coasters, 1 or 10, each with the same 200 pieces
    // and 200 supports. The times of the two runs can therefore be compared directly.
    const std::vector<std::uint8_t> bytes = started.ChunkBytes(static_cast<int>(state.range(0)));
    auto* files = Zelta::File::zeFileManager::GetInstance();
    for (auto _ : state) {
        state.PauseTiming();
        Zelta::zeFileHandle handle = files->OpenBytes(bytes, 0);
        state.ResumeTiming();
        const int read = started.game->ReadCoasterChunk(handle);
        // Deleting is timed here, unlike in BM_ReadChunkAndRebuild, because the cost of removal is
        // part of the question. It also runs when the read failed, so the game is cleared before
        // the result is tested.
        started.game->DeleteAllCoasters();
        state.PauseTiming();
        files->Close(handle);
        state.ResumeTiming();
        if (read != 1) {
            state.SkipWithError(started.game->GetCoasterFileError().c_str());
            break;
        }
    }
}
BENCHMARK(BM_LoadRebuildAndClearPark)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the decoded park made straight through the managers: per piece its spline with its
// nodes (and stored steps), the style's loft and its instance, four end markers and the ties
// spread along it; per support four markers, its follow spline, and its primitive of the stored
// cylinders with its instance, rebuilt once made as the reader rebuilds it.
void BM_ReadChunkAndRebuildFloor(benchmark::State& state) {
    StartedGame started;
    if (!started.game) {
        state.SkipWithError("the game did not start");
        return;
    }
    zeGame& game = *started.game;
    const std::vector<std::uint8_t> bytes = started.ChunkBytes();
    // These are the limits of the started game, not the fixed ones of LargeLimits, since the bytes
    // were made for its scene. Decoding happens once, outside the loop, so the floor's time holds
    // no decoding.
    const CoasterChunk::Limits limits = zeGameInspector(game).Limits();
    CoasterChunk::Chunk chunk;
    std::string error;
    sys::os::BinaryReader reader(bytes);
    if (!CoasterChunk::DecodeChunk(reader, limits, chunk, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* splines = Zelta::Spline::GetSplineManager();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    Zelta::SPT::zeIQuadTree* tree = game.GetQuadTree();
    const auto markerMeshes = game.GetNodeMarkerMeshes();
    const Zelta::Vec3 origin(0, 0, 0), one(1, 1, 1);
    // Records what one round of make created, by kind, so that remove can undo it. Markers are
    // kept with the entity that made them, because an instance is deleted through that entity. The
    // nodes in placed are only taken out of the tree. The descriptions are owned here, but the
    // shapes they point to are not.
    struct Made {
        std::vector<Zelta::Spline::zeISpline*> splines;
        std::vector<Zelta::Mesh::zeILoft*> lofts;
        std::vector<std::pair<Zelta::zeIEntity*, Zelta::zeIInstance*>> markers;
        std::vector<Zelta::zeINode*> placed;
        std::vector<Zelta::Spline::zeIFollowSpline*> follows;
        std::vector<Zelta::Mesh::zeIPrimitive*> primitives;
        std::vector<std::unique_ptr<Zelta::Mesh::zePrimitiveDesc>> descs;
    };
    auto marker = [&](Made& made, Zelta::zeIEntity* mesh, const std::wstring& name, const Zelta::Vec3& at,
                      const Zelta::Vec3& angles, float size) {
        // A missing marker mesh gives no instance, and the caller goes on without it. The cast is
        // needed because a lambda without a declared return type must return the same type from
        // both places.
        if (!mesh) return static_cast<Zelta::zeIInstance*>(nullptr);
        Zelta::zeIInstance* instance = mesh->CreateInstance(name, at, Zelta::Vec3(size, size, size), angles, 0);
        if (instance) {
            made.markers.emplace_back(mesh, instance);
            if (tree) tree->InsertNode(instance);
        }
        return instance;
    };
    std::size_t pieces = 0, supports = 0, lofts = 0, primitives = 0, instances = 0;
    // Counts on through the coasters and the rounds, so that no two objects get the same name. In
    // the first round, coaster 0 uses 1 to 200 for its pieces and 201 to 400 for its supports;
    // coaster 1 starts at 401, and the next round at 4,001.
    int n = 0;
    auto make = [&](Made& made) {
        pieces = supports = 0;
        for (const CoasterChunk::Coaster& coaster : chunk.coasters) {
            const zeGame::zeTrackStyle& style =
                *game.GetTrackStyles()[static_cast<std::size_t>(coaster.settings.m_TrackStyle)];
            // Gathers the splines of this coaster in piece order. It starts empty for each coaster
            // because followerSegment counts from that coaster's first piece.
            Zelta::Spline::zeSplineList list;
            for (const CoasterChunk::Piece& piece : coaster.pieces) {
                const CoasterChunk::Segment& s = piece.segment;
                const std::wstring name = L"Floor Segment " + std::to_wstring(++n);
                Zelta::Spline::zeISpline* spline = splines->CreateSpline(name + L" Spline", &origin, &origin, 0, nullptr);
                made.splines.push_back(spline);
                list.push_back(spline);
                // The loop walks over pointers to the two nodes, so comparing addresses tells the
                // start, named 0, from the end, named 1.
                for (const CoasterChunk::Node* node : {&s.start, &s.end})
                    spline->CreateNode(node == &s.start ? L"0" : L"1", &node->position, &node->angles,
                                       node->stepCount, node->handle1, node->handle2, node->shape1, node->shape2, 0, 0,
                                       nullptr);
                spline->Build();
                // The stored steps are set after Build, and the length is then taken from the last
                // of them, 30 in this park. Pieces of another kind keep what Build worked out.
                if (s.kind == CoasterChunk::kStepsKind) {
                    for (std::size_t i = 0; i < s.steps.size(); ++i)
                        spline->SetStep(static_cast<std::int32_t>(i), s.steps[i]);
                    spline->SetLength(s.steps.back().distance);
                }
                // Marker meshes 1 to 4 belong to pieces and 5 to 8 to supports, so the list needs
                // at least nine entries. The last of each four is made at size 0.01, the others at
                // 0.5.
                for (std::size_t m = 1; m < 5; ++m)
                    marker(made, markerMeshes[m], name + L" Marker " + std::to_wstring(m), s.end.position,
                           s.end.angles, m == 4 ? 0.01f : 0.5f);
                const zeGame::zeTrackLoftDesc& loftDesc = *style.m_LoftDescs[static_cast<std::size_t>(s.variant)];
                Zelta::Mesh::zeILoft* loft = meshes->CreateLoftParts(name, spline->GetName(), loftDesc.m_LoftDescs, 0, nullptr);
                if (loft) {
                    made.lofts.push_back(loft);
                    if (Zelta::zeIInstance* instance = loft->CreateInstance(name + L" Instance", origin, one, origin, 0))
                        if (tree) {
                            // Without a quad tree the loft's instance is still made but not
                            // recorded, as placed serves only for taking nodes out of the tree.
                            tree->InsertNode(instance);
                            made.placed.push_back(instance);
                        }
                }
                for (const zeGame::zeLoftEntityPart* definition :
                     style.m_EntityDefinitions[static_cast<std::size_t>(s.variant)]) {
                    // The group and the description below live on the stack and point to each
                    // other's data, so they serve this one DistributeEntities call and are gone
                    // when the loop moves on.
                    Zelta::Spline::zeEntityGroup group(L"Entity Group");
                    group.Entities = {definition->m_Entity};
                    group.OffsetMin = group.OffsetMax = definition->m_Offset;
                    group.ScaleMin = definition->m_ScaleMin;
                    group.ScaleMax = definition->m_ScaleMax;
                    Zelta::Spline::zeDistributeEntityDesc description(L"Distribute Entity Description");
                    description.Groups = {&group};
                    description.StartNode = {0, 0, 0, 0};
                    description.EndNode = {0, 1.0f, 0, 1.0f};
                    // Equal minimum and maximum leave no range for start, end, spacing and offset.
                    // Only the scale keeps the range that the definition gives it.
                    description.StartMin = description.StartMax = {0, 0, 0};
                    description.EndMin = description.EndMax = {1.0f, 1.0f, 1.0f};
                    description.SpacingMin = description.SpacingMax = {0, 0, definition->m_Spacing};
                    std::vector<Zelta::zeINode*> nodes;
                    std::vector<Zelta::Light::zeIPoint*> lights;
                    std::vector<Zelta::Particle::zeIParticleEmitter*> emitters;
                    spline->DistributeEntities(&description, &nodes, &lights, &emitters);
                    for (Zelta::zeINode* node : nodes)
                        if (auto* instance = dynamic_cast<Zelta::zeIInstance*>(node)) {
                            if (tree) tree->InsertNode(instance);
                            // The ties are recorded with the markers, since they too are removed
                            // from the tree and then deleted through the entity they belong to.
                            made.markers.emplace_back(definition->m_Entity, instance);
                        }
                }
                ++pieces;
            }
            for (const CoasterChunk::Support& support : coaster.tail.supports) {
                const std::wstring name = L"Floor Support " + std::to_wstring(++n);
                std::vector<Zelta::Spline::zeFollowSplineInstance*> followers;
                for (std::size_t m = 5; m < 9; ++m) {
                    auto* follower = new Zelta::Spline::zeFollowSplineInstance();
                    follower->target = marker(made, markerMeshes[m], name + L" Marker " + std::to_wstring(m),
                                              support.base, support.angles, m == 8 ? 0.01f : 0.5f);
                    followers.push_back(follower);
                }
                Zelta::Spline::zeIFollowSpline* follow = splines->CreateFollowSpline(
                    name + L" Follow Spline", list, followers, support.followerSegment, support.followerDistance, 0.0f,
                    0, nullptr);
                if (follow) {
                    follow->Update(0);
                    made.follows.push_back(follow);
                }
                const auto& sets = game.GetSupportPrimitiveSets();
                // A configuration outside the list gives no set. The cast covers negative values
                // as well: -1 becomes a huge unsigned number and fails the comparison.
                const zeGame::zeSupportPrimitiveDesc* set =
                    static_cast<std::size_t>(support.configuration) < sets.size() ? sets[static_cast<std::size_t>(support.configuration)] : nullptr;
                std::vector<Zelta::Mesh::zePrimitiveDesc*> groups;
                for (std::size_t g = 0; g < support.groups.size(); ++g) {
                    std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes;
                    for (const CoasterChunk::Cylinder& c : support.groups[g])
                        shapes.push_back(new Zelta::Mesh::zeCylinderDesc(
                            c.radius, c.length, c.sideCount, c.centre.x, c.centre.y, c.centre.z, c.direction.x,
                            c.direction.y, c.direction.z, c.reachesGround, c.startJoint, c.endJoint, c.startNeighbour,
                            c.endNeighbour, c.startNeighbourLinked, c.endNeighbourLinked, nullptr, c.squareSection));
                    // A group takes its name, levels, material and texture mapping kind from the
                    // group at the same index in the set. Without a set, or past its last group,
                    // it gets empty names and the game's own support levels.
                    const Zelta::Mesh::zePrimitiveDesc* templ = set && g < set->m_Groups.size() ? set->m_Groups[g] : nullptr;
                    made.descs.push_back(
                        templ ? std::make_unique<Zelta::Mesh::zePrimitiveDesc>(templ->name, std::move(shapes), templ->levels,
                                                                               templ->materialName, templ->uvKind)
                              : std::make_unique<Zelta::Mesh::zePrimitiveDesc>(L"", std::move(shapes), game.GetSupportLODs(),
                                                                               L"", 0));
                    // The raw pointer stays good while descs grows, because growing moves the
                    // owning pointers and not the descriptions themselves.
                    groups.push_back(made.descs.back().get());
                }
                // The primitive is placed 8.4 below the base along the support's up vector: a base
                // at y = 20 with up (0, 1, 0) gives 11.6. Of the angles only x is passed on.
                Zelta::Mesh::zeIPrimitive* primitive = meshes->CreatePrimitiveParts(
                    name, support.base - support.up * 8.4f, Zelta::Vec3(support.angles.x, 0, 0), groups, nullptr, 0, nullptr);
                if (primitive) {
                    made.primitives.push_back(primitive);
                    if (Zelta::zeIInstance* instance = primitive->CreateInstance(name + L" Instance", origin, one, origin, 0))
                        if (tree) {
                            tree->InsertNode(instance);
                            made.placed.push_back(instance);
                        }
                    primitive->Rebuild();
                }
                ++supports;
            }
        }
    };
    // Undoes make from the dependent objects to those they rest on. Instances leave the tree
    // before they are deleted, primitives go before the shapes they were built from, and follow
    // splines and lofts go before the splines they were made on. The sizes are noted first, for
    // the counters.
    auto remove = [&](Made& made) {
        lofts = made.lofts.size();
        primitives = made.primitives.size();
        instances = made.markers.size() + made.placed.size();
        for (auto [mesh, instance] : made.markers) {
            if (tree) tree->RemoveNode(instance);
            mesh->DeleteInstance(instance);
        }
        for (Zelta::zeINode* node : made.placed)
            if (tree) tree->RemoveNode(node);
        for (auto* primitive : made.primitives) meshes->DeletePrimitive(primitive, 0);
        // The descriptions hold plain pointers to their cylinders, so those are deleted here by
        // hand; the descriptions themselves go with Made.
        for (auto& desc : made.descs)
            for (auto* shape : desc->shapes) delete shape;
        for (auto* follow : made.follows) splines->DeleteFollowSpline(follow, 0);
        for (auto* loft : made.lofts) meshes->DeleteLoft(loft, 0);
        for (auto* spline : made.splines) splines->DeleteSpline(spline, 0);
    };
    // The first round is not timed (see the read above).
    {
        Made made;
        make(made);
        remove(made);
    }
    for (auto _ : state) {
        Made made;
        // Only making the park is measured, as only the read is in BM_ReadChunkAndRebuild, so the
        // two times can be set side by side.
        make(made);
        state.PauseTiming();
        remove(made);
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["supports"] = static_cast<double>(supports);
    state.counters["lofts"] = static_cast<double>(lofts);
    state.counters["primitives"] = static_cast<double>(primitives);
    // Counts markers, ties and the placed instances of lofts and primitives. With every marker
    // mesh present, the markers alone come to 2,000 * 4 for the pieces and 2,000 * 4 for the
    // supports, 16,000 in all.
    state.counters["instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_ReadChunkAndRebuildFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Key sampling for a 30-bone rig per frame, beside a plain loop doing the same arithmetic on flat
// arrays; and the whole rig update (sampling, hierarchy, skinning matrices).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/skinned/AnimationSequenceTable.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesLibrary.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/skinned/BonesRig.h"

namespace {

using namespace Zelta::Mesh;
using sys::math::Mat4;
using sys::math::Quat;
using sys::math::Vec3;

// Keys sit at 0, 100 and so on up to 11 * 100 = 1,100, which is also the clip's duration. The
// flat-array loop relies on all tracks sharing these times.
constexpr int kBones = 30;
constexpr int kKeys = 12;
constexpr std::uint32_t kStep = 100;

// Gives each bone three key lists with the same times. The angle grows with both key and bone, so
// neighbouring keys differ and no two neighbouring bones repeat the same values.
std::vector<BoneTrack> MakeTracks() {
    std::vector<BoneTrack> tracks(kBones);
    for (int b = 0; b < kBones; ++b) {
        BoneTrack& track = tracks[static_cast<size_t>(b)];
        // RigUpdate names its frames and bones by the same pattern. The names must agree, because
        // FindTrack looks a track up by its exact name.
        track.boneName = "Bone" + std::to_string(b);
        for (int k = 0; k < kKeys; ++k) {
            const auto t = static_cast<std::uint32_t>(k) * kStep;
            const float a = 0.1f * static_cast<float>(k + b);
            track.scaleKeys.push_back({t, {1, 1, 1}});
            // A unit quaternion about the y axis, as the squares of sine and cosine add up to 1.
            // Bone 1, key 2 has a = 0.3 and so about (0, 0.296, 0, 0.955), a turn of 0.6 radians.
            track.rotationKeys.push_back({t, {0, std::sin(a), 0, std::cos(a)}});
            track.positionKeys.push_back({t, {0, a, 0}});
        }
    }
    return tracks;
}

class Clip : public zeIBonesAnimation {
public:
    Clip() : m_Tracks(MakeTracks()) {}
    const std::wstring& GetName() const override { return m_Name; }
    float GetDuration() const override { return static_cast<float>((kKeys - 1) * kStep); }
    // Searches from the front and returns null for an unknown name. The pointer leads into this
    // clip's own list and is good while the clip lives.
    const BoneTrack* FindTrack(const std::string& name) const override {
        for (const BoneTrack& t : m_Tracks)
            if (t.boneName == name) return &t;
        return nullptr;
    }
    const std::vector<BoneTrack>& Tracks() const { return m_Tracks; }

private:
    std::wstring m_Name = L"Bench";
    std::vector<BoneTrack> m_Tracks;
};

class Library : public zeIBonesLibrary {
public:
    Library() { FillBuiltInSequences(sequences); }
    // The index is used as it comes, so it must lie between 0 and kAnimationSequenceCount - 1.
    const AnimationSequence* GetAnimationSequence(int i) const override { return &sequences[static_cast<size_t>(i)]; }
    // The library has a single animation, number 0; any other index gives null.
    const zeIBonesAnimation* GetBonesAnimation(int i) const override { return i == 0 ? &clip : nullptr; }
    Clip clip;
    std::array<AnimationSequence, kAnimationSequenceCount> sequences;
};

void SampleRigKeys(benchmark::State& state) {
    const Clip clip;
    std::vector<BoneFrame> frames(kBones);
    float time = 0;
    for (auto _ : state) {
        for (int b = 0; b < kBones; ++b)
            zeBonesAnimation::SampleBoneKeys(clip.Tracks()[static_cast<size_t>(b)], time,
                                             frames[static_cast<size_t>(b)]);
        benchmark::DoNotOptimize(frames.data());
        // Steps of 120 against keys 100 apart land at different places between keys: time 120 is a
        // fifth of the way from key 1 to key 2, and 240 two fifths from key 2 to key 3.
        time += 120.0f;
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(SampleRigKeys);

// The same sampling on flat arrays: per bone and array an fmod and a search, then two lerps and a
// slerp per bone.
void SampleRigKeysPlainLoop(benchmark::State& state) {
    const std::vector<BoneTrack> tracks = MakeTracks();
    // One list of times serves all bones and all three kinds of key, because MakeTracks gives them
    // the same times.
    std::vector<float> times(kKeys);
    for (int k = 0; k < kKeys; ++k) times[static_cast<size_t>(k)] = static_cast<float>(k) * kStep;
    std::vector<Vec3> scales(kBones * kKeys), positions(kBones * kKeys);
    std::vector<Quat> rotations(kBones * kKeys);
    for (int b = 0; b < kBones; ++b)
        for (int k = 0; k < kKeys; ++k) {
            // Keys lie bone by bone, 12 to a bone, so bone 2, key 3 is entry 27.
            const size_t i = static_cast<size_t>(b * kKeys + k);
            scales[i] = tracks[static_cast<size_t>(b)].scaleKeys[static_cast<size_t>(k)].value;
            rotations[i] = tracks[static_cast<size_t>(b)].rotationKeys[static_cast<size_t>(k)].value;
            positions[i] = tracks[static_cast<size_t>(b)].positionKeys[static_cast<size_t>(k)].value;
        }
    std::vector<BoneFrame> frames(kBones);
    float time = 0;
    const auto lerp = [](Vec3 a, Vec3 b, float f) {
        return Vec3{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
    };
    // Keys i and j and the fraction for one array of one bone, as the sampler finds them.
    const auto find = [&](float at, size_t& i, size_t& j, float& f) {
        // Wraps the time at the last key, so 1,200 becomes 100. The result is always below 1,100
        // for the times used here.
        const float t = std::fmod(at, times.back());
        // Steps j to the first key after t. For t = 120 that is key 2, so i is 1 and the fraction
        // is 20 / 100 = 0.2.
        j = 0;
        while (j < times.size() && times[j] <= t) ++j;
        // i is chosen before j is wrapped to 0, since it still has to see whether j ran off the
        // end. In that case both become 0.
        i = j == 0 || j == times.size() ? 0 : j - 1;
        if (j == times.size()) j = 0;
        // Two keys at the same time would divide by zero, so the fraction is 0 and the first key
        // is used as it is.
        f = times[j] == times[i] ? 0.0f : (t - times[i]) / (times[j] - times[i]);
    };
    for (auto _ : state) {
        for (int b = 0; b < kBones; ++b) {
            const size_t base = static_cast<size_t>(b * kKeys);
            BoneFrame& frame = frames[static_cast<size_t>(b)];
            size_t i = 0, j = 0;
            float f = 0;
            find(time, i, j, f);
            frame.scale = lerp(scales[base + i], scales[base + j], f);
            find(time, i, j, f);
            sys::math::QuaternionSlerp(&frame.rotation, rotations[base + i], rotations[base + j], f);
            find(time, i, j, f);
            frame.translation = lerp(positions[base + i], positions[base + j], f);
        }
        benchmark::DoNotOptimize(frames.data());
        // The same step as in SampleRigKeys, so both loops sample the same moments.
        time += 120.0f;
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(SampleRigKeysPlainLoop);

// A 30-bone chain with a bone on every frame, animated by the rig for one frame per iteration.
void RigUpdate(benchmark::State& state) {
    zeBonesMeshFile::Image image;
    for (int b = 0; b < kBones; ++b) {
        Mat4 bind;
        sys::math::MatrixTranslation(&bind, 0, 0.1f, 0);
        // The parent index is b - 1, so frame 0 gets -1 and is the root, and each later frame
        // hangs from the one before. This makes the hierarchy as deep as it can be for 30 bones.
        image.frames.push_back({"Bone" + std::to_string(b), b - 1, bind});
        image.bones.push_back({"Bone" + std::to_string(b), Mat4{}});
    }
    zeBonesMeshPart part;
    // The skeleton is written to bytes and read back, so the part is filled by the loader and not
    // by hand.
    if (!zeBonesMeshFile::Read(zeBonesMeshFile::Write(image), part)) {
        state.SkipWithError("the rig did not load");
        return;
    }
    // Points the first entry of the clip map at animation 0, the one the Library holds.
    part.clipMap->animation[0] = 0;
    // Declared before the rig, which is given its address, so that it is destroyed after it.
    Library library;
    zeBonesRig rig(L"Bench BonesRig", kBones, &library);
    for (auto _ : state) {
        rig.UpdateRig(&part, 1.0f);
        benchmark::DoNotOptimize(rig.GetBone(0));
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(RigUpdate);

// Reading a ".bnm" whose skeleton has `bones` frames under one root and a bone on each, listed in
// the reverse of the frames' order: binding every bone to its frame must stay linear, so 4 times
// the bones cost about 4 times as much.
void ReadBoneMeshFile(benchmark::State& state) {
    const auto bones = static_cast<int>(state.range(0));
    zeBonesMeshFile::Image image;
    // A single triangle keeps the geometry tiny, so the time goes to the skeleton.
    image.vertices.resize(3);
    image.indices = {0, 1, 2};
    image.frames.push_back({"Root", -1, Mat4{}});
    for (int b = 1; b < bones; ++b) image.frames.push_back({"Bone" + std::to_string(b), 0, Mat4{}});
    // With 5,000 bones, bone 0 belongs to frame 4,999. A search through the frames from the front
    // for each bone would take steps that grow with the square of the count.
    for (int b = bones - 1; b >= 0; --b) image.bones.push_back({image.frames[static_cast<size_t>(b)].name, Mat4{}});
    image.palette.assign(static_cast<size_t>(bones), -1);
    // Written once outside the loop, so only reading is timed.
    const std::vector<std::uint8_t> bytes = zeBonesMeshFile::Write(image);
    for (auto _ : state) {
        // A new part for every iteration, so each read starts from nothing; its destruction falls
        // inside the measured time too.
        zeBonesMeshPart part;
        // The bones are counted only if the read succeeded. A single bone left without its frame
        // fails the run, so a quick but incomplete binding cannot pass.
        if (!zeBonesMeshFile::Read(bytes, part) || zeBonesMeshFile::UnboundBoneCount(part) != 0) {
            state.SkipWithError("the skeleton did not load");
            return;
        }
        benchmark::DoNotOptimize(part.bones.data());
    }
    state.SetItemsProcessed(state.iterations() * bones);
}
// With linear binding, the items per second stay about level between 5,000 and 20,000 bones.
BENCHMARK(ReadBoneMeshFile)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Loads a bone animation clip from a file and samples its keys at a given time. The constructor
 * runs the whole load: the file's bytes go through Parse into an Image, whose contents then move
 * into the members. Sampling is static and takes its track from the caller, usually one found by
 * bone name, and writes the pose into a BoneFrame. Write produces the layout that Parse reads, so
 * the two must change together.
 */
#include "engine/mesh/skinned/BonesAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FileManager.h"
#include "engine/mesh/skinned/DescBonesAnimation.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

// Far beyond any clip we ship; a longer file is not read at all.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t(64) << 20;

bool Fail(std::wstring* reason, std::wstring text) {
    if (reason) *reason = std::move(text);
    return false;
}

// A count below 1 is valid and leaves the array empty, which sampling later takes as "use the bind
// value". Each key takes 4 bytes of time plus valueBytes in the file, so valueBytes must match
// what readValue consumes: 12 for a vector, 16 for a quaternion.
template <typename Key, typename ReadValue>
bool ReadKeys(sys::os::BinaryReader& r, size_t valueBytes, std::vector<Key>& keys, ReadValue readValue) {
    std::int32_t count = 0;
    if (!r.ReadI32(count)) return false;
    if (count < 1) return true;
    return r.ReadArray(
        static_cast<std::uint64_t>(count), 4 + valueBytes, keys,
        [&](sys::os::BinaryReader& in, Key& key) { return in.ReadU32(key.time) && readValue(in, key.value); });
}

bool ReadVec3(sys::os::BinaryReader& r, sys::math::Vec3& v) {
    return r.ReadF32(v.x) && r.ReadF32(v.y) && r.ReadF32(v.z);
}
bool ReadQuat(sys::os::BinaryReader& r, sys::math::Quat& q) {
    return r.ReadF32(q.x) && r.ReadF32(q.y) && r.ReadF32(q.z) && r.ReadF32(q.w);
}

// Keys i and j around t in an array wrapped by its own period, and the fraction between them.
template <typename Key>
void FindKeys(const std::vector<Key>& keys, float time, size_t& i, size_t& j, float& f) {
    const float period = static_cast<float>(keys.back().time);
    // A zero period (every key at 0) holds the first key.
    const float t = period > 0.0f ? std::fmod(time, period) : 0.0f;
    const auto next = std::upper_bound(
        keys.begin(), keys.end(), t, [](float value, const Key& key) { return value < static_cast<float>(key.time); });
    // With sorted keys this happens only for a zero period, since otherwise t stays below the last
    // key's time.
    if (next == keys.end()) {
        i = j = 0;
    } else {
        j = static_cast<size_t>(next - keys.begin());
        // Before the first key both indices are 0, so that key is held instead of blending from
        // the last one.
        i = j == 0 ? 0 : j - 1;
    }
    const float t0 = static_cast<float>(keys[i].time);
    const float t1 = static_cast<float>(keys[j].time);
    // Equal times, as when i == j, would otherwise divide by zero.
    f = t1 == t0 ? 0.0f : (t - t0) / (t1 - t0);
}

sys::math::Vec3 SampleVector(const std::vector<BoneVectorKey>& keys, float time) {
    size_t i = 0, j = 0;
    float f = 0;
    FindKeys(keys, time, i, j, f);
    const sys::math::Vec3 a = keys[i].value, b = keys[j].value;
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

}  // namespace

zeBonesAnimation::zeBonesAnimation(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescBonesAnimation*>(descriptor);
    if (!record) {
        // Nothing to read without the record: an empty clip that animates nothing.
        ShowEngineError(L"BonesAnimation constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Path = record->m_FileName;
    // The result is not checked here: a clip whose file fails to load keeps its name and path but
    // has no tracks.
    ReadBoneAnimation();
}

zeBonesAnimation::~zeBonesAnimation() { Dispatch(ZE_EVENT_SHUTDOWN); }

// The pointer refers into m_Tracks, so it is good only until the tracks are replaced or the clip
// is destroyed.
const BoneTrack* zeBonesAnimation::FindTrack(const std::string& frameName) const {
    for (const BoneTrack& track : m_Tracks)
        if (track.boneName == frameName) return &track;
    return nullptr;
}

int zeBonesAnimation::ReadBoneAnimation() {
    const std::wstring failed = sys::os::FormatW(L"Bones Animation did not load: %s\n", m_Path);
    std::vector<std::uint8_t> data;
    if (File::zeFileManager::GetInstance()->ReadWholeFile(m_Path, kMaxFileBytes, data, {.failed = failed}) !=
        zeReadResult::Read)
        return 0;
    // Parsing into a local image keeps the members unchanged when the file is malformed.
    Image image;
    if (!Parse(data, image)) {
        ShowEngineError(failed);
        return 0;
    }
    m_HeaderValue = image.headerValue;
    m_Duration = image.duration;
    m_Tracks = std::move(image.tracks);
    return 1;
}

// Each key array wraps at its own last key, not at the clip's duration. At time 25, scale keys
// ending at 10 are sampled at 5 while rotation keys ending at 40 are sampled at 25.
void zeBonesAnimation::SampleBoneKeys(const BoneTrack& track, float time, BoneFrame& frame) {
    frame.scale = track.scaleKeys.empty() ? frame.bindScale : SampleVector(track.scaleKeys, time);
    frame.translation = track.positionKeys.empty() ? frame.bindTranslation : SampleVector(track.positionKeys, time);
    if (track.rotationKeys.empty()) {
        frame.rotation = frame.bindRotation;
    } else {
        size_t i = 0, j = 0;
        float f = 0;
        FindKeys(track.rotationKeys, time, i, j, f);
        sys::math::QuaternionSlerp(&frame.rotation, track.rotationKeys[i].value, track.rotationKeys[j].value, f);
    }
}

bool zeBonesAnimation::Parse(std::span<const std::uint8_t> bytes, Image& image, std::wstring* reason) {
    sys::os::BinaryReader r(bytes);
    // Filled privately and moved out only at the end, so a failure part way leaves the caller's
    // image as it was.
    Image read;
    if (!r.ReadI32(read.headerValue) || !r.ReadF32(read.duration)) return Fail(reason, L"the header is cut short");
    for (;;) {
        BoneTrack track;
        std::int32_t another = 0;
        // The flag sits before the keys in the record, so it is kept until they are read. At least
        // one record is required, and a header alone fails here.
        if (!r.ReadCharField(kNameBytes, track.boneName) || !r.ReadI32(another))
            return Fail(reason, L"a track record is cut short");
        if (!ReadKeys(r, 12, track.scaleKeys, ReadVec3) || !ReadKeys(r, 16, track.rotationKeys, ReadQuat) ||
            !ReadKeys(r, 12, track.positionKeys, ReadVec3))
            return Fail(reason, L"a track's keys run past the end of the file");
        read.tracks.push_back(std::move(track));
        if (another != 1) break;
    }
    // Bytes after the last track record are not part of the file and are left unread.
    image = std::move(read);
    return true;
}

std::vector<std::uint8_t> zeBonesAnimation::Write(const Image& image) {
    sys::os::BinaryWriter w;
    w.WriteI32(image.headerValue);
    w.WriteF32(image.duration);
    for (size_t t = 0; t < image.tracks.size(); ++t) {
        const BoneTrack& track = image.tracks[t];
        w.WriteCharField(track.boneName, kNameBytes);
        // Set on all but the last track: three tracks write 1, 1, 0.
        w.WriteI32(t + 1 < image.tracks.size() ? 1 : 0);
        w.WriteI32(static_cast<std::int32_t>(track.scaleKeys.size()));
        for (const BoneVectorKey& k : track.scaleKeys) {
            w.WriteU32(k.time);
            for (float f : {k.value.x, k.value.y, k.value.z}) w.WriteF32(f);
        }
        w.WriteI32(static_cast<std::int32_t>(track.rotationKeys.size()));
        for (const BoneRotationKey& k : track.rotationKeys) {
            w.WriteU32(k.time);
            for (float f : {k.value.x, k.value.y, k.value.z, k.value.w}) w.WriteF32(f);
        }
        w.WriteI32(static_cast<std::int32_t>(track.positionKeys.size()));
        for (const BoneVectorKey& k : track.positionKeys) {
            w.WriteU32(k.time);
            for (float f : {k.value.x, k.value.y, k.value.z}) w.WriteF32(f);
        }
    }
    return w.Take();
}

}  // namespace Zelta::Mesh

/*
 * Converts coaster settings to and from a fixed binary layout of colours, car meshes, track values
 * and path values, with a list image at the end of the full form. Both read methods go through
 * ReadValues and Write builds on WriteTrainBlock, so the field order exists once per direction and
 * the two must match. Car meshes are stored as indices into the caller's mesh list, so loading
 * needs that list in the order used for saving.
 */
#include "engine/project/CoasterSettings.h"

#include <algorithm>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta {

namespace {

// A null mesh and one that is not in the list both become -1, which MeshAt turns back into null.
std::int32_t MeshIndex(const MeshDesc* mesh, std::span<MeshDesc* const> meshes) {
    if (mesh == nullptr) return -1;
    const auto found = std::find(meshes.begin(), meshes.end(), mesh);
    return found == meshes.end() ? -1 : static_cast<std::int32_t>(found - meshes.begin());
}

// An index outside the list gives null instead of failing the read.
MeshDesc* MeshAt(std::int32_t index, std::span<MeshDesc* const> meshes) {
    if (index < 0 || static_cast<std::size_t>(index) >= meshes.size()) return nullptr;
    return meshes[static_cast<std::size_t>(index)];
}

bool ReadColour(sys::os::BinaryReader& reader, zeCoasterSettings::Colour& colour) {
    return reader.ReadBytes(colour.data(), colour.size());
}

}  // namespace

bool zeCoasterSettings::Read(sys::os::BinaryReader& reader, std::span<MeshDesc* const> meshes) {
    return ReadValues(reader, meshes, kListImageSize);
}

bool zeCoasterSettings::ReadTrainBlock(sys::os::BinaryReader& reader, std::span<MeshDesc* const> meshes) {
    // A list image size of 0 ends the read right after the path values.
    return ReadValues(reader, meshes, 0);
}

bool zeCoasterSettings::ReadValues(sys::os::BinaryReader& reader, std::span<MeshDesc* const> meshes,
                                   std::size_t listImageSize) {
    // The full size is checked before anything is consumed, so a block that is too short leaves
    // the reader where it was.
    if (reader.Remaining() < kTrainBlockSize + listImageSize) return false;
    zeCoasterSettings s;
    std::array<std::int32_t, 3> cars{};
    zePathSettings& p = s.m_PathSettings;
    bool ok = ReadColour(reader, s.m_RailColour) && ReadColour(reader, s.m_TieColour) &&
              ReadColour(reader, s.m_SupportColour);
    // Testing ok first stops reading after the first failure. The indices wait in cars until the
    // whole block has been read.
    for (std::int32_t& car : cars) ok = ok && reader.ReadI32(car);
    ok = ok && reader.ReadI32(s.m_TrackStyle) && reader.ReadI32(s.m_Car2Copies) && reader.ReadF32(s.m_HorizOffset) &&
         reader.ReadF32(s.m_VertOffset) && reader.ReadF32(s.m_SafetyRotation) && reader.ReadF32(s.m_Car1Separation) &&
         reader.ReadF32(s.m_Car2Separation) && reader.ReadF32(s.m_Car3Separation);
    ok = ok && reader.ReadI32(p.m_PartFlags) && reader.ReadF32(p.m_Width) && reader.ReadF32(p.m_WallHeight) &&
         reader.ReadF32(p.m_VergeWidth) && reader.ReadI32(p.m_SurfaceMaterial) && reader.ReadI32(p.m_WallMaterial) &&
         reader.ReadI32(p.m_WallTopMaterial) && reader.ReadI32(p.m_VergeMaterial) && reader.ReadI32(p.m_Value9) &&
         reader.ReadI32(p.m_WallStyle) && reader.Skip(listImageSize);
    // Nothing after this can fail, so the current path objects may now be moved into s. Moving
    // them earlier would lose them on a failed read.
    if (!ok) return false;
    s.m_Car1Mesh = MeshAt(cars[0], meshes);
    s.m_Car2Mesh = MeshAt(cars[1], meshes);
    s.m_Car3Mesh = MeshAt(cars[2], meshes);
    // The path objects are not part of the stored values.
    p.m_PathObjects = std::move(m_PathSettings.m_PathObjects);
    *this = std::move(s);
    return true;
}

void zeCoasterSettings::Write(sys::os::BinaryWriter& writer, std::span<MeshDesc* const> meshes) const {
    WriteTrainBlock(writer, meshes);
    // Zeros stand in for the list image, keeping the size that Read expects and skips.
    writer.WriteZeros(kListImageSize);
}

void zeCoasterSettings::WriteTrainBlock(sys::os::BinaryWriter& writer, std::span<MeshDesc* const> meshes) const {
    for (const Colour* colour : {&m_RailColour, &m_TieColour, &m_SupportColour}) {
        writer.WriteBytes(colour->data(), colour->size());
    }
    // The order of cars 1, 2, 3 matches cars[0] to cars[2] in ReadValues.
    for (const MeshDesc* car : {m_Car1Mesh, m_Car2Mesh, m_Car3Mesh}) writer.WriteI32(MeshIndex(car, meshes));
    writer.WriteI32(m_TrackStyle);
    writer.WriteI32(m_Car2Copies);
    writer.WriteF32(m_HorizOffset);
    writer.WriteF32(m_VertOffset);
    writer.WriteF32(m_SafetyRotation);
    writer.WriteF32(m_Car1Separation);
    writer.WriteF32(m_Car2Separation);
    writer.WriteF32(m_Car3Separation);
    // Only the plain values are written; m_PathObjects is left out, and reading keeps those the
    // object already has.
    const zePathSettings& p = m_PathSettings;
    writer.WriteI32(p.m_PartFlags);
    writer.WriteF32(p.m_Width);
    writer.WriteF32(p.m_WallHeight);
    writer.WriteF32(p.m_VergeWidth);
    writer.WriteI32(p.m_SurfaceMaterial);
    writer.WriteI32(p.m_WallMaterial);
    writer.WriteI32(p.m_WallTopMaterial);
    writer.WriteI32(p.m_VergeMaterial);
    writer.WriteI32(p.m_Value9);
    writer.WriteI32(p.m_WallStyle);
}

}  // namespace Zelta

#include "engine/spline/SplineStep.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta::Spline {

namespace sm = sys::math;

void zeSplineStep::ComputeMatrix(const Vec3& target) { sm::MatrixLookAtInverseLH(&matrix, position, target, up); }

namespace {

bool ReadVec3(sys::os::BinaryReader& reader, Vec3& v) {
    return reader.ReadF32(v.x) && reader.ReadF32(v.y) && reader.ReadF32(v.z);
}

void WriteVec3(sys::os::BinaryWriter& writer, const Vec3& v) {
    writer.WriteF32(v.x);
    writer.WriteF32(v.y);
    writer.WriteF32(v.z);
}

}  // namespace

bool ReadSplineStep(sys::os::BinaryReader& reader, zeSplineStep& step) {
    if (reader.Remaining() < kSplineStepRecordSize) return false;
    zeSplineStep read;
    std::uint32_t typeWord = 0;
    bool ok = reader.ReadU32(typeWord) && ReadVec3(reader, read.position) && ReadVec3(reader, read.forward) &&
              ReadVec3(reader, read.right) && ReadVec3(reader, read.up) && reader.ReadF32(read.distance);
    for (int row = 0; row < 4 && ok; ++row)
        for (int column = 0; column < 4 && ok; ++column) ok = reader.ReadF32(read.matrix[row][column]);
    if (!ok) return false;
    step = read;
    return true;
}

void WriteSplineStep(sys::os::BinaryWriter& writer, const zeSplineStep& step) {
    writer.WriteU32(kSplineStepTypeWord);
    WriteVec3(writer, step.position);
    WriteVec3(writer, step.forward);
    WriteVec3(writer, step.right);
    WriteVec3(writer, step.up);
    writer.WriteF32(step.distance);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) writer.WriteF32(step.matrix[row][column]);
}

}  // namespace Zelta::Spline

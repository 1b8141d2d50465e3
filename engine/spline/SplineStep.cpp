/*
 * Converts a step to and from its fixed-size stored record and computes its matrix. Reader and
 * writer go through the fields in the same order, so a change to one must be made in the other and
 * in zeSplineStepRecord.
 */
#include "engine/spline/SplineStep.h"

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace Zelta::Spline {

namespace sm = sys::math;

void zeSplineStep::ComputeMatrix(const Vec3& target) { sm::MatrixLookAtInverseLH(&matrix, position, target, up); }

namespace {

// x and y are read in statements of their own because C++ does not fix the order in which
// constructor arguments are evaluated; three reads inside the call could swap components.
Vec3 GetVec3(sys::os::SpanReader& r) {
    const float x = r.F32();
    const float y = r.F32();
    return Vec3(x, y, r.F32());
}

void PutVec3(sys::os::SpanWriter& w, const Vec3& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

}  // namespace

bool ReadSplineStep(sys::os::BinaryReader& reader, zeSplineStep& step) {
    if (reader.Remaining() < kSplineStepRecordSize) return false;
    sys::os::SpanReader record;
    if (!reader.ReadRecord(kSplineStepRecordSize, record)) return false;
    record.Skip(4);  // the type word, which readers ignore
    step.position = GetVec3(record);
    step.forward = GetVec3(record);
    step.right = GetVec3(record);
    step.up = GetVec3(record);
    step.distance = record.F32();
    // Row by row: the 16 floats take 64 bytes after the 4 + 48 + 4 before them, 120 in all.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) step.matrix[row][column] = record.F32();
    return true;
}

void WriteSplineStep(sys::os::BinaryWriter& writer, const zeSplineStep& step) {
    sys::os::SpanWriter record = writer.WriteRecord(kSplineStepRecordSize);
    record.U32(kSplineStepTypeWord);
    PutVec3(record, step.position);
    PutVec3(record, step.forward);
    PutVec3(record, step.right);
    PutVec3(record, step.up);
    record.F32(step.distance);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) record.F32(step.matrix[row][column]);
}

}  // namespace Zelta::Spline

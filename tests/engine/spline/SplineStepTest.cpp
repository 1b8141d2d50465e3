// The spline step: its frame matrix and its 120-byte stored form.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/spline/SplineStep.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "tests/engine/spline/SplineFixture.h"

namespace Zelta::testing {
namespace {

// Pins down how a spline step is filled, stored and read back. One sample step, its matrix
// computed after its vectors are set, feeds the tests: it is checked against its frame matrix,
// written twice and read back, then written once and cut short.
zeSplineStep SampleStep() {
    zeSplineStep s;
    s.position = {1.5f, -2.25f, 3.0f};
    s.forward = {0.6f, 0.0f, 0.8f};
    s.up = {0.0f, 1.0f, 0.0f};
    s.right = {0.8f, 0.0f, -0.6f};
    s.distance = 12.375f;
    s.ComputeMatrix();
    return s;
}

TEST(SplineStepTest, NewStepIsZeroAndMatrixHoldsTheFrameRows) {
    const zeSplineStep fresh;
    EXPECT_EQ(fresh.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(fresh.forward, (Vec3{0, 0, 0}));
    EXPECT_EQ(fresh.right, (Vec3{0, 0, 0}));
    EXPECT_EQ(fresh.up, (Vec3{0, 0, 0}));
    EXPECT_EQ(fresh.distance, 0.0f);
    ExpectFrameMatrix(SampleStep());
}

TEST(SplineStepTest, StoredRecordIsFieldByFieldAndRoundTripsBitForBit) {
    const zeSplineStep s = SampleStep();
    sys::os::BinaryWriter writer;
    WriteSplineStep(writer, s);
    WriteSplineStep(writer, s);
    const auto& bytes = writer.Bytes();
    // Two records of 120 bytes: a 4-byte type word, four 12-byte vectors, the distance at 4 + 48 =
    // 52, and sixteen matrix floats from 56 to 120.
    ASSERT_EQ(bytes.size(), 240u);
    std::uint32_t type = 0;
    float distance = 0, m43 = 0;
    std::memcpy(&type, bytes.data(), 4);
    std::memcpy(&distance, bytes.data() + 52, 4);
    // Float 14 of a row-major 4 x 4 matrix is row 3, column 2.
    std::memcpy(&m43, bytes.data() + 56 + 14 * 4, 4);
    EXPECT_EQ(type, 0x008BA4D8u);
    EXPECT_EQ(distance, 12.375f);
    EXPECT_EQ(m43, s.matrix[3][2]);

    // The type word has no effect on the reader.
    std::vector<std::uint8_t> edited(bytes.begin(), bytes.end());
    // Byte 120 opens the second record's type word.
    edited[120] = 0xFF;
    sys::os::BinaryReader reader(edited.data(), edited.size());
    for (int i = 0; i < 2; ++i) {
        zeSplineStep back;
        ASSERT_TRUE(ReadSplineStep(reader, back));
        // Compares bits, not values, and relies on the four vectors lying back to back from
        // `position`.
        EXPECT_EQ(std::memcmp(&back.position, &s.position, sizeof(Vec3) * 4), 0);
        EXPECT_EQ(back.distance, s.distance);
        EXPECT_EQ(back.matrix, s.matrix);
    }
    EXPECT_TRUE(reader.AtEnd());
}

TEST(SplineStepTest, ShortRecordFailsAndLeavesTheStep) {
    sys::os::BinaryWriter writer;
    WriteSplineStep(writer, SampleStep());
    // One byte short, so just the last matrix float is incomplete; even then no earlier field may
    // reach the step.
    const std::vector<std::uint8_t> bytes(writer.Bytes().begin(), writer.Bytes().end() - 1);
    sys::os::BinaryReader reader(bytes.data(), bytes.size());
    zeSplineStep untouched;
    untouched.distance = 7.0f;
    EXPECT_FALSE(ReadSplineStep(reader, untouched));
    EXPECT_EQ(untouched.distance, 7.0f);
    EXPECT_EQ(untouched.position, (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace Zelta::testing

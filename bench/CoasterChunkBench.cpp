// The coaster data chunk of a large park: 10 coasters of 200 pieces (20 of them with stored steps)
// and 200 supports each. Encoding and the checked decoding run beside a floor that reads the same
// fields from a flat array without any checks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/CoasterChunk.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"

namespace {

CoasterChunk::Chunk LargePark() {
    CoasterChunk::Chunk chunk;
    chunk.meshNames = {L"car front", L"car back", L"lamp"};
    for (int c = 0; c < 10; ++c) {
        CoasterChunk::Coaster& coaster = chunk.coasters.emplace_back();
        coaster.cars = {0, 1, -1};
        coaster.settings.m_TrackStyle = 1;
        for (int p = 0; p < 200; ++p) {
            CoasterChunk::Piece& piece = coaster.pieces.emplace_back();
            piece.segment.start.position = Zelta::Vec3(0, 20, static_cast<float>(p) * 30.0f);
            piece.segment.end.position = Zelta::Vec3(0, 20, static_cast<float>(p + 1) * 30.0f);
            if (p % 10 == 9) {
                piece.segment.kind = CoasterChunk::kStepsKind;
                piece.segment.steps.resize(CoasterChunk::kStoredSteps);
            }
        }
        for (int s = 0; s < 200; ++s) {
            CoasterChunk::Support& support = coaster.tail.supports.emplace_back();
            support.followerSegment = s;
            support.groups.assign(1, std::vector<CoasterChunk::Cylinder>(6));
        }
    }
    return chunk;
}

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
        std::vector<std::uint32_t> words(bytes.size() / 4);
        const std::uint8_t* p = bytes.data();
        for (std::size_t i = 0; i < words.size(); ++i, p += 4) std::memcpy(&words[i], p, 4);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeFloor);

void BM_EncodeFloor(benchmark::State& state) {
    const auto& bytes = Bytes();
    std::vector<std::uint32_t> words(bytes.size() / 4);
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

}  // namespace

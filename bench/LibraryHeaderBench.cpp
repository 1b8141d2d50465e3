// Reading the headers of a library folder's 200 item files (1 MB each, 16 KB previews), beside
// reading just each file's first 4 + 2,568 + N bytes raw: the pane reads the header and the
// preview and nothing more (parks are large), so the two should stay within 2x of each other.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/project/LibraryFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 1 << 20;
constexpr std::int32_t kPreviewBytes = 16 << 10;
constexpr std::size_t kPrefix = 4 + Zelta::kLibraryHeaderFixedSize;

// The folder, written once per run and removed at exit: version, name, description, preview
// type and length, the preview, then content up to 1 MB (sparse).
struct Folder {
    Folder() {
        root = fs::temp_directory_path() / ("zelta-bench-library-" + std::to_string(::getpid()));
        fs::create_directories(root);
        for (int i = 0; i < kFiles; ++i) {
            std::vector<char> head(kPrefix + kPreviewBytes, 0);
            head[4] = 'N';
            const std::int32_t type = 2;
            std::memcpy(head.data() + 4 + 2560, &type, 4);
            std::memcpy(head.data() + 4 + 2564, &kPreviewBytes, 4);
            for (std::size_t b = kPrefix; b < head.size(); ++b) head[b] = static_cast<char>(b * 7 + i);
            const fs::path path = root / ("item" + std::to_string(i) + ".cvnscn");
            std::ofstream out(path, std::ios::binary);
            out.write(head.data(), static_cast<std::streamsize>(head.size()));
            out.seekp(static_cast<std::streamoff>(kFileBytes - 1));
            out.put('\0');
            paths.push_back(path);
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    std::vector<fs::path> paths;
};

const std::vector<fs::path>& Files() {
    static const Folder folder;
    return folder.paths;
}

void BM_ReadLibraryHeaders(benchmark::State& state) {
    const auto& files = Files();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& path : files) {
            Zelta::LibraryHeader header;
            Zelta::ReadLibraryHeader(path, header);
            bytes += header.image.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadLibraryHeaders)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes read in two plain reads per file.
void BM_ReadHeaderBytesRaw(benchmark::State& state) {
    const auto& files = Files();
    std::vector<char> buffer(kPrefix + kPreviewBytes);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& path : files) {
            std::ifstream in(path, std::ios::binary);
            in.read(buffer.data(), kPrefix);
            std::int32_t length = 0;
            std::memcpy(&length, buffer.data() + 4 + 2564, 4);
            in.read(buffer.data() + kPrefix, length);
            bytes += static_cast<std::size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadHeaderBytesRaw)->Unit(benchmark::kMillisecond);

}  // namespace

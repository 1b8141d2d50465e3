// Loading what scenes are made of: a 1024x1024 DDS and PNG and a 10,000-triangle ".x" (text and
// binary), each beside a plain read() of the same file, the floor any loader pays; for the DDS
// also the read into fresh memory, which is what its load is made of.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sys/gfx/ImageIO.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/FileIO.h"

using namespace sys::gfx;

namespace {

// The input files, made once per run in a temporary folder.
class Inputs {
public:
    // The function-local static builds the files on the first call and removes them at normal
    // program exit. The benchmarks call this while evaluating an argument, before their timed loop
    // starts, so file creation stays out of the figures.
    static const Inputs& Get() {
        static const Inputs inputs;
        return inputs;
    }
    std::filesystem::path dds, png, xText, xBinary;

private:
    Inputs() {
        // The process id keeps two runs at the same time from writing into, or deleting, each
        // other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("zelta-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        Image image;
        image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, 1024, 1024, 1, 1);
        std::uint32_t seed = 12345;
        auto& data = image.Level(0, 0).data;
        for (std::size_t i = 0; i < data.size(); i += 4) {
            seed = seed * 1103515245u + 12345u;  // mild noise over a gradient: a photo-like PNG
            // Turns the byte offset into a pixel position, four bytes per pixel: i = 4100 is pixel
            // 1025, so x = 1 and y = 1.
            const std::size_t x = (i / 4) % 1024, y = (i / 4) / 1024;
            // The sum may pass 255 and wraps in the byte cast: x = 1023 with noise 7 gives 262,
            // stored as 6.
            data[i] = std::uint8_t(x / 4 + ((seed >> 16) & 7));
            data[i + 1] = std::uint8_t(y / 4 + ((seed >> 20) & 7));
            data[i + 2] = std::uint8_t((x + y) / 8);
            // The fourth byte of a little-endian A8R8G8B8 pixel is alpha, so the image is opaque.
            data[i + 3] = 255;
        }
        dds = dir_ / "bench.dds";
        png = dir_ / "bench.png";
        ImageIO::SaveFile(dds, image, ImageFileFormat::Dds);
        ImageIO::SaveFile(png, image, ImageFileFormat::Png);

        // A 50 x 100 grid of quads: 5,151 shared vertices, 10,000 triangles.
        const int nx = 50, ny = 100;
        std::string text = "xof 0303txt 0032\nMesh Grid {\n" + std::to_string((nx + 1) * (ny + 1)) + ";\n";
        std::vector<float> positions, uvs;
        // Both loops include their upper bound, since 50 quads in a row need 51 points. Vertex (x,
        // y) therefore has the index y * 51 + x, which the face loop relies on.
        for (int y = 0; y <= ny; ++y)
            for (int x = 0; x <= nx; ++x) {
                positions.insert(positions.end(), {float(x), float(y) * 0.5f, float((x * y) % 7) * 0.1f});
                uvs.insert(uvs.end(), {float(x) / nx, float(y) / ny});
            }
        // The list starts with the triangle count, followed by four numbers per triangle: a 3 and
        // its corners. The binary file writes the list as it stands; the text file steps over the
        // first entry.
        std::vector<std::uint32_t> faces{std::uint32_t(2 * nx * ny)};
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                // Corners of one quad: x = 0, y = 1 gives a = 51, b = 52, c = 102, d = 103, so the
                // triangles are 51, 102, 52 and 52, 102, 103. They share the edge b-c and wind the
                // same way.
                const std::uint32_t a = y * (nx + 1) + x, b = a + 1, c = a + nx + 1, d = c + 1;
                faces.insert(faces.end(), {3, a, c, b, 3, b, c, d});
            }
        // Large enough for the rows below, whose values stay small; snprintf would cut a longer
        // row short.
        char buf[96];
        for (std::size_t v = 0; v < positions.size() / 3; ++v) {
            std::snprintf(buf, sizeof buf, "%f;%f;%f;%s\n", positions[3 * v], positions[3 * v + 1],
                          positions[3 * v + 2], v + 3 == positions.size() ? ";" : ",");
            text += buf;
        }
        text += std::to_string(2 * nx * ny) + ";\n";
        for (std::size_t f = 0; f < std::size_t(2 * nx * ny); ++f) {
            // The leading 1 skips the total and the next 1 skips the triangle's own 3: f = 2 reads
            // entries 10, 11 and 12.
            std::snprintf(buf, sizeof buf, "3;%u,%u,%u;%s\n", faces[1 + 4 * f + 1], faces[1 + 4 * f + 2],
                          faces[1 + 4 * f + 3], f + 1 == std::size_t(2 * nx * ny) ? ";" : ",");
            text += buf;
        }
        text += "MeshTextureCoords {\n" + std::to_string(uvs.size() / 2) + ";\n";
        for (std::size_t v = 0; v < uvs.size() / 2; ++v) {
            // The last pair gets a second semicolon, which closes the list; the others end in a
            // comma.
            std::snprintf(buf, sizeof buf, "%f;%f;%s\n", uvs[2 * v], uvs[2 * v + 1],
                          2 * v + 2 == uvs.size() ? ";" : ",");
            text += buf;
        }
        text += "}\n}\n";
        xText = dir_ / "grid.x";
        sys::os::SaveFileAtomic(xText, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});

        sys::os::BinaryWriter w;
        // The length is given as 16 so that the literal's terminating zero is not written.
        w.WriteBytes("xof 0303bin 0032", 16);
        // From here each item starts with a 16-bit code: 1 before a length and a name, 6 before a
        // counted list of integers, 7 before a counted list of floats. The codes 10 and 11 enclose
        // the body.
        w.WriteU16(1);
        w.WriteU32(4);
        w.WriteBytes("Mesh", 4);
        w.WriteU16(10);
        w.WriteU16(6);
        // A list of one integer, holding the vertex count of 5,151.
        w.WriteU32(1);
        w.WriteU32(std::uint32_t(positions.size() / 3));
        w.WriteU16(7);
        // Counts floats and not vertices: 3 * 5,151 = 15,453.
        w.WriteU32(std::uint32_t(positions.size()));
        for (float f : positions) w.WriteF32(f);
        w.WriteU16(6);
        // The size includes the leading triangle count: 1 + 4 * 10,000 = 40,001. Texture
        // coordinates are left out of the binary mesh, so it holds less data than the text one.
        w.WriteU32(std::uint32_t(faces.size()));
        for (std::uint32_t i : faces) w.WriteU32(i);
        w.WriteU16(11);
        xBinary = dir_ / "grid_bin.x";
        sys::os::SaveFileAtomic(xBinary, w.Bytes());
    }
    ~Inputs() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

// The floor: open, read() the whole file into a buffer, close.
void ReadFile(benchmark::State& state, const std::filesystem::path& path) {
    // Allocated and zero-filled before timing, so its pages are already mapped when the loop reads
    // into them.
    std::vector<char> buffer(std::filesystem::file_size(path));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t done = 0;
        while (done < buffer.size()) {
            // read() may return fewer bytes than asked for, so the loop continues from where it
            // stopped. Zero (end of file) or a negative result (error) ends it.
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()));
}

// The same read into a buffer allocated for each load, as any loader's must be: fresh memory
// pays its page faults, which dominate on some virtual machines.
void ReadFileFresh(benchmark::State& state, const std::filesystem::path& path) {
    const std::size_t size = std::filesystem::file_size(path);
    for (auto _ : state) {
        // Declared inside the loop so that the allocation and the release are part of each timed
        // pass.
        std::vector<std::uint8_t> bytes;
        sys::os::ReadWholeFile(path, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}

void LoadImage(benchmark::State& state, const std::filesystem::path& path) {
    // Throughput is based on the size on disk. For the PNG that means compressed bytes, so its
    // rate is comparable with its own read floor and not with the DDS rate.
    const auto bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        Image image;
        if (!ImageIO::LoadFile(path, image)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.levels.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// Measures parsing into a fresh MeshData on each pass, with the rate again taken from the file
// size.
void LoadMesh(benchmark::State& state, const std::filesystem::path& path) {
    const auto bytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        MeshData mesh;
        if (!XMeshImport::LoadMeshFile(path, mesh)) state.SkipWithError("load failed");
        // Catches a load that reports success but drops or adds faces, which would make the timing
        // meaningless.
        if (mesh.FaceCount() != 10000) state.SkipWithError("wrong triangle count");
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_DdsReadFloor(benchmark::State& state) { ReadFile(state, Inputs::Get().dds); }
void BM_DdsReadFresh(benchmark::State& state) { ReadFileFresh(state, Inputs::Get().dds); }
void BM_DdsLoad(benchmark::State& state) { LoadImage(state, Inputs::Get().dds); }
void BM_PngReadFloor(benchmark::State& state) { ReadFile(state, Inputs::Get().png); }
void BM_PngLoad(benchmark::State& state) { LoadImage(state, Inputs::Get().png); }
void BM_XTextReadFloor(benchmark::State& state) { ReadFile(state, Inputs::Get().xText); }
void BM_XTextLoad(benchmark::State& state) { LoadMesh(state, Inputs::Get().xText); }
void BM_XBinaryReadFloor(benchmark::State& state) { ReadFile(state, Inputs::Get().xBinary); }
void BM_XBinaryLoad(benchmark::State& state) { LoadMesh(state, Inputs::Get().xBinary); }

BENCHMARK(BM_DdsReadFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DdsReadFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DdsLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngReadFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XTextReadFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XTextLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XBinaryReadFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XBinaryLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

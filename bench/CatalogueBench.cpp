// Reading a catalogue folder of 200 station files, beside parsing the same files' bytes with
// TinyXML alone in the same run: the reader's scan, load and record building over plain parsing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "game/placement/CatalogueReader.h"
#include "game/placement/Station.h"
#include "sys/os/FileIO.h"
#include "sys/os/StartFolder.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;

// A temporary start folder holding Stations\ with kFiles station files, made once.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("zelta_catalogue_bench_" + std::to_string(::getpid()));
        fs::create_directories(made / "Stations");
        for (int i = 0; i < kFiles; ++i) {
            const std::string n = std::to_string(i);
            std::ofstream(made / "Stations" / ("Station" + n + ".xml"))
                << "<?xml version=\"1.0\"?>\n<Station>\n  <Description name=\"Station " << n
                << "\" thumbnail=\"Thumbnails\\Stations\\" << n << ".tga\"/>\n  <MeshList>\n"
                << "    <Mesh name=\"Platform " << n << "\">\n      <Part filename=\"Models\\Stations\\Platform.stm\"/>\n"
                << "      <Render><Texture filename=\"Textures\\Stations\\Platform.tga\"/></Render>\n"
                << "      <Child name=\"Roof " << n << "\" positionY=\"6\" scaleX=\"1.5\"/>\n    </Mesh>\n"
                << "    <Mesh name=\"Roof " << n << "\">\n      <Part filename=\"Models\\Stations\\Roof.stm\"/>\n"
                << "      <Render><Texture filename=\"Textures\\Stations\\Roof.tga\"/></Render>\n    </Mesh>\n"
                << "  </MeshList>\n</Station>\n";
        }
        sys::os::SetStartFolder(made);
        return made;
    }();
    // The folder goes when the program ends.
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } remover;
    return folder;
}

void BM_StationCatalogueFolder(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        std::vector<zeGame::zeStation*> list;
        benchmark::DoNotOptimize(zeCatalogue::ReadCatalogueInto(L".\\Stations", list, &zeCatalogue::ReadStation));
        if (list.size() != kFiles) state.SkipWithError("not every station was read");
        for (zeGame::zeStation* station : list) delete station;
    }
}
BENCHMARK(BM_StationCatalogueFolder)->Unit(benchmark::kMillisecond);

// Baseline: list the folder, read each file's bytes and parse them with TinyXML.
void BM_TinyXmlParseBaseline(benchmark::State& state) {
    const fs::path stations = Folder() / "Stations";
    for (auto _ : state) {
        int parsed = 0;
        std::vector<std::uint8_t> bytes;
        for (const auto& entry : fs::directory_iterator(stations)) {
            if (!sys::os::ReadWholeFile(entry.path(), bytes)) continue;
            std::string text(bytes.begin(), bytes.end());
            TiXmlDocument document;
            document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
            parsed += document.FirstChildElement() != nullptr;
        }
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_TinyXmlParseBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

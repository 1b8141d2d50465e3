// What reading a model in a child process costs: Assimp's read and our conversion in this process
// beside the same read through the reader process (fork, the model encoded, piped back and
// decoded), on a one-triangle and a 2,000-triangle Collada model; and the bare round trip of a
// child that returns nothing, the floor the reader process adds to every import.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "sys/gfx/XMeshImport.h"
#include "sys/os/ChildProcess.h"

using namespace sys::gfx;

namespace {

// CPU seconds of the reaped children so far: the reader process's work, which the benchmark's own
// CPU time does not hold.
double ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void CountChildCpu(benchmark::State& state, double start) {
    state.counters["child_cpu_us"] = benchmark::Counter(1e6 * (ChildrenCpu() - start) / double(state.iterations()));
}

// One textured mesh of `triangles` separate triangles under a named node.
std::string Collada(int triangles) {
    std::string positions, uvs, corners;
    for (int t = 0; t < triangles; ++t) {
        const std::string x = std::to_string(t % 50), y = std::to_string(t / 50);
        positions += x + " " + y + " 0 " + x + ".5 " + y + " 0 " + x + " " + y + ".5 0 ";
        uvs += "0 0 1 0 0 1 ";
        for (int k = 0; k < 3; ++k) corners += std::to_string(t * 3 + k) + " ";
    }
    const std::string n = std::to_string(triangles * 3);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset><unit "
           "name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset><library_effects><effect id=\"fx\">"
           "<profile_COMMON><technique sid=\"common\"><phong><diffuse><color>0.8 0.8 0.8 1</color></diffuse>"
           "</phong></technique></profile_COMMON></effect></library_effects><library_materials><material "
           "id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials><library_geometries>"
           "<geometry id=\"geo\"><mesh><source id=\"pos\"><float_array id=\"posa\" count=\"" +
           std::to_string(triangles * 9) + "\">" + positions +
           "</float_array><technique_common><accessor source=\"#posa\" count=\"" + n +
           "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param "
           "name=\"Z\" type=\"float\"/></accessor></technique_common></source><source id=\"uv\"><float_array "
           "id=\"uva\" count=\"" +
           std::to_string(triangles * 6) + "\">" + uvs +
           "</float_array><technique_common><accessor source=\"#uva\" count=\"" + n +
           "\" stride=\"2\"><param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/></accessor>"
           "</technique_common></source><vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/>"
           "</vertices><triangles material=\"m0\" count=\"" +
           std::to_string(triangles) +
           "\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><input semantic=\"TEXCOORD\" "
           "source=\"#uv\" offset=\"0\" set=\"0\"/><p>" +
           corners +
           "</p></triangles></mesh></geometry></library_geometries><library_visual_scenes><visual_scene "
           "id=\"scene\"><node id=\"ID3\" name=\"Car_F0_C2_\"><matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
           "<instance_geometry url=\"#geo\"><bind_material><technique_common><instance_material symbol=\"m0\" "
           "target=\"#mat\"><bind_vertex_input semantic=\"UV\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>"
           "</instance_material></technique_common></bind_material></instance_geometry></node></visual_scene>"
           "</library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>";
}

template <bool kInChild>
void BM_ModelRead(benchmark::State& state) {
    const std::string doc = Collada(static_cast<int>(state.range(0)));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size());
    const double childCpu = ChildrenCpu();
    for (auto _ : state) {
        SkinnedModel model;
        std::wstring error;
        const bool ok = kInChild ? XMeshImport::LoadModel(bytes, L".dae", model, &error)
                                 : XMeshImport::ReadModelInProcess(bytes, L".dae", model, &error);
        if (!ok || model.meshes.empty()) state.SkipWithError("the model did not load");
        benchmark::DoNotOptimize(model);
    }
    CountChildCpu(state, childCpu);
}

void BM_EmptyChild(benchmark::State& state) {
    const double childCpu = ChildrenCpu();
    for (auto _ : state) {
        const sys::os::ChildResult result = sys::os::RunInChild([] { return std::vector<std::uint8_t>{}; }, L"child");
        if (!result.ok) state.SkipWithError("the child failed");
    }
    CountChildCpu(state, childCpu);
}

}  // namespace

// Real time: the child's work is not this process's CPU time.
BENCHMARK(BM_ModelRead<false>)
    ->Name("BM_ModelReadInProcess")
    ->Arg(1)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ModelRead<true>)
    ->Name("BM_ModelReadInChild")
    ->Arg(1)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_EmptyChild)->Unit(benchmark::kMicrosecond)->UseRealTime();

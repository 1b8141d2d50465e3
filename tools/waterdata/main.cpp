// zewaterdata FILE
// Writes the Fresnel image the program compiles in as its built-in "Textures" resource.
#include <fstream>
#include <iostream>

#include "WaterData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zewaterdata FILE\n";
        return 2;
    }
    const auto bytes = zelta::tools::MakeFresnelDds();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}

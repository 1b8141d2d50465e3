#pragma once
// The terrain's mesh data as grass placement reads it: the height grid's size and the painted
// colour and mask maps (four floats per texel, row-major). Each read returns 1, or 0 when the
// terrain has no such data.
namespace Zelta {

class zeITerrainMeshData {
public:
    virtual ~zeITerrainMeshData() = default;
    // Grid points across and along.
    virtual int GetGridSize(float size[2]) = 0;
    virtual int GetColourMapSize(float size[2]) = 0;
    virtual int GetColourMap(const float** texels) = 0;
    virtual int GetMaskMapSize(float size[2]) = 0;
    virtual int GetMaskMap(const float** texels) = 0;
};

}  // namespace Zelta

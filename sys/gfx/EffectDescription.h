#pragma once
// What an effect file describes (see EffectParser.h for the text format): named parameters bound
// to constant registers or samplers, and named techniques whose passes name GLSL programs and
// set render and sampler states.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys::gfx {

enum class EffectParamType { Float, Int, Bool, Texture };

struct EffectBinding {
    enum class Stage { Vertex, Pixel, Sampler };
    Stage stage = Stage::Vertex;
    char file = 'c';  // 'c' float4 registers, 'i' int4 registers, 'b' bool registers; 's' for samplers
    std::uint32_t index = 0;
};

struct EffectParameter {
    std::string name;
    EffectParamType type = EffectParamType::Float;
    std::uint32_t rows = 1;  // matrices: rows x columns; vectors 1 x n
    std::uint32_t columns = 1;
    std::uint32_t elements = 0;  // array length; 0 when not an array
    std::vector<EffectBinding> bindings;
    std::vector<float> initial;  // rows * columns * max(1, elements) values when given, else empty

    std::uint32_t Count() const { return elements == 0 ? 1 : elements; }
    std::uint32_t ValueCount() const { return rows * columns * Count(); }
    // Registers the parameter occupies in a register file: one per row of each element.
    std::uint32_t RegisterCount() const { return rows * Count(); }
};

struct EffectStateValue {
    std::uint32_t state = 0;  // render state or sampler state number
    std::uint32_t value = 0;  // floats are stored as their bits
};

struct EffectSamplerState {
    std::uint32_t sampler = 0;
    EffectStateValue state;
};

struct EffectPass {
    std::string name;
    bool setsVertexShader = false, setsPixelShader = false;
    std::string vertexShader, pixelShader;  // program names; empty with the flag set means none
    std::vector<EffectStateValue> renderStates;
    std::vector<EffectSamplerState> samplerStates;
    struct TextureStage {
        std::uint32_t sampler = 0;
        std::uint32_t parameter = 0;  // index of a texture parameter
    };
    std::vector<TextureStage> textures;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectPass> passes;
};

struct EffectDescription {
    std::vector<EffectParameter> parameters;
    std::vector<EffectTechnique> techniques;

    int FindParameter(std::string_view name) const {
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }
    int FindTechnique(std::string_view name) const {
        for (std::size_t i = 0; i < techniques.size(); ++i)
            if (techniques[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace sys::gfx

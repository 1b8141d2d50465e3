/*
 * Checks the parser for effect text. One long text goes through the declarations and pass
 * assignments and is compared with the resulting description, in which parameters, techniques and
 * passes are lists and names are looked up to give an index. A table of short faulty texts then
 * checks that parsing fails and that the message says what is wrong, in some cases with the line.
 */
#include <gtest/gtest.h>

#include <bit>

#include "sys/gfx/EffectParser.h"
#include "sys/gfx/Types.h"

using namespace sys::gfx;

TEST(EffectParser, ReadsParametersAndTechniques) {
    const char* text = R"(// test effect
float4x4 WorldViewProj : vs(c0);
float4   Offsets[16] : ps(c0);
float    Exposure : vs(c20), ps(c16) = 0.5;   /* two bindings */
float3   Tint : ps(c17) = { 1, 0.5, -0.25 };
int      Count : ps(i0) = 3;
bool     UseBloom : ps(b1) = true;
float2x3 Small : vs(c30);
texture  Scene : sampler(0);
texture  Bloom : sampler(2);

technique First {
    pass P0 {
        VertexShader = "HDR\\Quad.vert";
        PixelShader = "HDR\\DownScale.frag";
        ZEnable = false;
        CullMode = None;
        SrcBlend = srcalpha;
        AlphaRef = 0x80;
        FogStart = 2.5;
        Sampler[0].MinFilter = Point;
        Sampler[3].AddressU = Clamp;
        Texture[1] = Bloom;
    }
    pass P1 { PixelShader = null; }
}
technique Second { pass Only { VertexShader = "a"; } }
)";
    EffectDescription e;
    std::wstring error;
    ASSERT_TRUE(EffectParser::Parse(text, e, &error)) << std::string(error.begin(), error.end());
    ASSERT_EQ(e.parameters.size(), 9u);
    // FindParameter gives -1 for an unknown name, so the lookups used as an index rely on the name
    // being declared in the text.
    const EffectParameter& wvp = e.parameters[e.FindParameter("WorldViewProj")];
    EXPECT_EQ(wvp.rows, 4u);
    EXPECT_EQ(wvp.columns, 4u);
    // A float4x4 takes one register for each of its four rows, and the float4 array below one for
    // each of its 16 elements.
    EXPECT_EQ(wvp.RegisterCount(), 4u);
    const EffectParameter& offsets = e.parameters[e.FindParameter("Offsets")];
    EXPECT_EQ(offsets.elements, 16u);
    EXPECT_EQ(offsets.RegisterCount(), 16u);
    const EffectParameter& exposure = e.parameters[e.FindParameter("Exposure")];
    // Bindings keep the order in which they are written, so index 1 is the pixel shader one. The
    // value after the list belongs to the parameter and not to a single binding.
    ASSERT_EQ(exposure.bindings.size(), 2u);
    EXPECT_EQ(exposure.bindings[1].stage, EffectBinding::Stage::Pixel);
    EXPECT_EQ(exposure.bindings[1].index, 16u);
    EXPECT_EQ(exposure.initial, std::vector<float>{0.5f});
    EXPECT_EQ(e.parameters[e.FindParameter("Tint")].initial, (std::vector<float>{1, 0.5f, -0.25f}));
    EXPECT_EQ(e.parameters[e.FindParameter("Count")].bindings[0].file, 'i');
    // Initial values are held as floats whatever the declared type, so true becomes 1.
    EXPECT_EQ(e.parameters[e.FindParameter("UseBloom")].initial, std::vector<float>{1});
    const EffectParameter& small = e.parameters[e.FindParameter("Small")];
    EXPECT_EQ(small.rows, 2u);
    EXPECT_EQ(small.columns, 3u);
    EXPECT_EQ(e.parameters[e.FindParameter("Bloom")].bindings[0].index, 2u);
    EXPECT_EQ(e.FindParameter("Missing"), -1);

    ASSERT_EQ(e.techniques.size(), 2u);
    EXPECT_EQ(e.FindTechnique("Second"), 1);
    const EffectPass& p0 = e.techniques[0].passes[0];
    // The effect text is a raw string, so the parser sees two backslashes there. The ordinary
    // literal here holds one, which means the parser must resolve the escape.
    EXPECT_EQ(p0.vertexShader, "HDR\\Quad.vert");
    EXPECT_EQ(p0.pixelShader, "HDR\\DownScale.frag");
    // States keep their written order, and each value is a raw 32-bit word. A float state holds
    // the bits of the float, so 2.5 is stored as 0x40200000 and not as 2.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> states = {
        {D3DRS_ZENABLE, 0},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_ALPHAREF, 0x80},
        {D3DRS_FOGSTART, std::bit_cast<std::uint32_t>(2.5f)}};
    ASSERT_EQ(p0.renderStates.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(p0.renderStates[i].state, states[i].first);
        EXPECT_EQ(p0.renderStates[i].value, states[i].second);
    }
    ASSERT_EQ(p0.samplerStates.size(), 2u);
    EXPECT_EQ(p0.samplerStates[0].state.state, D3DSAMP_MINFILTER);
    EXPECT_EQ(p0.samplerStates[0].state.value, D3DTEXF_POINT);
    EXPECT_EQ(p0.samplerStates[1].sampler, 3u);
    EXPECT_EQ(p0.samplerStates[1].state.value, D3DTADDRESS_CLAMP);
    ASSERT_EQ(p0.textures.size(), 1u);
    EXPECT_EQ(p0.textures[0].sampler, 1u);
    // A texture assignment stores the parameter's index in the list and not its register: Bloom is
    // bound to sampler 2 but is parameter 8.
    EXPECT_EQ(p0.textures[0].parameter, std::uint32_t(e.FindParameter("Bloom")));
    const EffectPass& p1 = e.techniques[0].passes[1];
    // Assigning null counts as setting the shader, with an empty name. A shader that the pass does
    // not mention leaves its flag false, so the two cases stay apart.
    EXPECT_TRUE(p1.setsPixelShader);
    EXPECT_TRUE(p1.pixelShader.empty());
    EXPECT_FALSE(p1.setsVertexShader);
}

TEST(EffectParser, ReportsErrorsWithTheirLine) {
    const struct {
        const char* text;
        const char* expect;  // part of the message
    } cases[] = {
        {"technique T { pass P { Foo = 1; } }", "line 1: unknown render state \"Foo\""},
        {"technique T {\n pass P {\n CullMode = Sideways; } }", "line 3: \"Sideways\" is not a value of CullMode"},
        {"technique T { pass P { Sampler[0].Bar = 1; } }", "unknown sampler state \"Bar\""},
        {"technique T { pass P { Sampler[16].MinFilter = Point; } }", "out of range"},
        {"double X;", "unknown parameter type \"double\""},
        {"float4x4 M : vs(c510);", "outside the register file"},
        {"float4 A[300] : ps(c0);", "outside the register file"},
        {"float A[0];", "at least one element"},
        {"float A[100000];", "out of range"},
        {"float A; float A;", "declared twice"},
        {"float A\nfloat B;", "line 2: expected \";\""},
        {"float3 A = {1, 2};", "needs 3 values"},
        {"float A = {1, 2};", "too many values"},
        {"texture T : vs(c0);", "textures bind to samplers"},
        {"float F : sampler(0);", "only textures bind to samplers"},
        {"float F; technique T { pass P { Texture[0] = F; } }", "not a texture parameter"},
        {"technique T { pass P { VertexShader = \"abc; } }", "not closed"},
        {"technique T { }", "has no pass"},
        {"technique T { pass P { ZEnable = 1; }", "before the end of the file"},
        {"technique T { pass P { AlphaRef = true; } }", "takes a number"},
    };
    for (const auto& c : cases) {
        EffectDescription e;
        std::wstring error;
        EXPECT_FALSE(EffectParser::Parse(c.text, e, &error)) << c.text;
        // The message is narrowed one character at a time, which is enough for the plain ASCII
        // text compared here.
        const std::string narrow(error.begin(), error.end());
        EXPECT_NE(narrow.find(c.expect), std::string::npos) << c.text << " -> " << narrow;
    }
}

// parameters and two techniques
float4x4 WorldViewProj : vs(c0);
float4 Offsets[4] : ps(c0);
float Exposure : vs(c20), ps(c16) = 0.5;
float3 Tint : ps(c17) = { 1, 0.5, -0.25 };
int Count : ps(i0) = 3;
bool Flag : ps(b0) = true;
texture Scene : sampler(0);
technique A {
    pass P0 {
        VertexShader = "Quad.vert";
        PixelShader = "Tone.frag";
        ZEnable = false; CullMode = None; SrcBlend = SrcAlpha; FogStart = 2.5;
        Sampler[0].MinFilter = Point; Sampler[0].AddressU = Clamp;
        Texture[1] = Scene;
    }
}
technique B { pass Only { PixelShader = null; AlphaRef = 0x80; } }

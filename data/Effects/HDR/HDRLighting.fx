// The HDR chain: scene down-scaling, luminance measurement and adaptation, bright pass, bloom,
// star streaks and the final composition. Every technique draws one screen quad per pass; the
// programs sit beside this file. Textures are bound to their stages by the caller.

float2   g_avSampleOffsets[16] : ps(c0);
float4   g_avSampleWeights[16] : ps(c16);
float    g_fElapsedTime : ps(c32);
float    g_fMiddleGray : ps(c33) = 3.0;
float    g_fBloomScale : ps(c34) = 1.0;
float    g_fStarScale : ps(c35) = 0.5;
float4x4 g_mProjection : ps(c36);
float4   g_avLightPositionView[2] : ps(c40);
float4   g_avLightIntensity[2] : ps(c42);
bool     g_bEnableToneMap : ps(b0) = false;
bool     g_bEnableBlueShift : ps(b1) = false;

technique DownScale4x4 {
    pass P0 { PixelShader = "DownScale4x4.frag"; CullMode = None; ZEnable = false; }
}

technique SampleAvgLum {
    pass P0 { PixelShader = "SampleAvgLum.frag"; CullMode = None; ZEnable = false; }
}

technique ResampleAvgLum {
    pass P0 { PixelShader = "ResampleAvgLum.frag"; CullMode = None; ZEnable = false; }
}

technique ResampleAvgLumExp {
    pass P0 { PixelShader = "ResampleAvgLumExp.frag"; CullMode = None; ZEnable = false; }
}

technique CalculateAdaptedLum {
    pass P0 { PixelShader = "CalculateAdaptedLum.frag"; CullMode = None; ZEnable = false; }
}

technique BrightPassFilter {
    pass P0 { PixelShader = "BrightPassFilter.frag"; CullMode = None; ZEnable = false; }
}

technique GaussBlur5x5 {
    pass P0 { PixelShader = "GaussBlur5x5.frag"; CullMode = None; ZEnable = false; }
}

technique DownScale2x2 {
    pass P0 { PixelShader = "DownScale2x2.frag"; CullMode = None; ZEnable = false; }
}

technique Bloom {
    pass P0 { PixelShader = "Bloom.frag"; CullMode = None; ZEnable = false; }
}

technique Star {
    pass P0 { PixelShader = "Star.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_1 {
    pass P0 { PixelShader = "MergeTextures1.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_2 {
    pass P0 { PixelShader = "MergeTextures2.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_3 {
    pass P0 { PixelShader = "MergeTextures3.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_4 {
    pass P0 { PixelShader = "MergeTextures4.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_5 {
    pass P0 { PixelShader = "MergeTextures5.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_6 {
    pass P0 { PixelShader = "MergeTextures6.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_7 {
    pass P0 { PixelShader = "MergeTextures7.frag"; CullMode = None; ZEnable = false; }
}

technique MergeTextures_8 {
    pass P0 { PixelShader = "MergeTextures8.frag"; CullMode = None; ZEnable = false; }
}

technique FinalScenePass {
    pass P0 { PixelShader = "FinalScenePass.frag"; CullMode = None; ZEnable = false; }
}

technique GaussBlur5x52 {
    pass P0 { PixelShader = "GaussBlur5x5.frag"; CullMode = None; ZEnable = false; }
}

technique GaussBlur5x53 {
    pass P0 { PixelShader = "GaussBlur5x5.frag"; CullMode = None; ZEnable = false; }
}

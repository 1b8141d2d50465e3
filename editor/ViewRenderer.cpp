/*
 * Draws the engine's frame into a swap chain and depth surface held here. SetCameras must come
 * before Resize, which needs the first camera and creates both surfaces; Draw returns early until
 * then. Resize also passes the new size to the cameras, the engine root and the global view size,
 * but only marks the HDR targets as stale. The next Draw that uses the HDR pass reloads them.
 */
#include "editor/ViewRenderer.h"

#include "editor/AppGlobals.h"
#include "sys/os/StartUpTime.h"
#include "engine/core/Camera.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/EditorOptions.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/HDR.h"
#include "engine/light/LightManagerPlatform.h"

using namespace sys::gfx;

namespace {

// Clearing the pointer lets Release run twice, as when the destructor follows an explicit call,
// without giving the same reference back again.
template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The device is looked up at each use and not kept, so callers test for null every time.
IDevice* Device() { return Zelta::FrameDevice(Zelta::NoDeviceReport::Silent); }

}  // namespace

ViewRenderer::ViewRenderer(IWindowTarget* window) : m_Window(window) {
    m_Parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    m_Parameters.BackBufferCount = 1;
    m_Parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_Parameters.MultiSampleQuality = 0;
    m_Parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_Parameters.Windowed = true;
    // No automatic depth surface: Resize creates one itself, and Draw binds it.
    m_Parameters.EnableAutoDepthStencil = false;
    m_Parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    m_Parameters.Flags = 0;
    m_Parameters.FullScreen_RefreshRateInHz = 0;
    m_Parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

ViewRenderer::~ViewRenderer() { Release(); }

void ViewRenderer::SetCameras(Zelta::zeICamera* first, Zelta::zeICamera* second) {
    m_Cameras[0] = first;
    m_Cameras[1] = second;
}

Zelta::Light::zeIHDR* ViewRenderer::HDR() const {
    // A source that is set decides alone: when it returns null, the light manager is not asked.
    if (hdrSource) return hdrSource();
    auto* lights = Zelta::Light::zeLightManager::PeekInstance();
    return lights ? lights->GetHDR() : nullptr;
}

void ViewRenderer::Release() {
    ReleaseAndClear(m_SwapChain);
    ReleaseAndClear(m_Depth);
}

bool ViewRenderer::Resize(std::uint32_t width, std::uint32_t height) {
    IDevice* device = Device();
    // These tests come before Release, so a refused size such as 0 x 600 leaves the old surfaces
    // in place. They also keep the aspect division below from dividing by zero.
    if (!m_Cameras[0] || !device || width == 0 || height == 0) return false;
    Release();
    m_Parameters.hDeviceWindow = m_Window;
    m_Parameters.BackBufferWidth = width;
    m_Parameters.BackBufferHeight = height;
    // The create call takes a pointer it may write through, so it gets a copy and m_Parameters
    // keeps the values asked for.
    PresentParameters parameters = m_Parameters;
    // A failed creation leaves the pointer null, which Draw and Present test before using the
    // chain.
    if (FAILED(device->CreateAdditionalSwapChain(&parameters, &m_SwapChain))) m_SwapChain = nullptr;
    if (FAILED(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, true, &m_Depth)))
        m_Depth = nullptr;

    // Both sizes are cast first, because integer division would turn 1600 / 900 into 1 instead of
    // about 1.78.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (Zelta::zeICamera* camera : m_Cameras)
        if (camera) camera->SetAspectRatio(aspect);
    if (Zelta::Zelta* root = Zelta::Zelta::PeekInstance()) {
        root->SetWidth(static_cast<std::int32_t>(width));
        root->SetHeight(static_cast<std::int32_t>(height));
    }
    g_ViewWidth = static_cast<std::int32_t>(width);
    g_ViewHeight = static_cast<std::int32_t>(height);
    Zelta::D3DAppUpdateBackBufferDesc(m_SwapChain);
    // The HDR targets are the biggest the view owns (a multisampled float target among them) and
    // a pane shown or hidden resizes the view: several resizes between two frames reload them once.
    m_HDRStale = true;
    return true;
}

void ViewRenderer::ReloadStaleHDR() {
    if (!m_HDRStale) return;
    m_HDRStale = false;
    if (Zelta::Light::zeIHDR* hdr = HDR()) {
        hdr->ReleaseSurfaces();
        hdr->LoadEffect();
        hdr->SetMeasureLuminance(0);
        // Draw, the one caller, sets the middle gray again before the pass begins, to 0.005 or 0
        // depending on the glow option.
        hdr->SetMiddleGray(0.003f);
    }
}

void ViewRenderer::Draw(bool editorInitialised) {
    IDevice* device = Device();
    if (!m_Cameras[0] || !device || !m_SwapChain) return;
    // Only a frame that composes through the HDR pass needs its targets at the view's size.
    if (editorInitialised && Zelta::g_Options.antialias) ReloadStaleHDR();
    ISurface* back = nullptr;
    if (SUCCEEDED(m_SwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
        device->SetRenderTarget(0, back);
        // GetBackBuffer hands out a reference of its own; without this call each frame would leave
        // one more on the buffer.
        back->Release();
    }
    device->SetDepthStencilSurface(m_Depth);

    if (editorInitialised) {
        const Zelta::EditorOptions& options = Zelta::g_Options;
        Zelta::Light::zeIHDR* hdr = options.antialias ? HDR() : nullptr;
        if (hdr) {
            // The HDR pass opens before the clear and ends after the device's scene, so that
            // clearing, update and rendering all fall inside it.
            hdr->SetMiddleGray(options.glow ? 0.005f : 0.0f);
            hdr->BeginScene();
        }
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
        Zelta::Zelta* root = Zelta::Zelta::PeekInstance();
        if (root) root->Update();
        device->BeginScene();
        if (root) root->Render();
        device->EndScene();
        if (hdr) hdr->EndScene();
        // The menus draw over the finished scene, once per eye.
        Zelta::GUI::RenderGUIPass();
    }
    m_SwapChain->Present(nullptr, nullptr, 0);
    // Called after every frame drawn with the editor initialised, not just the first; the bare
    // presents during start-up do not reach it.
    if (editorInitialised) sys::os::ReportFirstPresentedFrame();
}

void ViewRenderer::Present() {
    if (m_SwapChain && Device()) m_SwapChain->Present(nullptr, nullptr, 0);
}

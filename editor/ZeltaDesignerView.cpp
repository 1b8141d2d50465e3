// epoxy's GL header must come before the system's, which the canvas header includes.
#include <epoxy/gl.h>

#include "editor/ZeltaDesignerView.h"

#include <gtk/gtk.h>

#include <cmath>

#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include "editor/AppGlobals.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/ProgramGlobals.h"
#include "sys/input/SystemInput.h"
#include "sys/os/Text.h"
#include "sys/window/Messages.h"

namespace win = sys::window;

namespace {

// Packs the held buttons and modifiers into the flag word of a Windows mouse message. Left button
// with Shift gives MK_LBUTTON | MK_SHIFT, 1 | 4 = 5. Alt has no flag here.
std::uintptr_t KeyMask(const wxMouseEvent& event) {
    std::uintptr_t mask = 0;
    if (event.LeftIsDown()) mask |= win::MK_LBUTTON;
    if (event.RightIsDown()) mask |= win::MK_RBUTTON;
    if (event.MiddleIsDown()) mask |= win::MK_MBUTTON;
    if (event.Aux1IsDown()) mask |= win::MK_XBUTTON1;
    if (event.Aux2IsDown()) mask |= win::MK_XBUTTON2;
    if (event.ShiftDown()) mask |= win::MK_SHIFT;
    if (event.ControlDown()) mask |= win::MK_CONTROL;
    return mask;
}

// The message of a button event; 0 for anything else.
std::uint32_t ButtonMessage(const wxMouseEvent& event, std::uintptr_t& extra) {
    // Written on every path, so the caller may combine it with the key mask without a test.
    extra = 0;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) return win::WM_LBUTTONDOWN;
    if (type == wxEVT_LEFT_UP) return win::WM_LBUTTONUP;
    if (type == wxEVT_LEFT_DCLICK) return win::WM_LBUTTONDBLCLK;
    if (type == wxEVT_RIGHT_DOWN) return win::WM_RBUTTONDOWN;
    if (type == wxEVT_RIGHT_UP) return win::WM_RBUTTONUP;
    if (type == wxEVT_RIGHT_DCLICK) return win::WM_RBUTTONDBLCLK;
    if (type == wxEVT_MIDDLE_DOWN) return win::WM_MBUTTONDOWN;
    if (type == wxEVT_MIDDLE_UP) return win::WM_MBUTTONUP;
    if (type == wxEVT_MIDDLE_DCLICK) return win::WM_MBUTTONDBLCLK;
    const bool aux1 = type == wxEVT_AUX1_DOWN || type == wxEVT_AUX1_UP || type == wxEVT_AUX1_DCLICK;
    const bool aux2 = type == wxEVT_AUX2_DOWN || type == wxEVT_AUX2_UP || type == wxEVT_AUX2_DCLICK;
    if (!aux1 && !aux2) return 0;
    // The two extra buttons share their messages, and the high word tells them apart: XBUTTON1
    // gives 0x10000 and XBUTTON2 0x20000. The low word stays free for KeyMask.
    extra = static_cast<std::uintptr_t>(aux1 ? win::XBUTTON1 : win::XBUTTON2) << 16;
    if (type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN) return win::WM_XBUTTONDOWN;
    if (type == wxEVT_AUX1_UP || type == wxEVT_AUX2_UP) return win::WM_XBUTTONUP;
    return win::WM_XBUTTONDBLCLK;
}

}  // namespace

// Used for the canvas and for the application's display check, so both speak of the same pixel
// format. EndList must close the list before it is used.
wxGLAttributes CZeltaDesignerView::DisplayAttributes() {
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().EndList();
    return attributes;
}

CZeltaDesignerView::CZeltaDesignerView(wxWindow* parent, CZeltaDesignerDoc* document)
    : wxGLCanvas(parent, DisplayAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_Document(document),
      m_Context(*this,
                [this] {
                    // Closes the window around the view in the ordinary way, so the frame's own
                    // close handling runs.
                    if (wxWindow* frame = wxGetTopLevelParent(this)) frame->Close();
                }),
      m_Window(std::make_shared<ViewWindow>(*this, &m_Context)),
      m_Cursor(*this),
      m_Renderer(&m_Context) {
    // The view is drawn over whole; nothing erases it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Both keep a raw pointer into this object; the destructor takes them back.
    g_View = this;
    sys::input::SystemInput::Get().SetCursorDevice(&m_Cursor);

    Bind(wxEVT_PAINT, &CZeltaDesignerView::OnPaint, this);
    Bind(wxEVT_SIZE, &CZeltaDesignerView::OnSize, this);
    // One handler takes all button, motion and wheel events and sorts them by type.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP,
          wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOUSEWHEEL})
        Bind(type, &CZeltaDesignerView::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &CZeltaDesignerView::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CZeltaDesignerView::OnLeave, this);
}

CZeltaDesignerView::~CZeltaDesignerView() {
    // Done first, while the OpenGL context, a member destroyed after this body, still exists.
    // g_View is cleared just when it still names this view, so that a newer one is left alone.
    m_Renderer.Release();
    if (g_View == this) g_View = nullptr;
    sys::input::SystemInput::Get().SetCursorDevice(nullptr);
    Zelta::g_MouseOverView = 0;
}

// Makes the context and checks it step by step; the first failure ends the chain and gives the
// reason. Success is read from error being empty, so the caller must pass an empty string.
bool CZeltaDesignerView::CreateContext(std::wstring& error) {
    // GTK makes no context current on a window that is not realised, and the frame shows only
    // once start-up is done.
    if (auto* widget = static_cast<GtkWidget*>(GetHandle())) gtk_widget_realize(widget);
    wxGLContextAttrs attributes;
    attributes.PlatformDefaults().CoreProfile().OGLVersion(4, 5).EndList();
    m_GLContext = std::make_unique<wxGLContext>(this, nullptr, &attributes);
    if (!m_GLContext->IsOK()) {
        error = L"the display offers no OpenGL 4.5 core context";
    } else if (!SetCurrent(*m_GLContext)) {
        // The checks that follow ask OpenGL itself, which needs a current context; that is why
        // this step comes before them.
        error = L"the OpenGL context could not be made current on the view";
    } else if (epoxy_gl_version() < 45) {
        error = L"the display's OpenGL context is older than 4.5";
    } else {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        if (!(profile & GL_CONTEXT_CORE_PROFILE_BIT)) error = L"the display's OpenGL 4.5 context is not a core profile";
    }
    if (!error.empty()) {
        // The reason is stored with the null context, so the view's context object knows why it
        // cannot draw.
        m_Context.SetContext(nullptr, error);
        return false;
    }
    m_Context.SetContext(m_GLContext.get(), L"");
    return true;
}

std::wstring CZeltaDesignerView::GetContextVersion() {
    // glGetString answers for the current context alone. Without one, or with a null answer, the
    // result is an empty string.
    if (!m_Context.MakeCurrent()) return {};
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? sys::os::Utf8ToWide(version) : std::wstring();
}

wxSize CZeltaDesignerView::GetPixelSize() const {
    std::uint32_t width = 0, height = 0;
    m_Context.GetSize(width, height);
    return {static_cast<int>(width), static_cast<int>(height)};
}

void CZeltaDesignerView::InitialSizing() {
    const wxSize size = GetPixelSize();
    // A window not yet laid out can report a zero size, for which no buffers are made. OnSize
    // keeps the same rule.
    if (size.x > 0 && size.y > 0) m_Renderer.Resize(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
}

void CZeltaDesignerView::DrawFrame() {
    // The OpenGL state belongs to whichever context is current, so nothing is drawn when this one
    // cannot be selected.
    if (!m_Context.MakeCurrent()) return;
    m_Renderer.Draw(g_EditorInitialised != 0);
}

// Clears the flag as OnLeave does, but sends no leave message to the program.
void CZeltaDesignerView::ForgetMouse() { Zelta::g_MouseOverView = 0; }

void CZeltaDesignerView::OnPaint(wxPaintEvent&) {
    // A paint handler has to create this object even when it draws nothing with it. The picture
    // comes from Present, which shows what DrawFrame last drew; no new frame is made here.
    wxPaintDC dc(this);
    if (m_Context.MakeCurrent()) m_Renderer.Present();
}

void CZeltaDesignerView::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetPixelSize();
    if (size.x > 0 && size.y > 0 && m_Context.MakeCurrent())
        m_Renderer.Resize(static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y));
}

// Hands a toolkit event to the program's window procedure in the form of a Windows message; the
// result is dropped.
void CZeltaDesignerView::Forward(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    Zelta::D3DAppWndProc(m_Window.get(), message, wParam, lParam);
}

void CZeltaDesignerView::OnMouse(wxMouseEvent& event) {
    event.Skip();
    const wxPoint at = event.GetPosition();
    if (event.GetEventType() == wxEVT_MOTION) {
        Forward(win::WM_MOUSEMOVE, KeyMask(event), win::MakeLParam(at.x, at.y));
        return;
    }
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        // Sideways scrolling is ignored, and a wheel step of 0 or less is refused because it is
        // the divisor below.
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) return;
        // Scales the turn to Windows units of 120 a notch: a rotation of -120 with a step of 120
        // gives -120, a quarter notch of 30 gives 30.
        const int delta = event.GetWheelRotation() * win::WHEEL_DELTA / event.GetWheelDelta();
        // Wheel messages carry screen coordinates, unlike the other mouse messages, which carry
        // positions inside the view.
        const wxPoint screen = ClientToScreen(at);
        // Narrowed to 16 bits first, so that the sign does not spill over the whole word: -120
        // becomes 0xFF88 and lands in the high word as 0xFF880000.
        const auto high = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta)));
        Forward(win::WM_MOUSEWHEEL, KeyMask(event) | (high << 16), win::MakeLParam(screen.x, screen.y));
        return;
    }
    std::uintptr_t extra = 0;
    if (const std::uint32_t message = ButtonMessage(event, extra)) {
        // ButtonDown is true for a press and not for a release or a double click. The focus moves
        // before the message goes out, so later keys find the view focused.
        if (event.ButtonDown()) SetFocus();
        Forward(message, KeyMask(event) | extra, win::MakeLParam(at.x, at.y));
    }
}

void CZeltaDesignerView::OnEnter(wxMouseEvent& event) {
    event.Skip();
    // FilterEvent reads this flag to decide where wheel and key events go. It is set before the
    // message is forwarded, so the program already sees it.
    Zelta::g_MouseOverView = 1;
    const wxPoint at = event.GetPosition();
    Forward(win::WM_MOUSEHOVER, KeyMask(event), win::MakeLParam(at.x, at.y));
}

void CZeltaDesignerView::OnLeave(wxMouseEvent& event) {
    event.Skip();
    Zelta::g_MouseOverView = 0;
    Forward(win::WM_MOUSELEAVE, 0, 0);
}

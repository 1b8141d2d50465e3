#include "editor/Properties.h"

#include <vector>

#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

std::vector<std::function<void(bool)>> ShowFunctions(const std::array<wxPanel*, CProperties::kPageCount>& pages) {
    std::vector<std::function<void(bool)>> show;
    for (wxPanel* page : pages) show.emplace_back([page](bool shown) { page->Show(shown); });
    return show;
}

std::array<wxPanel*, CProperties::kPageCount> MakePages(wxWindow* parent) {
    std::array<wxPanel*, CProperties::kPageCount> pages{};
    for (wxPanel*& page : pages) page = new wxPanel(parent, wxID_ANY);
    return pages;
}

}  // namespace

CProperties::CProperties(wxWindow* parent, wxWindowID id)
    : CGamePane(parent, id), m_Pages(MakePages(this)), m_Switch(ShowFunctions(m_Pages), [this] {
          if (m_Refresh) m_Refresh();
      }) {
    for (std::size_t i = 0; i < m_Pages.size(); ++i) {
        GetSizer()->Add(m_Pages[i], 1, wxEXPAND);
        m_Pages[i]->Show(static_cast<int>(i) == m_Switch.ShownPage());
    }
    Layout();
}

void CProperties::ShowPage(int page) {
    const int before = m_Switch.ShownPage();
    m_Switch.ShowPage(page);
    if (m_Switch.ShownPage() != before) Layout();
}

wxWindow* CProperties::GetPage(int page) const {
    return page >= 0 && page < kPageCount ? m_Pages[static_cast<std::size_t>(page)] : nullptr;
}

#include "CCutListPropPage.h"

#include <cstdio>
#include <string>

#include "CCutListSource.h"
#include "VideoRes.h"

const CLSID CLSID_CutListPropPage = {0x5E7C0A18, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

namespace {
CBasePropertyPage::CRegistration<CCutListPropPage> g_class(CLSID_CutListPropPage);
}  // namespace

CCutListPropPage::CCutListPropPage(IUnknown* outer) : CBasePropertyPage("Cut list page", outer, IDD_CUTLIST_PAGE) {}

HRESULT CCutListPropPage::OnConnect(IUnknown* object) {
  m_pSource = FilterOf<CCutListSource>(object);
  return m_pSource ? S_OK : E_NOINTERFACE;
}

HRESULT CCutListPropPage::OnDisconnect() {
  m_pSource = nullptr;
  return S_OK;
}

HRESULT CCutListPropPage::OnActivate() {
  if (!m_pSource) return E_UNEXPECTED;
  char text[128];
  std::snprintf(text, sizeof text, "%d, %d of them gaps", m_pSource->GetCutCount(), m_pSource->GetGapCount());
  SetItemText(IDC_VIDEO_PAGE_CUTS, text);
  int w = 0, h = 0;
  m_pSource->GetVideoSize(&w, &h);
  std::snprintf(text, sizeof text, "%d x %d", w, h);
  SetItemText(IDC_VIDEO_PAGE_SIZE, text);
  std::snprintf(text, sizeof text, "%g frames per second", m_pSource->GetFrameRate());
  SetItemText(IDC_VIDEO_PAGE_RATE, text);
  std::snprintf(text, sizeof text, "%.2f s, %lld frames", (double)m_pSource->GetDuration() / 1e7,
                (long long)m_pSource->GetFrameCount());
  SetItemText(IDC_VIDEO_PAGE_LENGTH, text);
  return S_OK;
}

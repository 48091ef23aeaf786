/*
 * Shows a cut-list filter's figures as text, read once at each activation of the page.
 */
#include "CCutListPropPage.h"

#include <cstdio>
#include <string>

#include "CCutListSource.h"
#include "VideoRes.h"

const CLSID CLSID_CutListPropPage = {0x5E7C0A18, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

namespace {
CBasePropertyPage::CRegistration<CCutListPropPage> g_class(CLSID_CutListPropPage);
}  // namespace

CCutListPropPage::CCutListPropPage(IUnknown* outer) : CFilterPropPage("Cut list page", outer, IDD_CUTLIST_PAGE) {}

HRESULT CCutListPropPage::OnActivate() {
  // Without a connected filter the activation fails, and the base's Activate then destroys the
  // dialog it had just made.
  if (!m_pFilter) return E_UNEXPECTED;
  char text[128];
  std::snprintf(text, sizeof text, "%d, %d of them gaps", m_pFilter->GetCutCount(), m_pFilter->GetGapCount());
  SetItemText(IDC_VIDEO_PAGE_CUTS, text);
  int w = 0, h = 0;
  m_pFilter->GetVideoSize(&w, &h);
  std::snprintf(text, sizeof text, "%d x %d", w, h);
  SetItemText(IDC_VIDEO_PAGE_SIZE, text);
  std::snprintf(text, sizeof text, "%g frames per second", m_pFilter->GetFrameRate());
  SetItemText(IDC_VIDEO_PAGE_RATE, text);
  // The duration is in 100 ns units: 25,000,000 shows as 2.50 s.
  std::snprintf(text, sizeof text, "%.2f s, %lld frames", (double)m_pFilter->GetDuration() / 1e7,
                (long long)m_pFilter->GetFrameCount());
  SetItemText(IDC_VIDEO_PAGE_LENGTH, text);
  return S_OK;
}

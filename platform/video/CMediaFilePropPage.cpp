/*
 * Fills the page's three text items from the filter when the page is activated; the page only
 * displays and changes nothing in the filter.
 */
#include "CMediaFilePropPage.h"

#include <cstdio>

#include "CMediaFileAudioStream.h"
#include "CMediaFileSource.h"
#include "VideoRes.h"

const CLSID CLSID_MediaFilePropPage = {0x5E7C0A19, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

namespace {
CBasePropertyPage::CRegistration<CMediaFilePropPage> g_class(CLSID_MediaFilePropPage);
}  // namespace

CMediaFilePropPage::CMediaFilePropPage(IUnknown* outer)
    : CFilterPropPage("Media file page", outer, IDD_MEDIAFILE_PAGE) {}

HRESULT CMediaFilePropPage::OnActivate() {
  if (!m_pFilter) return E_UNEXPECTED;
  SetItemText(IDC_VIDEO_PAGE_FILE, m_pFilter->GetPath().c_str());
  // Stays "None" when the source has no sound pin.
  char text[128] = "None";
  const CMediaFileAudioStream* a = m_pFilter->GetAudioStream();
  if (a) std::snprintf(text, sizeof text, "%d Hz, %d channel%s, 16-bit", a->GetRate(), a->GetChannels(), a->GetChannels() == 1 ? "" : "s");
  SetItemText(IDC_VIDEO_PAGE_AUDIO, text);
  // The length is in 100 ns units, so 25000000 shows as "2.50 s". The buffer can be reused because
  // the sound text has already been set.
  if (a) std::snprintf(text, sizeof text, "%.2f s", (double)a->GetDuration() / 1e7);
  SetItemText(IDC_VIDEO_PAGE_LENGTH, a ? text : "");
  return S_OK;
}

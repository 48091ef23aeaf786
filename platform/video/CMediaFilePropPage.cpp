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
    : CBasePropertyPage("Media file page", outer, IDD_MEDIAFILE_PAGE) {}

HRESULT CMediaFilePropPage::OnConnect(IUnknown* object) {
  m_pSource = FilterOf<CMediaFileSource>(object);
  return m_pSource ? S_OK : E_NOINTERFACE;
}

HRESULT CMediaFilePropPage::OnDisconnect() {
  m_pSource = nullptr;
  return S_OK;
}

HRESULT CMediaFilePropPage::OnActivate() {
  if (!m_pSource) return E_UNEXPECTED;
  SetItemText(IDC_VIDEO_PAGE_FILE, m_pSource->GetPath().c_str());
  char text[128] = "None";
  const CMediaFileAudioStream* a = m_pSource->GetAudioStream();
  if (a) std::snprintf(text, sizeof text, "%d Hz, %d channel%s, 16-bit", a->GetRate(), a->GetChannels(), a->GetChannels() == 1 ? "" : "s");
  SetItemText(IDC_VIDEO_PAGE_AUDIO, text);
  if (a) std::snprintf(text, sizeof text, "%.2f s", (double)a->GetDuration() / 1e7);
  SetItemText(IDC_VIDEO_PAGE_LENGTH, a ? text : "");
  return S_OK;
}

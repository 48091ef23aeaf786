/*
 * Fills the page's text items from the filter's settings when the page is activated; nothing is
 * written back.
 */
#include "CAviMuxPropPage.h"

#include <string>

#include "CAviMuxFilter.h"
#include "CAviMuxPin.h"
#include "VideoRes.h"

const CLSID CLSID_AviMuxPropPage = {0x5E7C0A17, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

namespace {
CBasePropertyPage::CRegistration<CAviMuxPropPage> g_class(CLSID_AviMuxPropPage);
}  // namespace

CAviMuxPropPage::CAviMuxPropPage(IUnknown* outer) : CFilterPropPage("AVI Mux page", outer, IDD_AVIMUX_PAGE) {}

HRESULT CAviMuxPropPage::OnActivate() {
  if (!m_pFilter) return E_UNEXPECTED;
  const AviEncoding& e = m_pFilter->GetEncoding();
  SetItemText(IDC_VIDEO_PAGE_FILE, m_pFilter->GetPath().c_str());
  // An empty name is shown as the encoder CAviWriter::Open falls back to.
  SetItemText(IDC_VIDEO_PAGE_VIDEO, e.videoEncoder.empty() ? "Motion JPEG" : e.videoEncoder.c_str());
  SetItemText(IDC_VIDEO_PAGE_AUDIO, e.audioEncoder.empty() ? "PCM" : e.audioEncoder.c_str());
  // The whole rate the pin rounded to, or 0 if no picture format has been set yet.
  const std::string rate = std::to_string(m_pFilter->GetVideoPin()->m_nFps) + " frames per second";
  SetItemText(IDC_VIDEO_PAGE_RATE, rate.c_str());
  return S_OK;
}

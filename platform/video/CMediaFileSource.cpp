/*
 * Builds a source filter for one file. Create probes the file first, then makes the filter and, if
 * there is sound, its pin, which opens the file again for itself. The caller gets the filter only
 * when every step has succeeded.
 */
#include "CMediaFileSource.h"

#include <new>

#include "CMediaFileAudioStream.h"
#include "CMediaFilePropPage.h"
#include "CVideoFile.h"

const CLSID CLSID_MediaFileSource = {0x5E7C0A12, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

CMediaFileSource::CMediaFileSource(const std::string& path)
    : CSource("Media file source", nullptr, CLSID_MediaFileSource), m_strPath(path) {}

HRESULT CMediaFileSource::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), out);
  return CSource::NonDelegatingQueryInterface(iid, out);
}

HRESULT CMediaFileSource::GetPages(CAUUID* pages) { return CBasePropertyPage::OnePage(CLSID_MediaFilePropPage, pages); }

HRESULT CMediaFileSource::Create(const std::string& path, int audioRate, CMediaFileSource** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  CVideoFile probe;
  HRESULT hr = probe.Open(path);
  if (FAILED(hr)) return hr;
  const bool sound = probe.GetInfo().hasAudio;
  probe.Close();
  auto* f = new (std::nothrow) CMediaFileSource(path);
  if (!f) return E_OUTOFMEMORY;
  // The caller's reference, taken before the pin is made so that the failure path below can drop
  // it.
  f->NonDelegatingAddRef();
  if (sound) {
    // The pin adds itself to the filter, which deletes it.
    auto* pin = new (std::nothrow) CMediaFileAudioStream(f, path, audioRate, &hr);
    if (!pin) hr = E_OUTOFMEMORY;
    if (FAILED(hr)) {
      // Releasing the only reference deletes the filter, and with it a pin that was made but
      // failed to open.
      f->NonDelegatingRelease();
      return hr;
    }
    f->m_pAudio = pin;
  }
  *out = f;
  return S_OK;
}

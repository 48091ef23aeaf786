/*
 * Drives one CAviWriter through the filter's states. Pause from stopped opens it with the formats
 * the pins agreed on, the pins' samples pass through Write, and the last end of stream leads to
 * Complete, which closes it and reports the outcome. Stop aborts a writer that is still there.
 * State changes hold m_lock; m_writeLock guards the writer against samples arriving on other
 * threads.
 */
#include "CAviMuxFilter.h"

#include <new>

#include "CAviMuxPin.h"
#include "CAviMuxPropPage.h"
#include "CAviWriter.h"

const CLSID CLSID_AviMuxFilter = {0x5E7C0A15, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

CAviMuxFilter::CAviMuxFilter(const std::string& path, const AviEncoding& encoding, HRESULT* hr)
    : CBaseFilter("AVI mux", nullptr, &m_lock, CLSID_AviMuxFilter, hr),
      m_strPath(path),
      m_encoding(encoding),
      m_pVideo(std::make_unique<CAviMuxPin>(this, &m_lock, hr, true)),
      m_pAudio(std::make_unique<CAviMuxPin>(this, &m_lock, hr, false)) {}

HRESULT CAviMuxFilter::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), out);
  return CBaseFilter::NonDelegatingQueryInterface(iid, out);
}

HRESULT CAviMuxFilter::GetPages(CAUUID* pages) { return CBasePropertyPage::OnePage(CLSID_AviMuxPropPage, pages); }

CAviMuxFilter::~CAviMuxFilter() = default;

HRESULT CAviMuxFilter::Create(const std::string& path, const AviEncoding& encoding, CAviMuxFilter** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (path.empty()) return E_INVALIDARG;
  HRESULT hr = S_OK;
  auto* f = new (std::nothrow) CAviMuxFilter(path, encoding, &hr);
  if (!f) return E_OUTOFMEMORY;
  // The reference is taken before hr is looked at, so that the release on failure destroys the
  // filter.
  f->NonDelegatingAddRef();
  if (FAILED(hr)) {
    f->NonDelegatingRelease();
    return hr;
  }
  *out = f;
  return S_OK;
}

CBasePin* CAviMuxFilter::GetPin(int n) {
  return n == 0 ? static_cast<CBasePin*>(m_pVideo.get()) : n == 1 ? static_cast<CBasePin*>(m_pAudio.get()) : nullptr;
}

HRESULT CAviMuxFilter::Pause() {
  CAutoLock lock(&m_lock);
  // Only a start from stopped opens a file; pausing a running graph keeps the current writer.
  if (m_State == State_Stopped) {
    if (!m_pVideo->IsConnected()) return VFW_E_NOT_CONNECTED;
    std::lock_guard<std::mutex> write(m_writeLock);
    auto w = std::make_unique<CAviWriter>();
    const bool sound = m_pAudio->IsConnected();
    // Zero channels tell the writer to make no sound stream.
    HRESULT hr = w->Open(m_strPath, m_pVideo->m_nWidth, m_pVideo->m_nHeight, m_pVideo->m_nFps,
                         sound ? m_pAudio->m_nChannels : 0, sound ? m_pAudio->m_nRate : 0,
                         m_encoding.videoEncoder.c_str(), m_encoding.bitRate, m_encoding.keyFrames, m_encoding.quality,
                         m_encoding.audioEncoder.c_str());
    if (FAILED(hr)) return hr;
    m_pWriter = std::move(w);
    m_bComplete = m_bNotifyPending = FALSE;
    // Without this, an end of stream left from the last run would make the pins refuse samples.
    m_pVideo->ResetEndOfStream();
    m_pAudio->ResetEndOfStream();
  }
  return CBaseFilter::Pause();
}

HRESULT CAviMuxFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(&m_lock);
  HRESULT hr = CBaseFilter::Run(start);
  // The end of stream came while paused, so its event was held back until now.
  if (SUCCEEDED(hr) && m_bNotifyPending) {
    m_bNotifyPending = FALSE;
    NotifyEvent(m_lCompletion, m_lCompletion == EC_COMPLETE ? S_OK : E_FAIL, 0);
  }
  return hr;
}

HRESULT CAviMuxFilter::Stop() {
  CAutoLock lock(&m_lock);
  HRESULT hr = CBaseFilter::Stop();
  std::lock_guard<std::mutex> write(m_writeLock);
  // Stopped before the end: no file.
  if (m_pWriter) m_pWriter->Abort();
  m_pWriter.reset();
  return hr;
}

HRESULT CAviMuxFilter::Write(CAviMuxPin* pin, IMediaSample* sample) {
  BYTE* p = nullptr;
  HRESULT hr = sample->GetPointer(&p);
  if (FAILED(hr)) return hr;
  const long bytes = sample->GetActualDataLength();
  std::lock_guard<std::mutex> write(m_writeLock);
  if (!m_pWriter) return VFW_E_WRONG_STATE;
  if (pin->IsVideo()) {
    // A 640 x 480 picture needs 1,228,800 bytes; a shorter buffer would be read past its end.
    if (bytes < (long)pin->m_nWidth * pin->m_nHeight * 4) return E_INVALIDARG;
    hr = m_pWriter->WriteFrame(reinterpret_cast<const uint32_t*>(p));
  } else {
    // Two bytes for each channel: 4096 bytes of stereo are 1024 frames.
    hr = m_pWriter->WriteAudio(reinterpret_cast<const int16_t*>(p), (int)(bytes / (2 * pin->m_nChannels)));
  }
  return hr;
}

HRESULT CAviMuxFilter::EndOfStream(CAviMuxPin*) {
  CAutoLock lock(&m_lock);
  // Waits for the other input if it is connected and has not ended; an unconnected one does not
  // count.
  for (CAviMuxPin* pin : {m_pVideo.get(), m_pAudio.get()})
    if (pin->IsConnected() && !pin->IsEndOfStream()) return S_OK;
  Complete();
  return S_OK;
}

// Runs under the filter lock. The write lock is given up before the event is sent, and an absent
// writer counts as a failure.
void CAviMuxFilter::Complete() {
  HRESULT hr = E_UNEXPECTED;
  {
    std::lock_guard<std::mutex> write(m_writeLock);
    if (m_pWriter) hr = m_pWriter->Close();
    m_pWriter.reset();
  }
  m_bComplete = SUCCEEDED(hr);
  m_lCompletion = m_bComplete ? EC_COMPLETE : EC_ERRORABORT;
  if (m_State == State_Running)
    NotifyEvent(m_lCompletion, m_bComplete ? S_OK : hr, 0);
  else
    m_bNotifyPending = TRUE;
}

/*
 * Feeds audio from a CAudioSource, or from the caller's own buffers, into a plug-in graph through
 * a single output pin. SetFormat comes before the connection, which sizes the delivery and work
 * buffers; SetSource then sets a range and the caller repeats PushBuffer until it returns 1. Each
 * push converts between mono and stereo when asked, marks the first buffer of a range as a
 * discontinuity and delivers it downstream. m_wf describes the delivered layout, while
 * SourceChannels gives the layout that is read.
 */
#include "CPlugInSrc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudMediaSample.h"
#include "CAudioSource.h"

const CLSID CLSID_AudPlugInSource = {0x6F6FCB80, 0xB891, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};

// ---- the pin ---------------------------------------------------------------

CPlugInSrcStream::CPlugInSrcStream(CPlugInSrc* filter, CCritSec* lock, HRESULT* hr, const WAVEFORMATEX* format,
                                   LONG bufferBytes)
    : CBaseOutputPin("CPlugInSrcStream", filter, lock, hr, u"Plug-in src"), m_pSrc(filter), m_cbBuffer(bufferBytes) {
  if (format) m_wf = *format;
  m_wf.cbSize = 0;
}

CPlugInSrcStream::~CPlugInSrcStream() = default;

HRESULT CPlugInSrcStream::SetFormat(const WAVEFORMATEX* format, BOOL convert) {
  if (!format) return E_POINTER;
  // Buffer sizes and the agreed media type depend on the format, so it cannot change under a
  // connection.
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  m_wf = *format;
  m_wf.cbSize = 0;
  m_bConvert = convert;
  return S_OK;
}

// With conversion on, the source has the other of the two layouts: 3 - 2 = 1 for a stereo pin, 3 -
// 1 = 2 for a mono one.
int CPlugInSrcStream::SourceChannels() const { return m_bConvert ? 3 - m_wf.nChannels : m_wf.nChannels; }

HRESULT CPlugInSrcStream::GetMediaType(int position, CMediaType* pmt) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  if (!pmt) return E_POINTER;
  // The helpers get a copy to work on, so m_wf cannot be altered by building the media type.
  WAVEFORMATEX wf = m_wf;
  return m_wf.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ? InitMediaType32Float((int)wf.nSamplesPerSec, wf.nChannels, pmt, &wf)
                                                   : InitMediaType16PCM((int)wf.nSamplesPerSec, wf.nChannels, pmt, &wf);
}

HRESULT CPlugInSrcStream::CheckMediaType(const CMediaType* pmt) {
  if (!pmt) return E_POINTER;
  if (FAILED(::CheckMediaType(pmt, TRUE))) return E_INVALIDARG;
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(pmt->Format());
  // The channel count must be the pin's own, because buffer sizes, Convert and the data length are
  // all worked out from m_wf.nChannels.
  return wf->nChannels == m_wf.nChannels ? S_OK : E_INVALIDARG;
}

HRESULT CPlugInSrcStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!allocator || !request) return E_POINTER;
  request->cBuffers = 2;
  // Room for the buffer's frames in the delivered layout, which doubles
  // when a mono source goes out as stereo.
  request->cbBuffer = m_cbBuffer * (m_bConvert && m_wf.nChannels == 2 ? 2 : 1) + 32;
  if (request->cbAlign <= 0) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // An allocator may settle on other sizes than requested; a smaller buffer is refused, since
  // PushBuffer fills it without checking its size.
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CPlugInSrcStream::CompleteConnect(IPin* receivePin) {
  HRESULT hr = CBaseOutputPin::CompleteConnect(receivePin);
  if (FAILED(hr)) return hr;
  try {
    // Holds one buffer in the source's layout, which PushBuffer reads into before converting;
    // BreakConnect gives it back.
    m_work.resize((size_t)m_cbBuffer + 32);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CPlugInSrcStream::BreakConnect() {
  m_work.clear();
  m_work.shrink_to_fit();
  return CBaseOutputPin::BreakConnect();
}

void CPlugInSrcStream::SetSource(CAudioSource* source, LONG first, LONG end) {
  CAutoLock lock(&m_pinLock);
  m_pSource = source;
  m_lFirst = m_lCur = first;
  // A reversed range becomes an empty one, for which PushBuffer reports the end at once.
  m_lEnd = std::max(first, end);
  m_bFirst = TRUE;
}

void CPlugInSrcStream::Convert(const BYTE* in, BYTE* out, LONG frames) const {
  const bool isFloat = m_wf.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
  if (m_wf.nChannels == 2) {   // mono source: each sample on both channels
    if (isFloat) {
      const float* s = reinterpret_cast<const float*>(in);
      float* d = reinterpret_cast<float*>(out);
      // Runs from the last frame down so that in and out may be the same memory: frame i is
      // written to 2i and 2i + 1, never onto an input sample that is still to be read.
      for (LONG i = frames - 1; i >= 0; --i) d[2 * i] = d[2 * i + 1] = s[i];
    } else {
      WaveMix_Mono2Stereo(16, out, in, (int)frames);
    }
  } else if (isFloat) {   // stereo source: the average
    const float* s = reinterpret_cast<const float*>(in);
    float* d = reinterpret_cast<float*>(out);
    // Ascending order allows the same in place here, as output i never passes input 2i. PushBuffer
    // with the caller's data converts in its own buffer this way.
    for (LONG i = 0; i < frames; ++i) d[i] = (s[2 * i] + s[2 * i + 1]) * 0.5f;
  } else {
    WaveMix_Stereo2Mono(16, in, out, (int)frames);
  }
}

HRESULT CPlugInSrcStream::PushBuffer() {
  CAutoLock pinLock(&m_pinLock);
  // Both push methods take the pin lock first and the filter lock second; code that needs both
  // must keep this order or risk a deadlock.
  CAutoLock filterLock(m_pSrc->GetLock());
  // 1 means the range is used up or no source is set. It is not a failure code, so FAILED does not
  // catch it and the calling loop has to test for it.
  if (!m_pSource || m_lCur >= m_lEnd) return 1;
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  IMediaSample* sample = nullptr;
  HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  if (m_bFirst) {
    sample->SetDiscontinuity(TRUE);
    m_bFirst = FALSE;
  }
  const int bytes = BytesPerSample();
  const LONG srcAlign = SourceChannels() * bytes;
  // As many frames as the buffer holds in the source's layout, or what is left of the range: 4096
  // bytes of stereo 16-bit make 1024 frames.
  const LONG frames = std::min<LONG>(m_lEnd - m_lCur, m_cbBuffer / srcAlign);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  BYTE* read = m_bConvert ? m_work.data() : data;
  const BOOL ok = bytes == 4 ? m_pSource->GetWaveDataFloat(m_lCur, m_lCur + frames, reinterpret_cast<float*>(read))
                             : m_pSource->GetWaveData(m_lCur, m_lCur + frames, reinterpret_cast<char*>(read));
  if (!ok) {
    sample->Release();
    return AudFail(E_FAIL);
  }
  if (m_bConvert) Convert(read, data, frames);
  sample->SetActualDataLength(frames * m_wf.nChannels * bytes);
  // The position moves on before delivery, so a buffer that Deliver rejects is not sent again by
  // the next call.
  m_lCur += frames;
  if (m_pAdvise) m_pAdvise->OnFramesDelivered(frames);
  hr = Deliver(sample);
  // Drops this method's own reference; a receiver that keeps the sample must hold one itself.
  sample->Release();
  return hr;
}

// Takes frames in the source's layout from the caller and leaves the range position alone. Going
// from stereo to mono overwrites data; going from mono to stereo needs second with room for twice
// the bytes, so 1000 mono 16-bit frames need 4000.
HRESULT CPlugInSrcStream::PushBuffer(BYTE* data, LONG frames, BYTE* second) {
  if (!data || frames < 0) return E_POINTER;
  CAutoLock pinLock(&m_pinLock);
  CAutoLock filterLock(m_pSrc->GetLock());
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  BYTE* out = data;
  if (m_bConvert) {
    if (m_wf.nChannels == 2) {
      if (!second) return E_POINTER;
      out = second;
    }
    Convert(data, out, frames);
  }
  // The sample lives on the stack and wraps the caller's memory, so nothing downstream may hold on
  // to it after Deliver returns.
  CBufMediaSample sample(out, frames * m_wf.nChannels * BytesPerSample());
  sample.SetActualDataLength(frames * m_wf.nChannels * BytesPerSample());
  if (m_bFirst) {
    sample.SetDiscontinuity(TRUE);
    m_bFirst = FALSE;
  }
  if (m_pAdvise) m_pAdvise->OnFramesDelivered(frames);
  return Deliver(&sample);
}

// ---- the filter ------------------------------------------------------------

HRESULT CPlugInSrc::CreateInstance(CPlugInSrc** out, const WAVEFORMATEX* format, LONG bufferBytes) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!format || bufferBytes <= 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  auto* f = new (std::nothrow) CPlugInSrc(format, bufferBytes, &hr);
  if (!f) return E_OUTOFMEMORY;
  f->NonDelegatingAddRef();
  // The base class and the pin share this hr, so a failure reported by either one ends here and
  // the release disposes of the filter.
  if (FAILED(hr)) {
    f->NonDelegatingRelease();
    return hr;
  }
  *out = f;
  return S_OK;
}

// The base class gets only the address of m_lock, since members are constructed after it.
CPlugInSrc::CPlugInSrc(const WAVEFORMATEX* format, LONG bufferBytes, HRESULT* hr)
    : CBaseFilter("CPlugInSrc", nullptr, &m_lock, CLSID_AudPlugInSource, hr),
      m_pin(this, &m_lock, hr, format, bufferBytes) {}

CPlugInSrc::~CPlugInSrc() = default;

// The pin is a member of the filter, so the pointer is borrowed and lasts as long as the filter
// does; null for other indexes marks the end of the pins.
CBasePin* CPlugInSrc::GetPin(int n) { return n == 0 ? &m_pin : nullptr; }

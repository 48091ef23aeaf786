/*
 * Turns the time held in m_llNext into a stamped RGB sample, and answers seeking calls about the
 * same timeline. A push or a seek sets that time and FillBuffer reads it without advancing it, so
 * it stays at the last picture until someone sets it again. Seeking positions are converted to
 * media time on the way in and back on the way out, using the format chosen by SetTimeFormat when
 * the caller names none.
 */
#include "CCutListStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CCutListSource.h"
#include "dshow/CMediaType.h"

// The filter is held as a plain pointer: it owns this pin, and a counted reference back would keep
// both alive.
CCutListStream::CCutListStream(CCutListSource* filter, HRESULT* hr)
    : CSourceStream("Cut list picture", hr, filter, u"Video", FALSE), m_pSource(filter) {}

HRESULT CCutListStream::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), out);
  return CSourceStream::NonDelegatingQueryInterface(iid, out);
}

namespace {

// The media type, the buffer size and the filling of samples all take their size from here and
// must agree, or the pixels written would not match the connected format. A list without a picture
// size falls back to 320 x 240.
void FrameSize(const CCutListSource* s, int* w, int* h) {
  s->GetVideoSize(w, h);
  if (*w <= 0 || *h <= 0) *w = 320, *h = 240;
}

}  // namespace

HRESULT CCutListStream::GetMediaType(CMediaType* pmt) {
  if (!pmt) return E_POINTER;
  int w = 0, h = 0;
  FrameSize(m_pSource, &w, &h);
  VIDEOINFOHEADER vih{};
  vih.rcSource = vih.rcTarget = RECT{0, 0, w, h};
  // Frame length in 100 ns units: 25 frames per second gives 400,000.
  vih.AvgTimePerFrame = std::llround(1e7 / m_pSource->GetFrameRate());
  vih.bmiHeader.biSize = sizeof vih.bmiHeader;
  vih.bmiHeader.biWidth = w;
  vih.bmiHeader.biHeight = -h;   // rows from the top
  vih.bmiHeader.biPlanes = 1;
  vih.bmiHeader.biBitCount = 32;
  vih.bmiHeader.biSizeImage = (DWORD)w * (DWORD)h * 4;
  pmt->InitMediaType();
  pmt->SetType(&MEDIATYPE_Video);
  pmt->SetSubtype(&MEDIASUBTYPE_RGB32);
  pmt->SetFormatType(&FORMAT_VideoInfo);
  pmt->SetSampleSize(vih.bmiHeader.biSizeImage);
  pmt->SetTemporalCompression(FALSE);
  return pmt->SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof vih) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CCutListStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!allocator || !request) return E_POINTER;
  int w = 0, h = 0;
  FrameSize(m_pSource, &w, &h);
  // Larger requests from the other side are kept; these are only minimums. For 640 x 480 a buffer
  // needs 1,228,800 bytes.
  request->cBuffers = std::max(request->cBuffers, 2L);
  request->cbBuffer = std::max(request->cbBuffer, (long)w * h * 4);
  if (request->cbAlign <= 0) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // The allocator may grant less than it was asked for, so what it actually gave is checked.
  return actual.cbBuffer < (long)w * h * 4 ? E_FAIL : S_OK;
}

HRESULT CCutListStream::FillBuffer(IMediaSample* sample) {
  int w = 0, h = 0;
  FrameSize(m_pSource, &w, &h);
  BYTE* p = nullptr;
  HRESULT hr = sample->GetPointer(&p);
  if (FAILED(hr)) return hr;
  if (sample->GetSize() < (long)w * h * 4) return E_UNEXPECTED;
  // Read once, so the picture and its stamps agree even if a seek changes the time during the
  // decode.
  const LONGLONG t = m_llNext;
  int fw = 0, fh = 0;
  hr = m_pSource->GetFrameAt(t, m_frame, &fw, &fh);
  auto* dst = reinterpret_cast<uint32_t*>(p);
  // A failed read still yields a sample and S_OK, so one bad frame does not stop the stream. When
  // sizes differ, each target pixel picks its source by integer scaling: from 640 to 320 wide,
  // column 100 takes column 200.
  if (FAILED(hr) || fw <= 0 || fh <= 0) {
    std::fill(dst, dst + (size_t)w * (size_t)h, 0xFF000000u);   // a frame that cannot be read shows black
  } else if (fw == w && fh == h) {
    std::memcpy(dst, m_frame.data(), (size_t)w * (size_t)h * 4);
  } else {
    // A clip of another size, to the list's size (nearest pixel).
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        dst[(size_t)y * (size_t)w + (size_t)x] = m_frame[(size_t)(y * fh / h) * (size_t)fw + (size_t)(x * fw / w)];
  }
  REFERENCE_TIME start = t, end = t + std::llround(1e7 / m_pSource->GetFrameRate());
  sample->SetTime(&start, &end);
  sample->SetActualDataLength(w * h * 4);
  sample->SetSyncPoint(TRUE);
  return S_OK;
}

HRESULT CCutListStream::GetCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  *caps = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
          AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
  return S_OK;
}

// The caller's mask is cut down to what is supported: S_OK if nothing was lost, S_FALSE if some
// bits remain, E_FAIL if none do. An empty request counts as met.
HRESULT CCutListStream::CheckCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  DWORD have = 0, want = *caps;
  GetCapabilities(&have);
  *caps &= have;
  return *caps == want ? S_OK : (*caps ? S_FALSE : E_FAIL);
}

LONGLONG CCutListStream::MediaToFrames(LONGLONG t) const {
  const LONGLONG d = m_pSource->GetDuration();
  // Rounds down to the frame showing at t: with 250 frames in 10 s, 0.5 s gives 12. Multiplying
  // first keeps the precision, and the product has to fit in 64 bits.
  return d > 0 ? t * m_pSource->GetFrameCount() / d : 0;
}

LONGLONG CCutListStream::FramesToMedia(LONGLONG frames) const {
  // Rounded up: the time converts back to the same frame.
  const LONGLONG n = m_pSource->GetFrameCount();
  // With 3 frames over 100 units, frame 1 becomes 34, which converts back to 1; rounding down
  // would give 33, which converts back to 0.
  return n > 0 ? (frames * m_pSource->GetDuration() + n - 1) / n : 0;
}

// A null format cannot fail, which is why callers passing null ignore the result. For an
// unsupported format the output is left untouched.
bool CCutListStream::ToMedia(LONGLONG p, const GUID* format, LONGLONG* t) const {
  const bool frames = format ? *format == TIME_FORMAT_FRAME : m_bFrames.load();
  if (format && !frames && *format != TIME_FORMAT_MEDIA_TIME) return false;
  *t = frames ? FramesToMedia(p) : p;
  return true;
}

bool CCutListStream::FromMedia(LONGLONG t, const GUID* format, LONGLONG* p) const {
  const bool frames = format ? *format == TIME_FORMAT_FRAME : m_bFrames.load();
  if (format && !frames && *format != TIME_FORMAT_MEDIA_TIME) return false;
  *p = frames ? MediaToFrames(t) : t;
  return true;
}

HRESULT CCutListStream::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME || *format == TIME_FORMAT_FRAME ? S_OK : S_FALSE;
}

HRESULT CCutListStream::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT CCutListStream::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = m_bFrames ? TIME_FORMAT_FRAME : TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT CCutListStream::IsUsingTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  return *format == (m_bFrames ? TIME_FORMAT_FRAME : TIME_FORMAT_MEDIA_TIME) ? S_OK : S_FALSE;
}

HRESULT CCutListStream::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
  // Affects only calls that leave the format null; m_llNext itself stays in media time.
  m_bFrames = *format == TIME_FORMAT_FRAME;
  return S_OK;
}

HRESULT CCutListStream::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  FromMedia(m_pSource->GetDuration(), nullptr, duration);
  return S_OK;
}

// The stop is the end of the list at all times, as SetPositions ignores the stop it is given.
HRESULT CCutListStream::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }

HRESULT CCutListStream::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                          const GUID* sourceFormat) {
  if (!target) return E_POINTER;
  LONGLONG t = 0;
  // Goes through media time in both directions, so two conversions cover every pair of formats.
  if (!ToMedia(source, sourceFormat, &t) || !FromMedia(t, targetFormat, target)) return E_INVALIDARG;
  return S_OK;
}

// Moves the time of the next picture without delivering one; PushFrameAt later replaces it with
// its own time. The result is held between 0 and the duration, and the duration itself shows
// black. A relative move converts the offset alone: 10 frames of a 10 s, 250-frame list add
// 4,000,000. Other positioning modes change nothing and still return S_OK.
HRESULT CCutListStream::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) {
  const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
  const LONGLONG d = m_pSource->GetDuration();
  LONGLONG t = 0;
  if (current) ToMedia(*current, nullptr, &t);
  if (current && how == AM_SEEKING_AbsolutePositioning) m_llNext = std::clamp<LONGLONG>(t, 0, d);
  else if (current && how == AM_SEEKING_RelativePositioning) m_llNext = std::clamp<LONGLONG>(m_llNext + t, 0, d);
  return S_OK;
}

HRESULT CCutListStream::GetPositions(LONGLONG* current, LONGLONG* stop) {
  // Reports the time last set for a picture, in the format in use, and not the graph's stream
  // time.
  if (current) FromMedia(m_llNext, nullptr, current);
  if (stop) GetDuration(stop);
  return S_OK;
}

HRESULT CCutListStream::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  if (latest) GetDuration(latest);
  return S_OK;
}

// Constant, in step with SetRate, which accepts no rate but 1.0.
HRESULT CCutListStream::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = 1.0;
  return S_OK;
}

HRESULT CCutListStream::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

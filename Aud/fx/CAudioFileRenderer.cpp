/*
 * Converts the audio arriving at one input pin to the destination format and appends it to one or
 * more wave files. The pin settles the format while connecting and passes samples and end of
 * stream to the filter; the filter makes the files in Pause, writes them in Receive and closes
 * them in Stop. One flag word ties the two together: it records whether files exist, how far the
 * stream has got and what has failed. No code here clears an error bit, so a filter that failed
 * once stays failed. Where both locks are needed, the filter lock is taken before the stream lock.
 */
#include "CAudioFileRenderer.h"

#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "AudError.h"
#include "AudLibrary.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudMediaSample.h"
#include "CAudMemAllocator.h"
#include "CRiffWaveFile.h"
#include "IFileSys.h"
#include "dshow/CPosPassThru.h"

const CLSID CLSID_AudioFileRenderer = {0xFFE57F24, 0x8D9C, 0x11D1, {0x97, 0x01, 0x00, 0xE0, 0x29, 0x0A, 0x03, 0x97}};

namespace {

constexpr size_t kNameSize = 260;

// A view into the media type's own block, not a copy: it goes stale when that type's format is
// replaced, which is why AdaptToConnection copies the structure before calling SetOutputFormat.
const WAVEFORMATEX* Wf(const CMediaType& mt) { return reinterpret_cast<const WAVEFORMATEX*>(mt.Format()); }

void DeleteByName(const char* path) {
  if (IFileSys* fs = AudGetFileSys()) {
    fs->Delete(path);
  } else {
    ::unlink(path);
  }
}

// Converts exactly nCount samples into dst, which holds AudPaddedCount(nCount)
// samples of `bytes` each. The whole groups of four go straight from the
// source; the last part-group goes through a zero-padded copy, so nothing
// past the sample's data is read however its buffer was sized.
template <class T>
void ConvertFloat(void (*fn)(T*, const float*, int, double), BYTE* dst, const float* src, int nCount, int bytes,
                  double scale) {
  // Ten samples split into whole = 8 and rest = 2. The two left over are converted from a
  // four-float copy ending in zeros and land at byte 8 * bytes of dst, which is 24 for 3-byte
  // samples.
  const int whole = nCount & ~3;
  if (whole > 0) fn(reinterpret_cast<T*>(dst), src, whole, scale);
  if (const int rest = nCount - whole; rest > 0) {
    float tail[4] = {};
    std::memcpy(tail, src + whole, (size_t)rest * sizeof(float));
    fn(reinterpret_cast<T*>(dst + (size_t)whole * (size_t)bytes), tail, rest, scale);
  }
}

}  // namespace

// ---- the pin ---------------------------------------------------------------

CAudioFileRenderPin::CAudioFileRenderPin(CAudioFileRenderer* filter, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin("CAudioFileRenderPin", filter, lock, hr, u"FileRenderer_IPin"), m_pRenderer(filter) {}

HRESULT CAudioFileRenderPin::CheckMediaType(const CMediaType* pmt) { return m_pRenderer->CheckMediaType(pmt); }

HRESULT CAudioFileRenderPin::GetMediaType(int position, CMediaType* pmt) {
  return m_pRenderer->GetMediaType(position, pmt);
}

// The filter adapts after the base class has taken the type. A new channel count needs a new file
// layout, so it is refused with E_FAIL once the files have been made.
HRESULT CAudioFileRenderPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseInputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return FAILED(m_pRenderer->AdaptToConnection(pmt)) ? E_FAIL : S_OK;
}

HRESULT CAudioFileRenderPin::CompleteConnect(IPin* receivePin) { return CBaseInputPin::CompleteConnect(receivePin); }

HRESULT CAudioFileRenderPin::BreakConnect() {
  if (!IsConnected()) return S_FALSE;
  if (!m_pRenderer->IsStopped()) return AudFail(VFW_E_NOT_STOPPED);
  // A stale end-of-stream mark would make the filter refuse the first sample of the next
  // connection.
  m_pRenderer->m_dwFlags &= ~(CAudioFileRenderer::kEosReceived | CAudioFileRenderer::kEosDelivered);
  return CBaseInputPin::BreakConnect();
}

HRESULT CAudioFileRenderPin::GetAllocator(IMemAllocator** allocator) { return GetPinAudMemAllocator(m_pLock, &m_pAllocator, allocator); }

HRESULT CAudioFileRenderPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT hr = CBaseInputPin::Receive(sample);
  // A base result other than S_OK, S_FALSE included, goes back as it is and does not count as a
  // failed render.
  if (hr != S_OK) return hr;
  hr = m_pRenderer->Receive(sample);
  if (FAILED(hr)) {
    // The run-time error stops further samples at the pin, while kRefused is an error bit: it
    // withholds the file names and makes the destructor delete the files.
    m_bRunTimeError = TRUE;
    m_pRenderer->m_dwFlags |= CAudioFileRenderer::kRefused;
  }
  return hr;
}

HRESULT CAudioFileRenderPin::EndOfStream() {
  CAutoLock filter(&m_pRenderer->m_filterLock);
  CAutoLock stream(&m_pRenderer->m_streamLock);
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  hr = m_pRenderer->EndOfStream();
  if (FAILED(hr)) return hr;
  return CBaseInputPin::EndOfStream();
}

HRESULT CAudioFileRenderPin::BeginFlush() {
  CAutoLock filter(&m_pRenderer->m_filterLock);
  CAutoLock stream(&m_pRenderer->m_streamLock);
  // Receive turns samples away while kEosReceived is set, so a flush has to clear it before new
  // data can follow.
  m_pRenderer->m_dwFlags &= ~(CAudioFileRenderer::kEosReceived | CAudioFileRenderer::kEosDelivered);
  return CBaseInputPin::BeginFlush();
}

HRESULT CAudioFileRenderPin::EndFlush() {
  CAutoLock filter(&m_pRenderer->m_filterLock);
  CAutoLock stream(&m_pRenderer->m_streamLock);
  return CBaseInputPin::EndFlush();
}

// ---- the filter ------------------------------------------------------------

HRESULT CAudioFileRenderer::CreateInstance(CAudioFileRenderer** out, CAudDocument* doc, int channels, int perChannel) {
  if (!out) return AudFail(E_POINTER);
  *out = nullptr;
  HRESULT hr = S_OK;
  auto* f = new (std::nothrow) CAudioFileRenderer(doc, channels, perChannel, &hr);
  if (!f) return AudFail(E_OUTOFMEMORY);
  f->NonDelegatingAddRef();
  if (FAILED(hr)) {
    f->NonDelegatingRelease();
    return AudFail(hr);
  }
  *out = f;
  return S_OK;
}

// Two channels with perChannel set give two mono files, while the pin still offers two-channel
// input. The type checks and the destination share the document's sample rate, as nothing here
// resamples.
CAudioFileRenderer::CAudioFileRenderer(CAudDocument* doc, int channels, int perChannel, HRESULT* hr)
    : CBaseFilter(nullptr, nullptr, &m_filterLock, CLSID_AudioFileRenderer, hr),
      m_pDoc(doc),
      m_bPerChannel(perChannel),
      m_nFiles(perChannel ? channels : 1),
      m_pin(this, &m_filterLock, hr) {
  // Offered in this order, float before 16-bit PCM. The channel count is that of the incoming
  // stream, not of a single file.
  m_types[0] = {WAVE_FORMAT_IEEE_FLOAT, channels, 32};
  m_types[1] = {WAVE_FORMAT_PCM, channels, 16};
  if (!doc) {
    *hr = E_POINTER;
    return;
  }
  if (channels <= 0) {
    *hr = E_INVALIDARG;
    return;
  }
  HRESULT r = FillMediaType(&m_mtDest, doc, WAVE_FORMAT_PCM, perChannel ? 1 : channels, doc->GetSampleRate(),
                            (WORD)doc->GetBitDepth());
  if (FAILED(r)) *hr = r;
  m_names.assign((size_t)m_nFiles, nullptr);
}

// The order matters: cleaning up needs both the open files and their names, so these are let go
// only afterwards. Files of a render without an error are merely closed and stay on disk.
CAudioFileRenderer::~CAudioFileRenderer() {
  StopStreaming();
  if (IsError()) {
    CleanupDestFiles();
  } else {
    CloseDestFiles();
  }
  ReleaseFiles();
  FreeNames();
  if (m_pPosition) m_pPosition->NonDelegatingRelease();
  CoTaskMemFree(m_pConv);
}

HRESULT CAudioFileRenderer::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IMediaPosition || iid == IID_IMediaSeeking) {
    CAutoLock lock(&m_filterLock);
    // The position object is kept in m_pPosition for later requests; the destructor drops its
    // reference.
    return CPosPassThru::AnswerFor(&m_pPosition, "FileRenderer position", GetOwner(), &m_pin, iid, out);
  }
  return CBaseFilter::NonDelegatingQueryInterface(iid, out);
}

CBasePin* CAudioFileRenderer::GetPin(int n) { return n == 0 ? &m_pin : nullptr; }

void CAudioFileRenderer::FreeNames() {
  for (char*& n : m_names) {
    delete[] n;
    n = nullptr;
  }
}

void CAudioFileRenderer::ReleaseFiles() {
  for (IFile* f : m_files) f->Release();
  m_files.clear();
}

// Sets the file layout and must come before the files are made. Stereo 16-bit at 48000 Hz with
// perChannel set becomes two mono files with a block align of 2 and 96000 bytes per second. The
// names are dropped because their number may change, so SetFileName has to follow this call, not
// precede it.
HRESULT CAudioFileRenderer::SetOutputFormat(const WAVEFORMATEX* format, int perChannel) {
  if (m_dwFlags & kMade) return AudFail(E_FAIL);
  if (!format) return AudFail(E_POINTER);
  m_bPerChannel = perChannel;
  for (OfferedType& t : m_types) t.channels = format->nChannels;
  WAVEFORMATEX wf = *format;
  // Only the plain structure is stored, so it must not announce extra format bytes behind it.
  wf.cbSize = 0;
  if (perChannel && wf.nChannels > 1) {
    wf.nChannels = 1;
    wf.nBlockAlign = (WORD)CalcBlockAlign(&wf);
    wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
  }
  if (!m_mtDest.SetFormat((const BYTE*)&wf, sizeof wf)) return AudFail(E_OUTOFMEMORY);
  m_mtDest.SetSampleSize(wf.nBlockAlign);
  m_nFiles = perChannel ? format->nChannels : 1;
  FreeNames();
  m_names.assign((size_t)m_nFiles, nullptr);
  return S_OK;
}

HRESULT CAudioFileRenderer::SetFileName(int index, const char* path) {
  if (!path || index < 0 || index >= (int)m_names.size()) return AudFail(E_INVALIDARG);
  if (m_dwFlags & kMade) return AudFail(E_FAIL);
  if (!m_names[(size_t)index]) {
    m_names[(size_t)index] = new (std::nothrow) char[kNameSize];
    if (!m_names[(size_t)index]) return AudFail(E_OUTOFMEMORY);
  }
  std::strncpy(m_names[(size_t)index], path, kNameSize - 1);
  // strncpy leaves a full buffer without a terminator.
  m_names[(size_t)index][kNameSize - 1] = 0;
  return S_OK;
}

HRESULT CAudioFileRenderer::GetFileName(int index, char** out) {
  if (!out || index < 0 || index >= (int)m_names.size()) return AudFail(E_INVALIDARG);
  *out = nullptr;
  // The file must be made and closed again, so a name is normally available only after Stop. The
  // returned copy is independent of m_names, which a later cleanup frees.
  if (!IsError() && (m_dwFlags & kMade) && index < (int)m_files.size() && !m_files[(size_t)index]->IsOpen() &&
      m_names[(size_t)index]) {
    size_t n = std::strlen(m_names[(size_t)index]) + 1;
    *out = static_cast<char*>(CoTaskMemAlloc(n));
    if (!*out) return AudFail(E_OUTOFMEMORY);
    std::memcpy(*out, m_names[(size_t)index], n);
    return S_OK;
  }
  return AudFail(AUDERR_WRITE);
}

HRESULT CAudioFileRenderer::SetMode(unsigned long mode) {
  m_dwMode = mode;
  return S_OK;
}

HRESULT CAudioFileRenderer::GetMode(unsigned long* mode) {
  if (!mode) return AudFail(E_INVALIDARG);
  *mode = m_dwMode;
  return S_OK;
}

HRESULT CAudioFileRenderer::GetCurrentPosition(REFERENCE_TIME* position) {
  if (!position) return AudFail(E_POINTER);
  {
    // Only the position lock is taken, so polling does not wait for a sample being written. The
    // position is filled in even when the render has failed and the call returns an error.
    std::lock_guard<std::mutex> lock(m_posLock);
    *position = m_rtLast;
  }
  return IsError() ? AudFail(E_FAIL) : S_OK;
}

int CAudioFileRenderer::GetFileCount() { return IsError() ? 0 : m_nFiles; }

// Makes all the files or none. Slots with a caller's name keep it, and empty ones get a temporary
// name. Does nothing while kMade is set, so pausing again in the middle of a render keeps the
// files already begun.
HRESULT CAudioFileRenderer::CreateDestFiles() {
  if (m_dwFlags & kMade) return S_OK;
  ReleaseFiles();
  const WAVEFORMATEX* wf = Wf(m_mtDest);
  // Mode 1 writes with direct I/O; any other mode makes plain buffered files.
  int openMode = m_dwMode == 1 ? (AUDFILE_CREATE | AUDFILE_DIRECT) : AUDFILE_CREATE;
  HRESULT hr = S_OK;
  for (int i = 0; i < m_nFiles && SUCCEEDED(hr); i++) {
    auto* file = new (std::nothrow) CRiffWaveFile();   // made with the one reference the array holds
    if (!file) {
      hr = E_OUTOFMEMORY;
      break;
    }
    // Entered in the array before it is opened, so that the failure path below also covers a file
    // that was only half set up.
    m_files.push_back(file);
    if (!m_names[(size_t)i]) {
      std::string temp;
      hr = m_pDoc->MakeTempName(temp, "MX");
      if (FAILED(hr)) break;
      m_names[(size_t)i] = new (std::nothrow) char[kNameSize];
      if (!m_names[(size_t)i]) {
        // The name has not reached m_names yet, so the cleanup below could not find it.
        CAudDocument::DiscardTempName(temp);
        hr = E_OUTOFMEMORY;
        break;
      }
      std::strncpy(m_names[(size_t)i], temp.c_str(), kNameSize - 1);
      m_names[(size_t)i][kNameSize - 1] = 0;
    }
    hr = file->Open(m_names[(size_t)i], openMode, wf->nBlockAlign, 0);
    if (SUCCEEDED(hr) && !file->IsOpen()) hr = AUDERR_CANTOPEN;
    if (SUCCEEDED(hr)) hr = file->SetWaveFormat(wf);
  }
  if (SUCCEEDED(hr)) {
    m_dwFlags |= kMade;
    return S_OK;
  }
  m_dwFlags |= kWriteFailed;
  // Only slots that got a file object are deleted; a caller's name further along is left alone on
  // disk. All names are then forgotten, the caller's included.
  for (size_t i = 0; i < m_files.size(); i++) {
    if (m_files[i]->IsOpen()) m_files[i]->Close();
    if (m_names[i]) DeleteByName(m_names[i]);
  }
  ReleaseFiles();
  FreeNames();
  return AudFail(hr);
}

HRESULT CAudioFileRenderer::CloseDestFiles() {
  // kMade stays set after closing: GetFileName relies on it, and it keeps Pause from making the
  // files anew over finished ones.
  if (!(m_dwFlags & kMade)) return S_OK;
  for (IFile* f : m_files) {
    if (!f->IsOpen()) continue;
    HRESULT hr = f->Close();
    if (FAILED(hr)) {
      m_dwFlags |= kCloseFailed;
      return AudFail(hr);
    }
  }
  return S_OK;
}

HRESULT CAudioFileRenderer::CleanupDestFiles() {
  CAutoLock filter(&m_filterLock);
  CAutoLock stream(&m_streamLock);
  if (!(m_dwFlags & kMade)) return S_OK;
  HRESULT hr = CloseDestFiles();
  if (FAILED(hr)) return hr;
  for (char*& n : m_names)
    if (n) {
      DeleteByName(n);
      delete[] n;
      n = nullptr;
    }
  // From here on Pause can make a new set of files; as the names are gone, these get temporary
  // ones unless SetFileName is called again.
  m_dwFlags &= ~kMade;
  return S_OK;
}

int CAudioFileRenderer::ChannelsOf(const CMediaType& mt) const {
  const WAVEFORMATEX* wf = mt.FormatLength() >= sizeof(WAVEFORMATEX) ? Wf(mt) : nullptr;
  return wf ? wf->nChannels : 0;
}

HRESULT CAudioFileRenderer::GetMediaType(int position, CMediaType* pmt) {
  if (position < 0 || !pmt) return E_INVALIDARG;
  // VFW_S_NO_MORE_ITEMS is a success code, so a caller has to compare with S_OK to see the end of
  // the list.
  if (position >= 2) return VFW_S_NO_MORE_ITEMS;
  const OfferedType& t = m_types[position];
  return FillMediaType(pmt, m_pDoc, t.tag, (int)t.channels, (int)Wf(m_mtDest)->nSamplesPerSec, t.bits);
}

// The rate must match exactly. The channel count is not tested here, because AdaptToConnection
// fits the files to it afterwards.
HRESULT CAudioFileRenderer::CheckMediaType(const CMediaType* pmt) {
  const WAVEFORMATEX* wf = pmt && pmt->FormatLength() >= sizeof(WAVEFORMATEX) ? Wf(*pmt) : nullptr;
  if (!wf || wf->nSamplesPerSec != Wf(m_mtDest)->nSamplesPerSec) return E_INVALIDARG;
  if (IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 0) == S_OK) return S_OK;
  if (IsValidMediaType(pmt, WAVE_FORMAT_PCM, 0) == S_OK) return S_OK;
  return E_INVALIDARG;
}

HRESULT CAudioFileRenderer::AdaptToConnection(const CMediaType* pmt) {
  int channels = ChannelsOf(*pmt);
  const WAVEFORMATEX* dest = Wf(m_mtDest);
  // Two mono files match a stereo stream (2 * 1) and nothing changes. A mono stream does not
  // match: the layout is rebuilt for one file, and names set before the connection are lost.
  if (channels == m_nFiles * dest->nChannels) return S_OK;
  WAVEFORMATEX wf = *dest;
  wf.nChannels = (WORD)channels;
  wf.nBlockAlign = (WORD)CalcBlockAlign(&wf);
  wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
  return SetOutputFormat(&wf, m_bPerChannel);
}

HRESULT CAudioFileRenderer::Receive(IMediaSample* sample) {
  CAutoLock filter(&m_filterLock);
  CAutoLock stream(&m_streamLock);
  if (!m_pin.CanReceive() || (m_dwFlags & kEosReceived)) return AudFail(E_UNEXPECTED);
  REFERENCE_TIME start = 0, end = 0;
  bool timed = SUCCEEDED(sample->GetTime(&start, &end));
  if (timed) {
    // The position moves to the sample's start before the write and to its end after it, so a
    // poller never sees the end of a sample that was not written. A sample without times is still
    // written and leaves the position alone.
    std::lock_guard<std::mutex> lock(m_posLock);
    m_rtLast = start;
  }
  HRESULT hr = WriteSamples(sample);
  if (FAILED(hr)) return AudFail(hr);
  if (timed && end > 0) {
    std::lock_guard<std::mutex> lock(m_posLock);
    m_rtLast = end;
  }
  return S_OK;
}

// Brings one sample to the destination format, choosing the cheapest route: straight from the
// sample's memory if the formats agree, else through m_pConv. The data pointer ends up at the
// first file's samples. Called with both locks held, which also protects the shared conversion
// buffer.
HRESULT CAudioFileRenderer::WriteSamples(IMediaSample* sample) {
  if (m_files.empty()) return E_UNEXPECTED;
  const CMediaType& srcType = m_pin.CurrentMediaType();
  const WAVEFORMATEX* src = Wf(srcType);
  const WAVEFORMATEX* dst = Wf(m_mtDest);
  if (!src || !src->nBlockAlign || !dst->nChannels) return E_UNEXPECTED;
  // The division drops a trailing partial frame: 4098 bytes at a block align of 4 are 1024 frames.
  long frames = sample->GetActualDataLength() / src->nBlockAlign;
  long samples = frames * src->nChannels;
  if (frames <= 0) return S_OK;
  const int files = (int)m_files.size();
  const int dstBits = dst->wBitsPerSample;
  const int dstBytes = dst->nBlockAlign / dst->nChannels;
  size_t need;
  if (src->wBitsPerSample < dstBits) {
    // Widening counts 4 bytes for a block align of 3 or 4. 1000 frames going to two mono 24-bit
    // files need 1004 * 1 * 2 * 4 = 8032 bytes, doubled to 16064 because the split channels go
    // into the upper half.
    need = (size_t)(frames + 4) * (size_t)((dst->nBlockAlign + 3) / 4) * (size_t)files * 4;
    if (files == 2) need *= 2;
  } else {
    need = (size_t)dst->nBlockAlign * (size_t)files * (size_t)frames;
  }
  // The float converters write whole groups of four samples.
  if (src->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && need < AudPaddedCount(samples) * (size_t)dstBytes)
    need = AudPaddedCount(samples) * (size_t)dstBytes;
  // Room for the zero fill of a deferred sample, whatever the formats.
  size_t zeros = (size_t)frames * src->nBlockAlign;
  if ((size_t)frames * (size_t)files * 4 > zeros) zeros = (size_t)frames * (size_t)files * 4;
  if (need < zeros) need = zeros;
  // The buffer only grows, so a steady stream soon stops allocating. When the reallocation fails
  // the old block is still valid and stays in m_pConv for the destructor to free.
  if (m_cbConv < need) {
    auto* p = static_cast<BYTE*>(CoTaskMemRealloc(m_pConv, need));
    if (!p) return E_OUTOFMEMORY;
    m_pConv = p;
    m_cbConv = need;
  }
  const BYTE* data = nullptr;
  if (IsDeferredZerofill(sample)) {
    // Silence without touching the sample's memory.
    std::memset(m_pConv, 0, zeros);
    data = m_pConv;
  } else {
    BYTE* in = nullptr;
    sample->GetPointer(&in);
    if (!in) return E_POINTER;
    if (src->wFormatTag == WAVE_FORMAT_PCM && src->wBitsPerSample == dstBits) {
      if (files == 2) {
        WaveMix_Deinterleave(dstBits, in, m_pConv, (int)frames, (int)frames);
        data = m_pConv;
      } else {
        data = in;
      }
    } else if (src->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && src->wBitsPerSample == 32) {
      auto* f = reinterpret_cast<float*>(in);
      // The dither is worked into the sample's own floats, so the incoming buffer changes. The
      // third argument is 8 for 16-bit files and 0 for 24-bit ones.
      if (theAudCfg.m_nDither) AudDither(f, (int)samples, 24 - dstBits);
      // For 16 bits the scale is 32768: 0.5 becomes 16384, but 1.0 becomes 32768, one more than a
      // SHORT can hold. That is where the choice between the clip and wrap converters tells.
      double scale = (double)(1LL << (dstBits - 1));
      bool clip = theAudCfg.GetClipMix();
      // The choice follows the bytes a sample occupies, not its bits: 24-bit samples stored in 4
      // bytes take the 32-bit converter with the 24-bit scale.
      switch (dstBytes) {
        case 2:
          ConvertFloat(clip ? CopyFloatToInt16Clip : CopyFloatToInt16Wrap, m_pConv, f, (int)samples, 2, scale);
          break;
        case 3:
          ConvertFloat(clip ? CopyFloatToInt24Clip : CopyFloatToInt24Wrap, m_pConv, f, (int)samples, 3, scale);
          break;
        case 4:
          ConvertFloat(clip ? CopyFloatToInt32Clip : CopyFloatToInt32Wrap, m_pConv, f, (int)samples, 4, scale);
          break;
        default:
          return E_NOTIMPL;
      }
      if (files == 2) {
        // The buffers swap roles: the floats are already converted, so their memory takes the
        // separated channels. It is large enough, as an output sample has at most the 4 bytes of a
        // float.
        WaveMix_Deinterleave(dstBits, m_pConv, in, (int)frames, (int)frames);
        data = in;
      } else {
        data = m_pConv;
      }
    } else if (src->wFormatTag == WAVE_FORMAT_PCM && src->wBitsPerSample == 16) {
      // The widening works in place, so it is done on a copy and the sample itself stays
      // unchanged.
      std::memcpy(m_pConv, in, (size_t)frames * src->nBlockAlign);
      WaveMix_Widen16(dstBits, m_pConv, (int)samples);
      if (files == 2) {
        // With the 16064 bytes worked out above, the upper half begins at 8032, just past the 8000
        // bytes of 2000 widened samples, so source and target do not overlap.
        BYTE* half = m_pConv + need / 2;
        WaveMix_Deinterleave(dstBits, m_pConv, half, (int)frames, (int)frames);
        data = half;
      } else {
        data = m_pConv;
      }
    } else {
      return E_NOTIMPL;
    }
  }
  for (IFile* file : m_files) {
    // A short write counts as a failure, since the files would otherwise lose samples unnoticed.
    if (file->Write(data, frames) < frames) {
      m_dwFlags |= kWriteFailed;
      return AudFail(AUDERR_WRITE);
    }
    // Each file's samples lie behind those of the one before: 1000 frames at 16 bits put the
    // second file's data 2000 bytes further on.
    data += (size_t)frames * (dstBits == 16 ? 2 : 4);
  }
  return S_OK;
}

// While paused, the end is only noted and Run announces it later. Once stopped, it is ignored.
HRESULT CAudioFileRenderer::EndOfStream() {
  if (m_State == State_Stopped) return S_OK;
  m_dwFlags |= kEosReceived;
  if (m_dwFlags & kStreaming) DeliverEndOfStream();
  return S_OK;
}

void CAudioFileRenderer::DeliverEndOfStream() {
  // Callers may already hold this lock; a critical section can be entered again by the thread that
  // owns it.
  CAutoLock stream(&m_streamLock);
  // EndOfStream and Run can both get here for the same end; kEosDelivered lets only the first of
  // them send EC_COMPLETE.
  if ((m_dwFlags & kEosReceived) && !(m_dwFlags & kEosDelivered)) {
    m_dwFlags |= kEosDelivered;
    NotifyEvent(EC_COMPLETE, 0, 0);
  }
}

void CAudioFileRenderer::StartStreaming() {
  if (!(m_dwFlags & kStreaming)) {
    m_dwFlags |= kStreaming;
    m_dwFlags &= ~kEosDelivered;
  }
}

// kEosReceived is kept, so after a pause at the end of the stream the next Run sends EC_COMPLETE
// once more.
void CAudioFileRenderer::StopStreaming() { m_dwFlags &= ~(kStreaming | kEosDelivered); }

HRESULT CAudioFileRenderer::Pause() {
  CAutoLock lock(&m_filterLock);
  if (m_State == State_Paused) return S_OK;
  // The files are made before the state changes, so they exist when the first sample arrives, and
  // a failure leaves the state as it was.
  if (!(m_dwFlags & kMade)) {
    HRESULT hr = CreateDestFiles();
    if (FAILED(hr)) {
      m_dwFlags |= kMakeFailed;
      return hr;
    }
  }
  // After a Stop the files are made but closed, so pausing again fails here until CleanupDestFiles
  // has cleared kMade.
  for (IFile* f : m_files)
    if (!f->IsOpen()) return AudFail(E_UNEXPECTED);
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) return hr;
  StopStreaming();
  if (m_pin.IsConnected() && m_pin.PeekAllocator()) m_pin.PeekAllocator()->Commit();
  return S_OK;
}

HRESULT CAudioFileRenderer::Run(REFERENCE_TIME start) {
  CAutoLock lock(&m_filterLock);
  CAutoLock stream(&m_streamLock);
  if (m_State == State_Running) return S_OK;
  HRESULT hr = CBaseFilter::Run(start);
  if (FAILED(hr)) return hr;
  StartStreaming();
  // An end of stream that came while paused is delivered now: the owner
  // waits for its EC_COMPLETE.
  if (m_dwFlags & kEosReceived) DeliverEndOfStream();
  return S_OK;
}

HRESULT CAudioFileRenderer::Stop() {
  CAutoLock lock(&m_filterLock);
  if (m_State == State_Stopped) return S_OK;
  HRESULT hr = CBaseFilter::Stop();
  // Decommitting also frees an upstream thread that is blocked waiting for a buffer.
  if (m_pin.IsConnected() && m_pin.PeekAllocator()) m_pin.PeekAllocator()->Decommit();
  StopStreaming();
  m_dwFlags &= ~(kEosReceived | kEosDelivered);
  // The files are closed last, after the pin has been stopped, and a failed close outranks the
  // base class's result because it means the files are not complete.
  HRESULT close = CloseDestFiles();
  return FAILED(close) ? close : hr;
}

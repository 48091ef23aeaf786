/*
 * Renders the stream an effect delivers into one mono file per output channel. The connection
 * fixes the layout through CheckMediaType and SetMediaType, InitFileRefs then opens the outputs
 * for it, and SetSource names the range before its samples arrive. DoRenderSample splits a block
 * into float channels, adds the source's audio under a tail and passes the result to WriteFrames,
 * which converts it to the file depth. Ranges rendered one after another append to the same files
 * until ReopenFileRefs closes them.
 */
#include "CPlugInDst.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudioSource.h"
#include "CFileRef.h"
#include "IFile.h"

const CLSID CLSID_AudPlugInRender = {0x6F6FCB81, 0xB891, 0x11CF, {0xBB, 0xF8, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};

HRESULT CPlugInDst::CreateInstance(CPlugInDst** out, CAudDocument* doc, int outChannels, int bits) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outChannels < 1 || outChannels > 2 || (bits != 16 && bits != 24)) return AudFail(E_INVALIDARG);
  HRESULT hr = S_OK;
  auto* f = new (std::nothrow) CPlugInDst(doc, outChannels, bits, &hr);
  if (!f) return AudFail(E_OUTOFMEMORY);
  // This is the reference the caller receives; when construction reported a failure, releasing it
  // again disposes of the half-made renderer.
  f->NonDelegatingAddRef();
  if (FAILED(hr)) {
    f->NonDelegatingRelease();
    return AudFail(hr);
  }
  *out = f;
  return S_OK;
}

CPlugInDst::CPlugInDst(CAudDocument* doc, int outChannels, int bits, HRESULT* hr)
    : CBaseRenderer(CLSID_AudPlugInRender, "CPlugInDst", nullptr, hr),
      m_pDoc(doc),
      m_nOutChannels(outChannels),
      m_nBits(bits) {}

CPlugInDst::~CPlugInDst() = default;

HRESULT CPlugInDst::SetOutputChannels(int channels, BOOL convert) {
  if (channels < 1 || channels > 2) return E_INVALIDARG;
  // The layout is fixed once connected, since the accepted media type was checked against it.
  if (m_Pin.IsConnected()) return VFW_E_ALREADY_CONNECTED;
  m_nOutChannels = channels;
  m_bConvert = convert;
  return S_OK;
}

HRESULT CPlugInDst::CheckMediaType(const CMediaType* pmt) {
  if (!pmt || FAILED(::CheckMediaType(pmt, TRUE))) return E_INVALIDARG;
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(pmt->Format());
  // 3 - n swaps 1 and 2: with conversion on, one output asks for a stereo stream and two outputs
  // ask for a mono one.
  const int want = m_bConvert ? 3 - m_nOutChannels : m_nOutChannels;
  return wf->nChannels == want ? S_OK : E_INVALIDARG;
}

HRESULT CPlugInDst::SetMediaType(const CMediaType* pmt) {
  // The first 16 bytes are the fields before cbSize, which a plain PCM format block may leave out;
  // cbSize is therefore set here and not read.
  std::memcpy(&m_wf, pmt->Format(), 16);
  m_wf.cbSize = 0;
  m_nOutChannels = m_bConvert ? 3 - m_wf.nChannels : m_wf.nChannels;
  return S_OK;
}

HRESULT CPlugInDst::InitFileRefs(CFileRef* first, CFileRef* second) {
  if (!m_pDoc && (!first || (m_nOutChannels == 2 && !second))) return AudFail(E_UNEXPECTED);
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = 1;
  // The connected stream's rate wins; the document's rate serves when no media type has been set
  // yet.
  wf.nSamplesPerSec = m_wf.nSamplesPerSec ? m_wf.nSamplesPerSec : (DWORD)m_pDoc->GetSampleRate();
  wf.wBitsPerSample = (WORD)m_nBits;
  wf.nBlockAlign = (WORD)(m_nBits / 8);
  wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  // The number of files is taken from the layout at this moment, so this call belongs after the
  // connection. The frame count and the kept error start afresh with the new files.
  m_nFiles = m_nOutChannels;
  m_lFrames = 0;
  m_hrError = S_OK;
  CFileRef* given[2] = {first, second};
  for (int i = 0; i < m_nFiles; ++i) {
    if (given[i]) {
      m_out[i].SetFileRef(given[i]);
      continue;
    }
    std::string name;
    HRESULT hr = m_pDoc->MakeTempName(name, "FX");
    if (FAILED(hr)) return AudFail(hr);
    if (!m_out[i].OpenOutput(name.c_str(), 0, &wf)) {
      // The region's file, when it was made, deletes itself with the region.
      m_out[i].Release();
      CAudDocument::DiscardTempName(name);
      return AudFail(AUDERR_WRITE);
    }
  }
  return S_OK;
}

HRESULT CPlugInDst::ReopenFileRefs() {
  for (int i = 0; i < m_nFiles; ++i)
    if (!m_out[i].CloseOutput()) return AudFail(AUDERR_WRITE);
  return S_OK;
}

CFileRef* CPlugInDst::GetFileRef(int i) const { return i >= 0 && i < m_nFiles ? m_out[i].GetFileRef() : nullptr; }

void CPlugInDst::SetSource(CAudioSource* source, LONG first, LONG end) {
  // Keeps the range, the source pointer and the part counter changing together with respect to
  // other holders of the renderer lock.
  CAutoLock lock(&m_RendererLock);
  m_pSource = source;
  m_lFirst = first;
  m_lEnd = std::max(first, end);
  // Counts the frames received for this range only, which is how the tail is recognised; m_lFrames
  // runs on across ranges.
  m_lPartFrames = 0;
}

namespace {

inline float FullScale(float v) { return v; }
// -32768 becomes -1.0. The factor matches the 32768 that WriteFrames passes for 16-bit files, so
// levels are kept.
inline float FullScale(SHORT v) { return v * (1.0f / 32768.0f); }

}  // namespace

// The received frames into one float channel per output: a stereo input
// averaged for one output, a mono one doubled for two, other inputs by
// their first channels. Each layout has a loop of its own, so that each is
// a straight run over the block.
template <class T>
void CPlugInDst::SplitChannels(const T* in, int channels, LONG frames, float* const out[2]) const {
  float* const a = out[0];
  float* const b = out[1];
  if (m_nOutChannels == 1) {
    if (channels == 2)
      for (LONG i = 0; i < frames; ++i) a[i] = (FullScale(in[2 * i]) + FullScale(in[2 * i + 1])) * 0.5f;
    else if (channels == 1)
      for (LONG i = 0; i < frames; ++i) a[i] = FullScale(in[i]);
    else
      for (LONG i = 0; i < frames; ++i) a[i] = FullScale(in[i * channels]);
  } else if (channels == 2) {
    for (LONG i = 0; i < frames; ++i) {
      a[i] = FullScale(in[2 * i]);
      b[i] = FullScale(in[2 * i + 1]);
    }
  } else {
    for (LONG i = 0; i < frames; ++i) a[i] = b[i] = FullScale(in[i * channels]);
  }
}

HRESULT CPlugInDst::DoRenderSample(IMediaSample* sample) {
  // After a failed write later samples are refused at once, so no file gets audio with a gap in
  // it.
  if (FAILED(m_hrError)) return m_hrError;
  const bool isFloat = m_wf.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
  const int bytes = isFloat ? 4 : 2, channels = m_wf.nChannels;
  if (channels < 1 || m_nFiles == 0) return E_UNEXPECTED;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_POINTER;
  // A trailing partial frame is dropped by the division, and an empty sample is accepted without
  // writing.
  const LONG frames = sample->GetActualDataLength() / (channels * bytes);
  if (frames <= 0) return S_OK;
  try {
    // The work buffers only grow. This must come before their data pointers are taken, because a
    // resize can move the storage.
    for (auto& w : m_work)
      if (w.size() < AudPaddedCount(frames)) w.resize(AudPaddedCount(frames));
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY);
  }
  // Each output channel as floats of full scale 1.
  float* out[2] = {m_work[0].data(), m_work[1].data()};
  if (isFloat)
    SplitChannels(reinterpret_cast<const float*>(data), channels, frames, out);
  else
    SplitChannels(reinterpret_cast<const SHORT*>(data), channels, frames, out);
  // The tail: frames past the range are summed with the audio after it.
  const LONG inRange = m_lEnd - m_lFirst;
  if (m_pSource && m_lPartFrames + frames > inRange && m_pSource->GetNumChannels() == m_nOutChannels) {
    // With the range [1000, 1100), 80 frames already received and a block of 50, skip is 20 and
    // the source is read from 1100 to 1130. The first 20 frames stay as delivered and the other 30
    // are summed. Once the range is used up, skip is 0 and the whole block is tail.
    const LONG skip = std::max<LONG>(0, inRange - m_lPartFrames);
    const LONG from = m_lFirst + m_lPartFrames + skip;
    // The source may end inside the block; tail frames beyond its end are written as the effect
    // delivered them.
    const LONG to = std::min(m_lFirst + m_lPartFrames + frames, m_pSource->GetEnd());
    if (from < to) {
      try {
        m_src.resize((size_t)(to - from) * (size_t)m_nOutChannels);
      } catch (const std::bad_alloc&) {
        return AudFail(E_OUTOFMEMORY);
      }
      if (!m_pSource->GetWaveDataFloat(from, to, m_src.data())) return AudFail(AUDERR_READ);
      for (LONG k = 0; k < to - from; ++k)
        for (int c = 0; c < m_nOutChannels; ++c) out[c][skip + k] += m_src[(size_t)(k * m_nOutChannels + c)];
    }
  }
  m_lPartFrames += frames;
  const HRESULT hr = WriteFrames(out[0], m_nOutChannels == 2 ? out[1] : nullptr, frames);
  if (FAILED(hr)) {
    // Keeping the error makes the check at the top stop later samples, so the graph is told of the
    // abort once for a failed write.
    m_hrError = hr;
    AudFail(hr);
    NotifyEvent(EC_ERRORABORT, hr, 0);
  }
  return hr;
}

HRESULT CPlugInDst::WriteFrames(const float* left, const float* right, LONG frames) {
  try {
    // Three bytes a sample is the larger of the two depths, so one buffer size serves both.
    if (m_bytes.size() < AudPaddedCount(frames) * 3) m_bytes.resize(AudPaddedCount(frames) * 3);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const float* chans[2] = {left, right};
  for (int i = 0; i < m_nFiles; ++i) {
    // Without a right channel, a second file gets the left one, which keeps the files equally
    // long.
    const float* src = chans[i] ? chans[i] : left;
    if (m_nBits == 16)
      CopyFloatToInt16Clip(reinterpret_cast<SHORT*>(m_bytes.data()), src, (int)frames, 32768.0);
    else
      CopyFloatToInt24Clip(m_bytes.data(), src, (int)frames, 8388608.0);
    CFileRef* f = m_out[i].GetFileRef();
    // Write counts in frames here, not bytes; a short write is treated as a failure.
    if (!f || f->Write(m_bytes.data(), frames) != frames) return AUDERR_WRITE;
  }
  // Counted after the loop, so a block that failed in one file does not enter the total.
  m_lFrames += frames;
  return S_OK;
}

/*
 * Delivers a file's sound from a streaming thread. The constructor opens the file and settles
 * channels, rate and length, from which GetMediaType and DecideBufferSize derive the format and
 * buffer size. OnThreadCreate rewinds the reader, and FillBuffer then copies out of m_pending,
 * refilling it through ReadAudioPart, so decoded parts and samples may differ in size.
 */
#include "CMediaFileAudioStream.h"

#include <algorithm>
#include <cstring>

#include "CMediaFileSource.h"
#include "CVideoFile.h"
#include "dshow/CMediaType.h"

namespace {
constexpr int kSamplesPerSecond = 10;   // samples of a tenth of a second
}

CMediaFileAudioStream::CMediaFileAudioStream(CMediaFileSource* filter, const std::string& path, int rate, HRESULT* hr)
    : CSourceStream("Media file sound", hr, filter, u"Audio"), m_pFile(std::make_unique<CVideoFile>()) {
  HRESULT r = m_pFile->Open(path);
  if (SUCCEEDED(r) && !m_pFile->GetInfo().hasAudio) r = E_FAIL;
  if (FAILED(r)) {
    // The channel count is still 0 on this path, which makes GetMediaType refuse.
    if (hr) *hr = r;
    return;
  }
  const VideoStreamInfo& in = m_pFile->GetInfo();
  m_nChannels = in.channels;
  m_nRate = rate > 0 ? rate : in.sampleRate;
  m_llDuration = in.duration;
}

CMediaFileAudioStream::~CMediaFileAudioStream() {
  // The thread reads the file: it ends before the file goes.
  m_bStop = true;
  if (m_thread.joinable()) m_thread.join();
}

HRESULT CMediaFileAudioStream::GetMediaType(CMediaType* pmt) {
  if (!pmt) return E_POINTER;
  if (m_nChannels <= 0) return E_UNEXPECTED;
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = (WORD)m_nChannels;
  wf.nSamplesPerSec = (DWORD)m_nRate;
  wf.wBitsPerSample = 16;
  // Two bytes per channel: stereo at 44100 Hz gives blocks of 4 bytes and 176400 bytes per second.
  wf.nBlockAlign = (WORD)(2 * m_nChannels);
  wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
  pmt->InitMediaType();
  pmt->SetType(&MEDIATYPE_Audio);
  pmt->SetSubtype(&MEDIASUBTYPE_PCM);
  pmt->SetFormatType(&FORMAT_WaveFormatEx);
  pmt->SetSampleSize(wf.nBlockAlign);
  pmt->SetTemporalCompression(FALSE);
  return pmt->SetFormat(reinterpret_cast<const BYTE*>(&wf), sizeof wf) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaFileAudioStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!allocator || !request) return E_POINTER;
  request->cBuffers = std::max(request->cBuffers, 2L);
  // Stereo at 44100 Hz asks for 4410 * 2 * 2 = 17640 bytes. A larger request from the other side
  // is kept.
  request->cbBuffer = std::max(request->cbBuffer, (long)(m_nRate / kSamplesPerSecond) * 2 * m_nChannels);
  if (request->cbAlign <= 0) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  // At least one whole frame must fit, or FillBuffer would have no room and report the end at
  // once.
  return actual.cbBuffer < 2 * m_nChannels ? E_FAIL : S_OK;
}

HRESULT CMediaFileAudioStream::OnThreadCreate() {
  m_pending.clear();
  m_nPendingAt = 0;
  m_llFrames = 0;
  m_bEnd = false;
  return m_pFile->BeginAudio(m_nRate);
}

HRESULT CMediaFileAudioStream::FillBuffer(IMediaSample* sample) {
  BYTE* p = nullptr;
  HRESULT hr = sample->GetPointer(&p);
  if (FAILED(hr)) return hr;
  const size_t block = 2 * (size_t)m_nChannels;
  // Rounded down to whole frames, so that no frame is split between samples: 17642 bytes with
  // blocks of 4 give 17640.
  const size_t room = (size_t)sample->GetSize() / block * block;
  size_t filled = 0;
  while (filled < room) {
    if (m_nPendingAt >= m_pending.size()) {
      if (m_bEnd) break;
      m_nPendingAt = 0;
      hr = m_pFile->ReadAudioPart(m_pending);
      if (FAILED(hr)) return hr;
      // The loop then leaves with what it has. A partly filled sample is still delivered, and the
      // next call returns S_FALSE.
      if (hr == S_FALSE) m_bEnd = true;
      continue;
    }
    // Counted in bytes, while m_nPendingAt counts 16-bit values; hence the factors of 2.
    const size_t n = std::min(room - filled, (m_pending.size() - m_nPendingAt) * 2);
    std::memcpy(p + filled, m_pending.data() + m_nPendingAt, n);
    m_nPendingAt += n / 2;
    filled += n;
  }
  if (filled == 0) return S_FALSE;
  const LONGLONG frames = (LONGLONG)(filled / block);
  // Both times come from the running frame total, so rounding does not add up and each sample
  // starts where the last one ended. 4410 frames at 44100 Hz end at 1000000.
  REFERENCE_TIME start = m_llFrames * 10000000LL / m_nRate;
  m_llFrames += frames;
  REFERENCE_TIME end = m_llFrames * 10000000LL / m_nRate;
  sample->SetActualDataLength((long)filled);
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);
  return S_OK;
}

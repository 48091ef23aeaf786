/*
 * Reads a clip's file to fill in its media types, length and frame count, and turns its sound
 * track into mono clips backed by temporary wave files. ImportAudio relies on the audio type that
 * GetClipMediaProperties stored in the clip to tell whether there is sound. The loop is a separate
 * pair of times under its own lock.
 */
#include "CVideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudProgress.h"
#include "CFileRef.h"
#include "CRegion.h"
#include "CVideoClip.h"
#include "IFile.h"
#include "video/CVideoFile.h"

CVideoPlayer g_theVideoPlayer;

namespace {

// A stream the file lacks keeps the type InitMediaType gives it, without a format.
void FillTypes(const VideoStreamInfo& in, int clipType, CMediaType* source, CMediaType* video, CMediaType* audio) {
  source->InitMediaType();
  source->SetType(&MEDIATYPE_Stream);
  source->SetSubtype(clipType == 1 ? &MEDIASUBTYPE_Avi : &GUID_NULL);
  video->InitMediaType();
  if (in.hasVideo) {
    video->SetType(&MEDIATYPE_Video);
    video->SetSubtype(&MEDIASUBTYPE_RGB32);
    video->SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER vih{};
    vih.rcSource = vih.rcTarget = RECT{0, 0, in.width, in.height};
    // Frame time in 100 ns units: 25 frames a second give 400,000. An unknown rate gives 0.
    vih.AvgTimePerFrame = in.frameRate > 0 ? std::llround(1e7 / in.frameRate) : 0;
    vih.bmiHeader.biSize = sizeof vih.bmiHeader;
    vih.bmiHeader.biWidth = in.width;
    vih.bmiHeader.biHeight = in.height;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = 32;
    // Four bytes a pixel need no row padding: 640 by 480 takes 1,228,800 bytes.
    vih.bmiHeader.biSizeImage = (DWORD)in.width * (DWORD)in.height * 4;
    video->SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof vih);
    video->SetSampleSize(vih.bmiHeader.biSizeImage);
  }
  audio->InitMediaType();
  if (in.hasAudio) {
    WAVEFORMATEX wf{};
    InitMediaType16PCM(in.sampleRate, in.channels, audio, &wf);
  }
}

}  // namespace

// The clip is changed only after its file has opened and proved to hold video, so a failure leaves
// it as it was.
HRESULT CVideoPlayer::GetClipMediaProperties(CVideoClip* clip) {
  if (!clip) return AudFail(E_POINTER);
  if (clip->IsNull()) return S_OK;
  CVideoFile file;
  HRESULT hr = file.Open(clip->GetPath());
  if (FAILED(hr)) return AudFail(hr);
  const VideoStreamInfo& in = file.GetInfo();
  if (!in.hasVideo) return AudFail(E_INVALIDARG);
  CMediaType source, video, audio;
  FillTypes(in, clip->GetClipType(), &source, &video, &audio);
  clip->SetMediaTypes(source, video, audio);
  clip->SetDuration(in.duration, FALSE);
  // Capped at the largest LONG, as the file's count is 64 bits wide.
  clip->SetFrameCount((LONG)std::min<LONGLONG>(in.frameCount, 0x7FFFFFFF));
  return S_OK;
}

// The outputs are nulled at once and set only when every requested channel succeeded, so the
// caller never gets half a pair.
HRESULT CVideoPlayer::ImportAudio(CAudDocument* doc, CVideoClip* clip, CAudEvent** first, CAudEvent** second) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  if (!clip || clip->GetAudioMediaType().majortype == GUID_NULL) return S_OK;
  if (clip->GetAudioMediaType().majortype != MEDIATYPE_Audio) return AudFail(E_INVALIDARG);
  if (!doc) return AudFail(E_POINTER);
  CAudProgress progress(27051, 0);
  CVideoFile file;
  HRESULT hr = file.Open(clip->GetPath());
  if (FAILED(hr)) return AudFail(hr);
  std::vector<std::vector<float>> channels;
  // Captures nothing, so it can pass as a plain function pointer; the progress object travels as
  // user. A fraction of 0.5 is reported as 50 of 100.
  auto report = [](void* user, double done) -> BOOL {
    return static_cast<CAudProgress*>(user)->Update((LONG)std::lround(std::clamp(done, 0.0, 1.0) * 100), 100);
  };
  hr = file.ReadAudio(channels, report, &progress);
  // A read the user cancelled is reported as E_ABORT whatever code the reader returned.
  if (FAILED(hr)) return AudFail(progress.IsAborted() ? E_ABORT : hr);
  // Any document depth other than 24 is written as 16 bits.
  const int bits = doc->GetBitDepth() == 24 ? 24 : 16;
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = 1;
  wf.nSamplesPerSec = (DWORD)file.GetInfo().sampleRate;
  wf.wBitsPerSample = (WORD)bits;
  wf.nBlockAlign = (WORD)(bits / 8);
  wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  CAudEvent** outs[2] = {first, second};
  CAudEvent* made[2] = {nullptr, nullptr};
  // Channels past the second are ignored, and one the caller passed no pointer for is skipped.
  for (size_t c = 0; c < 2 && c < channels.size() && SUCCEEDED(hr); ++c) {
    if (!outs[c]) continue;
    std::vector<float>& x = channels[c];
    const LONG frames = (LONG)x.size();
    // Pads with silence to a multiple of four samples, 10 becoming 12; frames keeps the true count
    // for conversion and writing.
    x.resize(((size_t)frames + 3) & ~(size_t)3);
    // Three bytes a sample is enough for either depth.
    std::vector<BYTE> bytes(x.size() * 3 + 4);
    if (bits == 16)
      CopyFloatToInt16Clip(reinterpret_cast<SHORT*>(bytes.data()), x.data(), frames, 32768.0);
    else
      CopyFloatToInt24Clip(bytes.data(), x.data(), frames, 8388608.0);
    std::string name;
    CRegion r;
    if (FAILED(hr = doc->MakeTempName(name, "MX"))) break;
    // A short write counts as a failure, and so does a failed close.
    if (!r.OpenOutput(name.c_str(), frames, &wf) || r.GetFileRef()->Write(bytes.data(), frames) != frames ||
        !r.CloseOutput()) {
      hr = AUDERR_WRITE;
      break;
    }
    r.SetLength(frames);
    made[c] = CAudEvent::Create();
    if (!made[c] || !made[c]->GetImp()->PasteRegion(r, 0)) hr = E_OUTOFMEMORY;
  }
  if (FAILED(hr)) {
    // One failed channel discards the other as well.
    for (CAudEvent* e : made) CAudEvent::Destroy(e);
    return AudFail(hr);
  }
  for (size_t c = 0; c < 2; ++c)
    if (outs[c]) *outs[c] = made[c];
  return S_OK;
}

// Equal ends are accepted. Both are stored under one lock so that GetLoop reads a matching pair.
HRESULT CVideoPlayer::SetLoop(LONGLONG from, LONGLONG thru) {
  if (thru < from) return AudFail(E_INVALIDARG);
  std::lock_guard<std::mutex> lock(m_loopLock);
  m_llLoopFrom = from;
  m_llLoopThru = thru;
  return S_OK;
}

HRESULT CVideoPlayer::GetLoop(LONGLONG* from, LONGLONG* thru) const {
  if (!from || !thru) return AudFail(E_POINTER);
  std::lock_guard<std::mutex> lock(m_loopLock);
  *from = m_llLoopFrom;
  *thru = m_llLoopThru;
  return S_OK;
}

void CVideoPlayer::ResetLoop() {
  std::lock_guard<std::mutex> lock(m_loopLock);
  // A negative start is what IsLoopPlayEnabled takes as no loop.
  m_llLoopFrom = m_llLoopThru = -1;
}

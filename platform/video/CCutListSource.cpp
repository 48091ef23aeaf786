/*
 * Lays cuts end to end on one timeline and answers which picture belongs to a time on it. Create
 * opens the files and fixes the segments, totals and picture size; nothing here changes them
 * afterwards, so lookups need a lock only around the file readers. A push hands the time to the
 * pin, whose FillBuffer comes back to GetFrameAt for the pixels.
 */
#include "CCutListSource.h"

#include <algorithm>
#include <new>

#include "CCutListPropPage.h"
#include "CCutListStream.h"
#include "CVideoFile.h"

const CLSID CLSID_CutListSource = {0x5E7C0A13, 0x6D2B, 0x4F0E, {0x9B, 0x1A, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

CCutListSource::CCutListSource() : CSource("Cut list source", nullptr, CLSID_CutListSource) {}

HRESULT CCutListSource::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), out);
  return CSource::NonDelegatingQueryInterface(iid, out);
}

HRESULT CCutListSource::GetPages(CAUUID* pages) { return CBasePropertyPage::OnePage(CLSID_CutListPropPage, pages); }

int CCutListSource::GetGapCount() const {
  return (int)std::count_if(m_segments.begin(), m_segments.end(), [](const Segment& s) { return s.file < 0; });
}

HRESULT CCutListSource::Create(const std::vector<VideoCut>& cuts, CCutListSource** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* f = new (std::nothrow) CCutListSource();
  if (!f) return E_OUTOFMEMORY;
  f->NonDelegatingAddRef();
  HRESULT hr = S_OK;
  LONGLONG at = 0;
  std::vector<LONGLONG> frames;   // of each cut, negative for a gap's to come
  for (const VideoCut& c : cuts) {
    Segment s{at, c.length, c.fileStart, -1};
    LONGLONG n = c.frames;
    if (!c.path.empty()) {
      auto file = std::make_unique<CVideoFile>();
      // A failed open ends the loop; the steps after it test hr, and the half-built filter is
      // released at the end.
      if (FAILED(hr = file->Open(c.path))) break;
      const VideoStreamInfo& in = file->GetInfo();
      if (f->m_nWidth == 0 && in.hasVideo) {
        f->m_nWidth = in.width;
        f->m_nHeight = in.height;
        if (in.frameRate > 0) f->m_dFrameRate = in.frameRate;
      }
      if (s.length < 0) s.length = in.duration - c.fileStart;
      // The cut's share of the file's frames: in a 10 s file of 250 frames, a cut from 8 s to the
      // end is 20,000,000 units long and counts 50.
      if (n < 0) n = in.duration > 0 ? (LONGLONG)((double)in.frameCount * (double)std::max<LONGLONG>(0, s.length) / (double)in.duration) : 0;
      s.file = (int)f->m_files.size();
      f->m_files.push_back(std::move(file));
      f->m_paths.push_back(c.path);
    }
    s.length = std::max<LONGLONG>(0, s.length);
    f->m_segments.push_back(s);
    frames.push_back(n);
    at += s.length;
  }
  f->m_llDuration = at;
  // Gaps are counted only now because a later file may still have set the list's frame rate; a 2 s
  // gap at 25 frames per second adds 50.
  for (size_t i = 0; i < frames.size() && SUCCEEDED(hr); ++i)
    f->m_llFrames += frames[i] >= 0 ? frames[i] : (LONGLONG)((double)f->m_segments[i].length * f->m_dFrameRate / 1e7);
  if (SUCCEEDED(hr)) {
    // The pin adds itself to the filter, which deletes it.
    f->m_pStream = new (std::nothrow) CCutListStream(f, &hr);
    if (!f->m_pStream) hr = E_OUTOFMEMORY;
  }
  if (FAILED(hr)) {
    f->NonDelegatingRelease();
    return hr;
  }
  *out = f;
  return S_OK;
}

const VideoStreamInfo* CCutListSource::GetFileInfo(const std::string& path) const {
  for (size_t i = 0; i < m_paths.size(); ++i)
    if (m_paths[i] == path) return &m_files[i]->GetInfo();
  return nullptr;
}

void CCutListSource::GetVideoSize(int* width, int* height) const {
  if (width) *width = m_nWidth;
  if (height) *height = m_nHeight;
}

HRESULT CCutListSource::GetFrameAt(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_fileLock);
  for (const Segment& s : m_segments) {
    // Segments are half open, so a time on a boundary belongs to the later cut and an empty cut is
    // never chosen. With a cut placed at 2 s that starts 8 s into its file, t = 3 s reads the file
    // at 9 s.
    if (t < s.start || t >= s.start + s.length || s.file < 0) continue;
    return m_files[(size_t)s.file]->ReadFrame(s.fileStart + (t - s.start), pixels, width, height);
  }
  // A gap, or past the end: black of the list's size.
  const int w = std::max(1, m_nWidth), h = std::max(1, m_nHeight);
  // At least one pixel is returned even when no file gave a size; the pin stretches it over its
  // own frame.
  pixels.assign((size_t)w * (size_t)h, 0xFF000000u);
  if (width) *width = w;
  if (height) *height = h;
  return S_OK;
}

HRESULT CCutListSource::PushFrameAt(LONGLONG t) {
  if (!m_pStream) return E_UNEXPECTED;
  // Must come before the push, since FillBuffer takes both the picture and its time stamps from
  // this value.
  m_pStream->SetNextTime(t);
  return m_pStream->DoBufferProcessingOnce();
}

HRESULT CCutListSource::EndOfStream() { return m_pStream ? m_pStream->DeliverEndOfStream() : E_UNEXPECTED; }

/*
 * Keeps a song's row of video clips and reads and writes it as a record in the song file. Clips
 * are raw pointers that the track deletes itself, and adding, removing and loading keep the active
 * index and the count of file clips in step with the list. Plain gaps are not saved: loading adds
 * a clip whose file is there and moves it to its stored position, which puts the gap before it
 * back. A load that fails leaves the track empty.
 */
#include "CVideoTrack.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "AudError.h"
#include "afxcore/CFile.h"
#include "afxcore/CFileException.h"

namespace {

// Thrown for a record that ends early or holds impossible values; LoadClips turns it into E_FAIL.
struct ShortRead {};

// CFile::Read gives back a smaller count at the end of the file instead of throwing, so the count
// has to be compared.
void ReadExact(CFile* f, void* buf, UINT n) {
  if (f->Read(buf, n) != n) throw ShortRead{};
}

// Shifting byte by byte keeps the result free of the host's byte order: 04 01 reads as 0x0104,
// 260. A LONGLONG with its top bit set comes out negative, which LoadClips checks for.
template <class T>
T ReadLE(CFile* f) {
  BYTE b[sizeof(T)];
  ReadExact(f, b, sizeof b);
  unsigned long long v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= (unsigned long long)b[i] << (8 * i);
  return (T)v;
}

template <class T>
void WriteLE(CFile* f, T value) {
  BYTE b[sizeof(T)];
  const unsigned long long v = (unsigned long long)value;
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = (BYTE)(v >> (8 * i));
  f->Write(b, sizeof b);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

CVideoTrack::~CVideoTrack() { RemoveAllClips(); }

HRESULT CVideoTrack::AddClip(const char* path, CVideoClip** out, BOOL validate) {
  if (out) *out = nullptr;
  HRESULT hr = S_OK;
  auto* clip = new (std::nothrow) CVideoClip(path, &hr, validate);
  if (!clip) return AudFail(E_OUTOFMEMORY);
  if (SUCCEEDED(hr) && validate && !clip->IsValid()) hr = E_INVALIDARG;
  if (SUCCEEDED(hr)) {
    // Only the front clip is asked. A lone picture therefore takes neither a gap nor a second
    // clip, while a track starting with an AVI takes further AVIs and gaps.
    const bool firstAvi = !m_clips.empty() && m_clips.front()->GetClipType() == CVideoClip::kTypeAvi;
    // Either one clip of another kind, or AVI clips and gaps.
    const bool allowed = clip->IsNull() ? (m_clips.empty() || firstAvi)
                                        : (m_clips.empty() || (clip->GetClipType() == CVideoClip::kTypeAvi && firstAvi));
    if (!allowed) hr = E_INVALIDARG;
  }
  if (FAILED(hr)) {
    delete clip;
    return AudFail(hr);
  }
  try {
    m_clips.push_back(clip);
  } catch (const std::bad_alloc&) {
    delete clip;
    return AudFail(E_OUTOFMEMORY);
  }
  m_nActive = (int)m_clips.size() - 1;
  if (!clip->IsNull()) ++m_nFileClips;
  if (out) *out = clip;
  return S_OK;
}

// On failure the clip still belongs to the caller, who has to delete it, as CopyPropsTo and
// LoadClips do. The active index stays as it was.
HRESULT CVideoTrack::AddClip(CVideoClip* clip, BOOL validate) {
  if (!clip || (validate && !clip->IsValid())) return AudFail(E_INVALIDARG);
  try {
    m_clips.push_back(clip);
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY);
  }
  if (!clip->IsNull()) ++m_nFileClips;
  return S_OK;
}

HRESULT CVideoTrack::RemoveClipAt(int i) {
  if (i < 0 || i >= (int)m_clips.size()) return AudFail(E_INVALIDARG);
  CVideoClip* c = m_clips[(size_t)i];
  if (!c->IsNull()) --m_nFileClips;
  delete c;
  m_clips.erase(m_clips.begin() + i);
  // The clip before the removed one becomes active, or the new first one when index 0 went.
  m_nActive = i - 1;
  if (m_nActive < 0 && !m_clips.empty()) m_nActive = 0;
  // Gaps alone are no video: removing the AVI from [gap, AVI] empties the track. An offline clip
  // is no plain gap and keeps the track alive.
  bool onlyGaps = true;
  for (const CVideoClip* k : m_clips) onlyGaps = onlyGaps && IsPlainGap(k);
  if (onlyGaps) RemoveAllClips();
  return S_OK;
}

void CVideoTrack::RemoveAllClips() {
  for (CVideoClip* c : m_clips) delete c;
  m_clips.clear();
  m_nActive = -1;
  m_nFileClips = 0;
}

// The clip's index can change: a new gap pushes it to i + 1, a removed one pulls it to i - 1. Only
// the gap directly before it is adjusted; later clips keep their positions.
HRESULT CVideoTrack::MoveClip(int i, LONGLONG p) {
  if (p < 0 || i < 0 || i >= (int)m_clips.size()) return AudFail(E_INVALIDARG);
  CVideoClip* clip = m_clips[(size_t)i];
  if (clip->GetPosition() == p) return S_OK;
  clip->SetPosition(p);
  CVideoClip* gap = nullptr;
  if (i > 0 && IsPlainGap(m_clips[(size_t)i - 1])) {
    if (p == 0) {
      delete m_clips[(size_t)i - 1];
      m_clips.erase(m_clips.begin() + (i - 1));
      if (m_nActive >= i) --m_nActive;
      return S_OK;
    }
    gap = m_clips[(size_t)i - 1];
  } else {
    if (p == 0) return S_OK;
    gap = new (std::nothrow) CVideoClip();
    if (!gap) return AudFail(E_OUTOFMEMORY);
    try {
      m_clips.insert(m_clips.begin() + i, gap);
    } catch (const std::bad_alloc&) {
      delete gap;
      return AudFail(E_OUTOFMEMORY);
    }
    if (m_nActive >= i) ++m_nActive;
  }
  // The gap ends one unit before the clip's start.
  gap->SetDuration(p - 1, TRUE);
  // The gap gets frames at the clip's own rate: 300 frames over 100,000,000 units and p =
  // 50,000,001 give 300 * 50,000,000 / 100,000,000 = 150. A length of zero cannot be divided by,
  // so it gives 0 frames.
  const LONGLONG whole = clip->GetDuration(TRUE);
  gap->SetFrameCount(whole > 0 ? (LONG)((LONGLONG)clip->GetFrameCount(TRUE) * (p - 1) / whole) : 0);
  return S_OK;
}

HRESULT CVideoTrack::SetActiveClip(int i) {
  if (i < 0 || i >= (int)m_clips.size()) return AudFail(E_INVALIDARG);
  m_nActive = i;
  return S_OK;
}

CVideoClip* CVideoTrack::GetClip(int i) const {
  return i >= 0 && i < (int)m_clips.size() ? m_clips[(size_t)i] : nullptr;
}

LONGLONG CVideoTrack::GetDuration(BOOL whole) const {
  LONGLONG d = 0;
  for (const CVideoClip* c : m_clips) d += c->GetDuration(whole);
  return d;
}

LONG CVideoTrack::GetFrameCount(BOOL whole) const {
  LONG n = 0;
  for (const CVideoClip* c : m_clips) n += c->GetFrameCount(whole);
  return n;
}

HRESULT CVideoTrack::CopyPropsTo(CVideoTrack* other) const {
  if (!other) return AudFail(E_POINTER);
  if (other == this) return S_OK;
  other->RemoveAllClips();
  for (const CVideoClip* c : m_clips) {
    auto* copy = new (std::nothrow) CVideoClip(*c, nullptr, FALSE);
    if (!copy) return AudFail(E_OUTOFMEMORY);
    HRESULT hr = other->AddClip(copy, FALSE);
    if (FAILED(hr)) {
      delete copy;
      return hr;
    }
  }
  // AddClip for a ready clip does not set the active index, so it is copied here.
  other->m_nActive = m_nActive;
  other->m_nFileClips = m_nFileClips;
  return S_OK;
}

HRESULT CVideoTrack::SaveClips(CFile* file) const {
  if (!file) return AudFail(E_POINTER);
  WORD count = 0;
  for (const CVideoClip* c : m_clips) {
    if (!c) return AudFail(E_POINTER);
    if (IsKept(c)) ++count;
  }
  try {
    WriteLE<WORD>(file, count);
    for (const CVideoClip* c : m_clips) {
      if (!IsKept(c)) continue;
      const std::string& path = c->GetPath();
      WriteLE<WORD>(file, (WORD)(path.size() + 1));
      file->Write(path.c_str(), (UINT)path.size() + 1);
      LONGLONG ts = 0, te = 0;
      c->GetTrim(&ts, &te);
      WriteLE<LONGLONG>(file, c->GetPosition());
      WriteLE<LONGLONG>(file, ts);
      WriteLE<LONGLONG>(file, te);
    }
  } catch (const CFileException&) {
    return AudFail(E_FAIL);
  }
  return S_OK;
}

HRESULT CVideoTrack::LoadClips(CFile* file, BOOL validate) {
  RemoveAllClips();
  if (!file) return AudFail(E_POINTER);
  bool missing = false;
  try {
    const WORD count = ReadLE<WORD>(file);
    for (WORD k = 0; k < count; ++k) {
      const WORD len = ReadLE<WORD>(file);
      // A name longer than a path may be, or longer than what is left of
      // the record, is damage, not a name.
      if (len == 0 || len > CVideoClip::kMaxPath + 1 || len > file->GetLength() - file->GetPosition())
        throw ShortRead{};
      // Has exactly the room of the longest length let through above, 260 bytes.
      char name[CVideoClip::kMaxPath + 1];
      ReadExact(file, name, len);
      // The length counts the name and its one terminating zero.
      if (strnlen(name, len) != (size_t)len - 1) throw ShortRead{};
      const std::string path(name, strnlen(name, len));
      const LONGLONG pos = ReadLE<LONGLONG>(file), ts = ReadLE<LONGLONG>(file), te = ReadLE<LONGLONG>(file);
      if (path.empty() || pos < 0 || ts < 0 || te < ts) throw ShortRead{};
      if (!FileExists(path)) {
        // Kept as a gap of its trimmed length that remembers the file.
        auto* gap = new (std::nothrow) CVideoClip();
        if (!gap) throw std::bad_alloc();
        gap->MakeOffline(path.c_str(), pos, ts, te);
        // With a non-null clip and no validation AddClip fails only for lack of memory, hence the
        // bad_alloc.
        if (FAILED(AddClip(gap, FALSE))) {
          delete gap;
          throw std::bad_alloc();
        }
        missing = true;
        continue;
      }
      CVideoClip* clip = nullptr;
      HRESULT hr = AddClip(path.c_str(), &clip, validate);
      if (FAILED(hr)) {
        RemoveAllClips();
        return AudFail(hr);
      }
      clip->SetTrim(ts, te);
      // The new clip is the last one. Index and position are already known to be valid, so a
      // failure can only be lack of memory.
      if (FAILED(MoveClip((int)m_clips.size() - 1, pos))) {
        RemoveAllClips();
        return AudFail(E_OUTOFMEMORY);
      }
    }
  } catch (const ShortRead&) {
    RemoveAllClips();
    return AudFail(E_FAIL);
  } catch (const CFileException&) {
    RemoveAllClips();
    return AudFail(E_FAIL);
  } catch (const std::bad_alloc&) {
    RemoveAllClips();
    return AudFail(E_OUTOFMEMORY);
  }
  int first = -1;
  for (int i = 0; i < (int)m_clips.size() && first < 0; ++i)
    if (IsKept(m_clips[(size_t)i])) first = i;
  if (first < 0) {
    RemoveAllClips();
  } else {
    // A clip that plays a file is preferred to an offline one: [offline, gap, AVI] makes index 2
    // active.
    int fileClip = -1;
    for (int i = 0; i < (int)m_clips.size() && fileClip < 0; ++i)
      if (!m_clips[(size_t)i]->IsNull()) fileClip = i;
    m_nActive = fileClip >= 0 ? fileClip : first;
  }
  return missing ? 1 : S_OK;
}

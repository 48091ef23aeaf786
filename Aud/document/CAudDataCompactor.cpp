#include "CAudDataCompactor.h"

#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudLibrary.h"
#include "AudSampleFormats.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CAudProgress.h"
#include "CAutoBuf.h"
#include "CDosFileSys.h"
#include "CDurableSync.h"
#include "CFileRef.h"

namespace {

constexpr LONG kMaxBlockFrames = 0x8000;
constexpr SIZE_T kBufferBytes = 0x20000;

// A used stretch of a source file, [from, to) in frames, and where it
// starts in the output.
struct UsedRange {
  LONG from, to;
  LONG out = 0;
};

struct Collected {
  CAudEventImp* pImp;
  std::unique_ptr<CAudEventImp> saved;   // bundle mode: the clip's own list
};

struct State {
  std::string path;   // empty: no compaction open
  BOOL bBundle = FALSE, bExternal = FALSE, bConvert = FALSE, bDither = FALSE;
  int nBits = 0;
  std::vector<Collected> events;
  // The used ranges of each source, sorted and disjoint; each source
  // holds one count while it is listed.
  std::map<CFileRef*, std::vector<UsedRange>> used;
};

State g_c;

// A finished compaction whose new file is still being made durable: the
// clips read the new file, and until the disk has it the old files stay
// (each source keeps its count) and every region moved can be put back.
struct Moved {
  CAudEventImp* pImp;
  int nIndex;
  CFileRef* pOld;
  LONG lOldOffset;
};
struct Pending {
  std::unique_ptr<CDurableSync> sync;
  CFileRef* pOut = nullptr;   // one count
  std::map<CFileRef*, std::vector<UsedRange>> used;
  std::vector<Moved> moved;
  std::function<void(HRESULT)> listener;
};

Pending g_p;

void ForgetUsed() {
  for (auto& [ref, ranges] : g_c.used) ref->Release();
  g_c.used.clear();
}

void ForgetEvents() { g_c.events.clear(); }

// Adds [a, b), merging with the ranges it overlaps or touches.
void AddRange(std::vector<UsedRange>& v, LONG a, LONG b) {
  if (b <= a) return;
  auto it = std::lower_bound(v.begin(), v.end(), a, [](const UsedRange& r, LONG x) { return r.to < x; });
  while (it != v.end() && it->from <= b) {
    a = std::min(a, it->from);
    b = std::max(b, it->to);
    it = v.erase(it);
  }
  v.insert(it, UsedRange{a, b});
}

BOOL Start(LPCSTR pszPath, BOOL bBundle, BOOL bExternal, BOOL bConvert, int nBits, BOOL bDither) {
  if (!g_c.path.empty() || !pszPath || !*pszPath) return FALSE;
  // The last run's sources are still listed until its file is durable.
  CAudDataCompactor::Settle();
  ForgetEvents();
  ForgetUsed();
  for (CFileRef* r = CFileRef::GetFirst(); r; r = r->GetNext())
    if (strcasecmp(r->GetFileName(), pszPath) == 0) return FALSE;
  g_c.path = pszPath;
  g_c.bBundle = bBundle;
  g_c.bExternal = bExternal;
  g_c.bConvert = bConvert;
  g_c.nBits = nBits;
  g_c.bDither = bDither;
  return TRUE;
}

BOOL Included(const CRegion& r) {
  CFileRef* f = r.GetFileRef();
  return f && (g_c.bExternal || !f->IsExternal());
}

// Frames per copy block: what the buffer holds at the widest form a block
// takes (source, output, or the 32-bit words of the conversion).
LONG BlockFrames(const WAVEFORMATEX& src, const WAVEFORMATEX& out, bool bWiden32) {
  SIZE_T width = std::max<SIZE_T>({src.nBlockAlign, out.nBlockAlign, bWiden32 ? (SIZE_T)src.nChannels * 4 : 0, 1});
  return (LONG)std::min<SIZE_T>(kMaxBlockFrames, kBufferBytes / width);
}

// Copies every used range into the output; FALSE on a failure or a cancel.
BOOL CopyRanges(CFileRef* pOut, const WAVEFORMATEX& wfOut, int nSrcBits, LONG lTotal, BYTE* buf) {
  CAudProgress progress(27005, 0);
  LONG done = 0;
  WAVEFORMATEX wfSrc = wfOut;
  wfSrc.wBitsPerSample = (WORD)nSrcBits;
  wfSrc.nBlockAlign = (WORD)(wfSrc.nChannels * (nSrcBits / 8));
  const bool bWiden = g_c.bConvert && nSrcBits != wfOut.wBitsPerSample;
  const LONG lBlock = BlockFrames(wfSrc, wfOut, bWiden && nSrcBits == 24);
  for (CFileRef* f = CFileRef::GetFirst(); f; f = f->GetNext()) {
    auto it = g_c.used.find(f);
    if (it == g_c.used.end()) continue;
    for (UsedRange& r : it->second) {
      r.out = done;
      // One pass front to back: read through the system's cache, whose
      // read-ahead direct reads would forgo (playback opens it again its
      // own way).
      if (FAILED(AudFail(f->GetFile()->Open(f->GetFileName(), AUDFILE_READ, 0, 0)))) return FALSE;
      if (f->Seek(r.from, 0) < 0) {
        f->Close();
        return AudFail(AUDERR_SEEK), FALSE;
      }
      for (LONG at = r.from; at < r.to;) {
        LONG n = std::min(lBlock, r.to - at);
        if (f->Read(buf, n) != n) {
          f->Close();
          return AudFail(AUDERR_READ), FALSE;
        }
        const int nSamples = (int)(n * wfSrc.nChannels);
        if (bWiden && nSrcBits == 16) {
          WaveMix_Widen16(24, buf, nSamples);
        } else if (bWiden && nSrcBits == 24) {
          WaveMix_Widen24(buf, nSamples);
          LONG* w = reinterpret_cast<LONG*>(buf);
          SHORT* o = reinterpret_cast<SHORT*>(buf);
          if (g_c.bDither) {
            // Dithered at half scale, so that noise on a full-scale sample
            // cannot wrap round; the result is clipped instead.
            for (int i = 0; i < nSamples; i++) w[i] >>= 1;
            AudDither(w, nSamples, 31 - wfOut.wBitsPerSample);
            for (int i = 0; i < nSamples; i++) o[i] = (SHORT)std::clamp<LONG>(w[i] >> 15, -32768, 32767);
          } else {
            for (int i = 0; i < nSamples; i++) o[i] = (SHORT)(w[i] >> 16);
          }
        }
        if (pOut->Write(buf, n) != n) {
          f->Close();
          return AudFail(AUDERR_WRITE), FALSE;
        }
        at += n;
        done += n;
        if (!progress.Update(done, lTotal)) {
          f->Close();
          return AudFail(E_ABORT), FALSE;
        }
      }
      f->Close();
    }
  }
  return TRUE;
}

// The regions moved into pOut read their old files again, last first.
void PutBack(const std::vector<Moved>& moved, CFileRef* pOut) {
  for (auto m = moved.rbegin(); m != moved.rend(); ++m) {
    if (m->nIndex >= m->pImp->GetSize()) continue;
    CRegion& r = m->pImp->GetAt(m->nIndex);
    if (r.GetFileRef() != pOut) continue;
    r.SetFileRef(m->pOld);
    r.SetOffset(m->lOldOffset);
  }
}

}  // namespace

BOOL CAudDataCompactor::CreateFileA(LPCSTR pszPath, BOOL bIncludeExternal) {
  return Start(pszPath, FALSE, bIncludeExternal, FALSE, 0, FALSE);
}

BOOL CAudDataCompactor::CreateForBitDepth(LPCSTR pszPath, int nBits, BOOL bDither) {
  if (nBits != 16 && nBits != 24) return FALSE;
  return Start(pszPath, FALSE, TRUE, TRUE, nBits, bDither);
}

BOOL CAudDataCompactor::CreateBundle(LPCSTR pszPath) { return Start(pszPath, TRUE, TRUE, FALSE, 0, FALSE); }

BOOL CAudDataCompactor::IsOpen() { return !g_c.path.empty(); }

BOOL CAudDataCompactor::Write(CAudEvent* pEvent) {
  if (g_c.path.empty() || !pEvent) return FALSE;
  CAudEventImp* imp = pEvent->GetImp();
  try {
    for (const Collected& c : g_c.events)
      if (c.pImp == imp) return TRUE;
    for (int i = 0; i < imp->GetSize(); i++) {
      const CRegion& r = imp->GetAt(i);
      if (!Included(r)) continue;
      auto [it, added] = g_c.used.try_emplace(r.GetFileRef());
      if (added) it->first->AddRef();
      AddRange(it->second, r.GetOffset(), r.GetOffset() + r.GetLength());
    }
    Collected c{imp, nullptr};
    if (g_c.bBundle) c.saved = std::make_unique<CAudEventImp>(*imp);
    g_c.events.push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  return TRUE;
}

BOOL CAudDataCompactor::Close() {
  if (g_c.path.empty()) return FALSE;
  const std::string path = g_c.path;
  g_c.path.clear();
  auto fail = [](CFileRef* pOut) {
    if (pOut) pOut->Release();   // a new file: deleted with its reference
    ForgetUsed();
    if (!g_c.bBundle) ForgetEvents();
    return FALSE;
  };
  WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  bool found = false;
  for (const Collected& c : g_c.events) {
    WAVEFORMATEX f{};
    if (!c.pImp->GetWaveFormat(&f, sizeof f)) return fail(nullptr);
    if (f.wFormatTag != 0) {
      wf = f;
      wf.cbSize = 0;
      found = true;
      break;
    }
  }
  (void)found;
  // The samples are written as they are: an extensible header of integer
  // samples becomes the plain one, whose short form the output can hold.
  if (wf.wFormatTag == WAVE_FORMAT_EXTENSIBLE) wf.wFormatTag = WAVE_FORMAT_PCM;
  LONGLONG total = 0;
  for (auto& [ref, ranges] : g_c.used) {
    // Frames of other widths or rates would be garbage in the one output.
    WAVEFORMATEX f{};
    if (FAILED(ref->GetFile()->GetWaveFormat(&f, sizeof f)) || f.nChannels != wf.nChannels ||
        f.nSamplesPerSec != wf.nSamplesPerSec || f.wBitsPerSample != wf.wBitsPerSample)
      return AudFail(AUDERR_BADFORMAT), fail(nullptr);
    for (const UsedRange& r : ranges) total += r.to - r.from;
  }
  if (total > 0x7FFFFFFF) return AudFail(E_OUTOFMEMORY), fail(nullptr);
  const int nSrcBits = wf.wBitsPerSample;
  // Only 16- and 24-bit integer samples convert.
  if (g_c.bConvert && nSrcBits != g_c.nBits &&
      (wf.wFormatTag != WAVE_FORMAT_PCM || (nSrcBits != 16 && nSrcBits != 24)))
    return AudFail(AUDERR_BADFORMAT), fail(nullptr);
  if (g_c.bConvert) {
    wf.wBitsPerSample = (WORD)g_c.nBits;
    wf.nBlockAlign = (WORD)(wf.nChannels * (g_c.nBits / 8));
    wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  }
  CFileRef::CloseAll();
  // A bundle is part of a song being saved, which waits for its audio; a
  // compaction's new file is made durable while the user goes on.
  std::optional<CDurableSync::CDeferScope> defer;
  if (!g_c.bBundle) defer.emplace();
  const LONG lFrames = total > 0 ? (LONG)total : 1;
  CFileRef* out = g_c.bBundle ? CFileRef::CreateOnFS(CDosFileSys::GetBuiltIn(), path.c_str(), wf.nBlockAlign, lFrames)
                              : CFileRef::CreateNew(path.c_str(), wf.nBlockAlign, lFrames);
  if (!out) return AudFail(AUDERR_CANTOPEN), fail(nullptr);
  if (FAILED(out->GetFile()->SetWaveFormat(&wf))) return AudFail(AUDERR_WRITE), fail(out);
  if (g_c.bBundle) out->SetBundle(TRUE);
  if (total == 0) {
    // A wave file holds at least one frame.
    BYTE zero[16] = {};
    if (out->Write(zero, 1) != 1) return AudFail(AUDERR_WRITE), fail(out);
    out->SetArchived(TRUE);
  } else {
    CAutoBuf buf(kBufferBytes);
    if (!buf.Get()) return AudFail(E_OUTOFMEMORY), fail(out);
    if (!CopyRanges(out, wf, nSrcBits, (LONG)total, buf.Get())) return fail(out);
  }
  if (FAILED(out->Close())) return fail(out);
  std::unique_ptr<CDurableSync> sync = defer ? defer->Start() : nullptr;
  std::vector<Moved> moved;
  {
    CAudProgress progress(27006, 0);
    LONG n = 0;
    for (const Collected& c : g_c.events) {
      for (int i = 0; i < c.pImp->GetSize(); i++) {
        CRegion& r = c.pImp->GetAt(i);
        if (!Included(r)) continue;
        auto it = g_c.used.find(r.GetFileRef());
        if (it == g_c.used.end()) continue;
        const LONG off = r.GetOffset();
        auto rg = std::upper_bound(it->second.begin(), it->second.end(), off,
                                   [](LONG x, const UsedRange& u) { return x < u.from; });
        if (rg == it->second.begin()) continue;
        --rg;
        if (sync) {
          try {
            moved.push_back(Moved{c.pImp, i, r.GetFileRef(), off});
          } catch (const std::bad_alloc&) {
            // Nothing to put back with: the file is waited for here.
            if (FAILED(sync->Wait())) return AudFail(AUDERR_WRITE), PutBack(moved, out), fail(out);
            sync.reset();
            moved.clear();
          }
        }
        r.SetOffset(off - rg->from + rg->out);
        r.SetFileRef(out);
      }
      progress.Update(++n, (LONG)g_c.events.size());
    }
  }
  if (sync) {
    g_p.sync = std::move(sync);
    g_p.pOut = out;
    g_p.used = std::move(g_c.used);
    g_c.used.clear();
    g_p.moved = std::move(moved);
    ForgetEvents();
    return TRUE;
  }
  out->Release();
  ForgetUsed();
  if (!g_c.bBundle) ForgetEvents();
  return TRUE;
}

HRESULT CAudDataCompactor::Settle() {
  if (!g_p.sync) return S_OK;
  const HRESULT hr = g_p.sync->Wait();
  g_p.sync.reset();
  if (FAILED(hr)) PutBack(g_p.moved, g_p.pOut);
  g_p.moved.clear();
  CFileRef* out = g_p.pOut;
  g_p.pOut = nullptr;
  // The sources the clips left go now (those no one else holds are deleted),
  // or after a failure the new file does.
  std::map<CFileRef*, std::vector<UsedRange>> used = std::move(g_p.used);
  g_p.used.clear();
  for (auto& [ref, ranges] : used) ref->Release();
  if (out) out->Release();
  std::function<void(HRESULT)> listener = std::move(g_p.listener);
  g_p.listener = nullptr;
  if (FAILED(hr)) AudFail(hr);
  if (listener) listener(hr);
  return hr;
}

BOOL CAudDataCompactor::IsPending() { return g_p.sync != nullptr; }

BOOL CAudDataCompactor::IsDurable() { return !g_p.sync || g_p.sync->IsDone(); }

void CAudDataCompactor::SetSettleListener(std::function<void(HRESULT)> fn) { g_p.listener = std::move(fn); }

void CAudDataCompactor::ForgetEvent(CAudEventImp* pImp) {
  if (g_p.moved.empty()) return;
  g_p.moved.erase(std::remove_if(g_p.moved.begin(), g_p.moved.end(), [pImp](const Moved& m) { return m.pImp == pImp; }),
                  g_p.moved.end());
}

BOOL CAudDataCompactor::EndBundle() {
  if (!g_c.bBundle) return FALSE;
  for (Collected& c : g_c.events)
    if (c.saved) *c.pImp = *c.saved;
  ForgetEvents();
  g_c.bBundle = FALSE;
  return TRUE;
}

void CAudDataCompactor::Abort() {
  ForgetEvents();
  ForgetUsed();
  g_c.path.clear();
  g_c.bBundle = FALSE;
}

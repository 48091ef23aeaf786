/*
 * Keeps shared, counted references to wave files and draws minimum/maximum pictures of them. The
 * Create functions find or open a file and chain its reference into m_pInstList; the last Release
 * closes the file and may delete it. For a picture, GetRenderData has GetOverview find an overview
 * on disk or queue the reference. CRenderer's thread then builds the overview through
 * BeginBkRender, StepBkRender and EndBkRender, and later calls read their columns through Render.
 * Foreground and background scans share one buffer under g_csRender.
 */
#include "CFileRef.h"


#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <cstdlib>
#include <new>

#include <mutex>

#include "AudLibrary.h"
#include "AudSampleFormats.h"
#include "CAudThread.h"
#include "CRiffWaveFile.h"
#include "AudSettings.h"
#include "CAudConfig.h"

CFileRef* CFileRef::m_pInstList = nullptr;

namespace {
constexpr int kReadMode = AUDFILE_READ | AUDFILE_DIRECT;
constexpr LONG kFramesPerPoint = 64;
constexpr LONG kBlockFrames = 0x4000;
constexpr size_t kBufferBytes = 0x10000;

// Shared by every render, foreground and background, with the scan states:
// both only under the render lock. Made with the first file reference.
BYTE* g_pBuffer = nullptr;
std::mutex g_csRender;

// An overview is written under this name and renamed when complete, so an
// overview name always names a whole overview.
std::string PartName(const std::string& overview) { return overview + ".part"; }

// A reader of its own, outside the disk cache, which has no lock and
// belongs to the streaming threads.
IFile* OpenReader(const std::string& path) {
  auto* f = new (std::nothrow) CRiffWaveFile();
  if (f && FAILED(f->Open(path.c_str(), AUDFILE_READ, 0, 0))) {
    f->Release();
    return nullptr;
  }
  return f;
}
void ReleaseFile(IFile*& f) {
  if (!f) return;
  f->Close();
  f->Release();
  f = nullptr;
}
}  // namespace

// The background renderer: a queue of file references whose first is being
// rendered, one block per tick of a low-priority thread. The thread's ticks
// hold the queue lock; nothing that holds the queue lock waits for the
// thread (it suspends itself when it finds the queue empty).
class CFileRef::CRenderer : public IAudThreadClient {
 public:
  void OnThreadWake() override {
    // Locks nest in the order m_ctl, m_lock, g_csRender. m_lock is held through the whole tick, so
    // whoever gets it in Forget or IsQueued knows that no step is halfway through.
    std::lock_guard<std::mutex> g(m_lock);
    if (m_queue.empty()) {
      m_pThread->Suspend();
      return;
    }
    CFileRef* r = m_queue.front();
    // A null m_pView means that the front reference has not begun. Begin returns 0 once the file
    // is mapped, later ticks step, and 1 (done) or a negative code ends the render and takes it
    // off the queue, so the next tick turns to the one behind it.
    HRESULT hr = r->m_pView ? r->StepBkRender() : r->BeginBkRender();
    if (hr != 0) r->EndBkRender(hr < 0);
  }
  // r must not be queued yet, as no duplicate is looked for; GetOverview queues only right after
  // making m_pScan. r goes in before the thread is resumed, because a tick that finds the queue
  // empty suspends the thread again.
  HRESULT Queue(CFileRef* r) {
    std::lock_guard<std::mutex> c(m_ctl);
    {
      std::lock_guard<std::mutex> g(m_lock);
      try {
        m_queue.push_back(r);
      } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
      }
    }
    if (!StartThreadLocked()) {
      std::lock_guard<std::mutex> g(m_lock);
      m_queue.erase(std::find(m_queue.begin(), m_queue.end(), r));
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  BOOL StartThreadLocked() {
    if (!m_pThread) {
      auto* t = new (std::nothrow) CAudThread();
      if (!t || !t->Create()) {
        delete t;
        return FALSE;
      }
      t->SetInterval(1);
      t->SetPriority(GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS ? THREAD_PRIORITY_IDLE
                                                                                      : THREAD_PRIORITY_LOWEST);
      t->SetClient(this);
      m_pThread = t;
    }
    m_pThread->Resume();
    return TRUE;
  }
  BOOL IsQueued(const CFileRef* r) {
    std::lock_guard<std::mutex> g(m_lock);
    return std::find(m_queue.begin(), m_queue.end(), r) != m_queue.end();
  }
  // Whether r is queued; an idle thread is ended.
  BOOL IsRendering(const CFileRef* r) {
    std::lock_guard<std::mutex> c(m_ctl);
    bool empty;
    BOOL queued;
    {
      std::lock_guard<std::mutex> g(m_lock);
      empty = m_queue.empty();
      queued = std::find(m_queue.begin(), m_queue.end(), r) != m_queue.end();
    }
    // An idle thread is ended; a queue left by a stopped thread goes on.
    if (empty)
      StopThreadLocked();
    else
      StartThreadLocked();
    return queued;
  }
  // A reference going away: its render ends as failed, or it leaves the queue.
  void Forget(CFileRef* r) {
    // With m_lock held no tick is using r, and afterwards none will, so the destructor can then
    // release the reader that the steps use. A set m_pView means r is half rendered, and
    // EndBkRender unmaps and deletes its partial file.
    std::lock_guard<std::mutex> g(m_lock);
    if (r->m_pView)
      r->EndBkRender(TRUE);
    else if (auto it = std::find(m_queue.begin(), m_queue.end(), r); it != m_queue.end())
      m_queue.erase(it);
  }
  // Takes no lock itself: EndBkRender is called from OnThreadWake and Forget, which both hold
  // m_lock, and a std::mutex cannot be locked twice by one thread.
  void Remove(CFileRef* r) {  // under m_lock
    if (auto it = std::find(m_queue.begin(), m_queue.end(), r); it != m_queue.end()) m_queue.erase(it);
  }
  void StopThread() {
    std::lock_guard<std::mutex> c(m_ctl);
    StopThreadLocked();
  }

 private:
  void StopThreadLocked() {
    if (!m_pThread) return;
    m_pThread->Destroy();  // waits for a tick in progress
    delete m_pThread;
    m_pThread = nullptr;
  }
  std::mutex m_lock;  // the queue and every background step
  std::vector<CFileRef*> m_queue;
  std::mutex m_ctl;   // the thread's making and ending; never taken by the thread
  CAudThread* m_pThread = nullptr;
};

CFileRef::CRenderer& CFileRef::Renderer() {
  // Never destroyed: its thread is ended by the engine's close, not by the
  // static destructors that run after the platform's own objects are gone.
  static CRenderer* renderer = new CRenderer;
  return *renderer;
}

CFileRef::CFileRef(const std::string& path, IFile* pFile, IFileSys* pFs, BOOL bAutoDelete)
    : m_strPath(path), m_pFile(pFile), m_pFs(pFs), m_bAutoDelete(bAutoDelete) {
  if (!m_pInstList && !g_pBuffer) g_pBuffer = new (std::nothrow) BYTE[kBufferBytes];
  m_pNext = m_pInstList;
  m_pInstList = this;
}

CFileRef::~CFileRef() {
  Renderer().Forget(this);
  for (CFileRef** pp = &m_pInstList; *pp; pp = &(*pp)->m_pNext)
    if (*pp == this) {
      *pp = m_pNext;
      break;
    }
  ReleaseFile(m_pRenderReader);
  ReleaseFile(m_pOverviewReader);
  if (m_pFile) {
    m_pFile->Close();
    m_pFile->Release();
  }
  if (!m_pInstList) {
    std::lock_guard<std::mutex> g(g_csRender);
    delete[] g_pBuffer;
    g_pBuffer = nullptr;
  }
  if (m_bAutoDelete && !m_bExternal && !m_bArchived) {
    IFileSys* fs = m_pFs ? m_pFs : AudGetFileSys();
    // The engine may already be closed: the library's own file still goes.
    if (fs)
      fs->Delete(m_strPath.c_str());
    else
      std::remove(m_strPath.c_str());
  }
}

LONG CFileRef::Release() {
  LONG n = --m_cRef;
  if (n <= 0) delete this;
  return n;
}

std::string CFileRef::CanonName(IFileSys* pFs, LPCSTR pszPath) {
  char canon[PATH_MAX];
  if (!pFs || FAILED(pFs->GetCanonName(pszPath, canon, sizeof canon))) return std::string();
  // Two names of one file (a link, a relative path) are one reference.
  std::error_code ec;
  // canonical fails for a file that does not exist, so a name about to be created keeps the form
  // the file system gave it.
  std::filesystem::path real = std::filesystem::canonical(canon, ec);
  return ec ? std::string(canon) : real.string();
}

CFileRef* CFileRef::Probe(LPCSTR pszPath, LPSTR pszCanon, int nSize) {
  if (!pszPath) return nullptr;
  std::string name = CanonName(AudGetFileSys(), pszPath);
  if (name.empty()) return nullptr;
  if (pszCanon && nSize > 0) {
    // The closing zero needs room too: a name of 10 characters takes nSize 11, and less gives null
    // even for a listed file. The copy is made before the search, so the caller has the name also
    // when no reference is found.
    if ((int)name.size() >= nSize) return nullptr;
    name.copy(pszCanon, name.size());
    pszCanon[name.size()] = 0;
  }
  for (CFileRef* r = m_pInstList; r; r = r->m_pNext)
    if (r->m_strPath == name) return r;
  return nullptr;
}

CFileRef* CFileRef::CreateExisting(IAudFormatOwner* pDoc, LPCSTR pszPath, BOOL bAutoDelete, IFileSys* pFs) {
  IFileSys* fs = pFs ? pFs : AudGetFileSys();
  if (!fs || !pszPath) {
    AudFail(AUDERR_WAVEFILE);
    return nullptr;
  }
  std::string name = CanonName(fs, pszPath);
  CFileRef* ref = nullptr;
  bool made = false;
  for (CFileRef* r = m_pInstList; r && !name.empty(); r = r->m_pNext)
    if (r->m_strPath == name) ref = r;
  if (ref) {
    ref->AddRef();
  } else {
    IFile* file = nullptr;
    if (name.empty() || FAILED(fs->Open(name.c_str(), kReadMode, 0, 0, &file)) || !file) {
      AudFail(AUDERR_WAVEFILE);
      return nullptr;
    }
    ref = new (std::nothrow) CFileRef(name, file, fs == AudGetFileSys() ? nullptr : fs, bAutoDelete);
    if (!ref) {
      file->Release();
      AudFail(AUDERR_WAVEFILE);
      return nullptr;
    }
    ref->AddRef();
    made = true;
  }
  WAVEFORMATEX wf{};
  bool ok = ref->m_pFile && SUCCEEDED(ref->m_pFile->GetWaveFormat(&wf, sizeof wf));
  if (ok && pDoc) ok = pDoc->SetBitDepth(wf.wBitsPerSample, FALSE) && pDoc->SetSampleRate((LONG)wf.nSamplesPerSec, FALSE);
  if (!ok) {
    // A new reference has a count of 1, so Release destroys it. A shared one just gives back the
    // count added above and lives on for its other users.
    if (made) {
      // Not ours to delete: it was opened, not made.
      ref->m_bAutoDelete = FALSE;
      ref->Release();
    } else {
      ref->m_cRef--;
    }
    AudFail(AUDERR_BADFORMAT);
    return nullptr;
  }
  return ref;
}

CFileRef* CFileRef::CreateNew(LPCSTR pszPath, int nBlockAlign, LONG lFrames) {
  IFileSys* fs = AudGetFileSys();
  if (!fs || !pszPath) return nullptr;
  std::string name = CanonName(fs, pszPath);
  // Refused when listed, since one file would otherwise have two references, each closing and
  // deleting it on its own.
  if (name.empty() || Probe(name.c_str())) return nullptr;
  IFile* file = nullptr;
  if (FAILED(fs->Open(name.c_str(), AUDFILE_CREATE, nBlockAlign, lFrames, &file)) || !file) return nullptr;
  CFileRef* ref = new (std::nothrow) CFileRef(name, file, nullptr, TRUE);
  if (!ref) {
    file->Release();
    return nullptr;
  }
  ref->AddRef();
  return ref;
}

// Keeps pszPath as given instead of its canonical name, so Probe and CreateExisting find this
// reference only where the two are equal.
CFileRef* CFileRef::CreateOnFS(IFileSys* pFs, LPCSTR pszPath, int nBlockAlign, LONG lFrames) {
  if (!pFs || !pszPath) return nullptr;
  IFile* file = nullptr;
  if (FAILED(pFs->Open(pszPath, AUDFILE_CREATE, nBlockAlign, lFrames, &file)) || !file) return nullptr;
  CFileRef* ref = new (std::nothrow) CFileRef(pszPath, file, pFs == AudGetFileSys() ? nullptr : pFs, TRUE);
  if (!ref) {
    file->Release();
    return nullptr;
  }
  ref->AddRef();
  return ref;
}

HRESULT CFileRef::Open() {
  if (!m_pFile) return AudFail(E_UNEXPECTED);
  if (m_pFile->IsOpen()) return S_OK;
  return AudFail(m_pFile->Open(m_strPath.c_str(), kReadMode, 0, 0));
}

HRESULT CFileRef::Close() {
  if (!m_pFile || !m_pFile->IsOpen()) return S_OK;
  return AudFail(m_pFile->Close());
}

void CFileRef::CloseAll() {
  for (CFileRef* r = m_pInstList; r; r = r->m_pNext) r->Close();
}

void CFileRef::OnExit() {
  // The thread ends first, so no tick runs during the deletes. Each destructor takes its object
  // off the list, which ends the loop.
  Renderer().StopThread();
  while (m_pInstList) delete m_pInstList;
}

void CFileRef::StopRendering() { Renderer().StopThread(); }

BOOL CFileRef::IsRendering(CFileRef* pRef) { return pRef && Renderer().IsRendering(pRef); }

HRESULT CFileRef::GetOverview() {
  // m_pScan doubles as the mark that the overview was already looked for. From then on the answer
  // is 1 even while the render is queued, which is why GetRenderData asks IsQueued as well.
  if (m_pScan) return 1;
  if (FAILED(Open())) return AudFail(AUDERR_WAVEFILE);
  LONG frames = m_pFile->GetDuration();
  if (frames <= 0) return 0;
  if (FAILED(m_pFile->GetWaveFormat(&m_wfSource, sizeof m_wfSource)) || !m_wfSource.nChannels ||
      !m_wfSource.nBlockAlign)
    return AudFail(AUDERR_BADFORMAT);
  m_pScan.reset(new (std::nothrow) ScanMinMaxParams{});
  if (!m_pScan) return AudFail(E_OUTOFMEMORY);
  // 1000 frames give 15 points. These are spread over the whole file, so each stands for 1000 /
  // 15, about 66.7 frames, and GetRenderData works with that ratio instead of 64. A file of 63
  // frames gives 0 points.
  m_lPoints = frames / kFramesPerPoint;
  // Without a picture folder, or for a file shorter than one point, every
  // picture is read from the wave file (points == frames never uses one).
  if (!theAudCfg.m_szPictureDir[0] || m_lPoints == 0) {
    m_lPoints = frames;
    return 1;
  }
  m_strOverview = MakeOverviewFileName();
  if (IFile* f = OpenReader(m_strOverview)) {
    // Points pairs and the scan's trailing pair behind them.
    LONG pairs = f->GetDuration() / 2;
    f->Release();
    if (pairs > 1) {
      m_lPoints = pairs - 1;
      // Recently used: trimmed last.
      std::error_code ec;
      std::filesystem::last_write_time(m_strOverview, std::filesystem::file_time_type::clock::now(), ec);
      return 1;
    }
  }
  HRESULT hr = Renderer().Queue(this);
  return FAILED(hr) ? AudFail(hr) : 0;
}

HRESULT CFileRef::GetRenderData(LONG a, LONG b, LONG** ppOut, int n) {
  if (!m_pFile || FAILED(Open())) return AudFail(AUDERR_WAVEFILE);
  LONG frames = m_pFile->GetDuration();
  if (frames <= 0) return 0;
  if (!(a < b) || a < 0 || b > frames || n < 0 || !ppOut || !*ppOut) return AudFail(E_INVALIDARG);
  HRESULT hr = GetOverview();
  if (hr < 0) return hr;
  // While the reference is queued, m_pRenderReader belongs to the render thread and the overview
  // is not complete, so the foreground touches neither.
  if (Renderer().IsQueued(this)) return 1;
  IFile* src;
  const int cols = std::max(n, 1);
  // The overview serves when a column covers more frames than a point. With 64000 frames and 1000
  // points, 6400 frames in 10 columns make 640 a column, above 64, and use it; 320 frames make 32
  // and come from the wave file.
  if (m_lPoints < frames && FractCmp(b - a, cols, frames, m_lPoints) > 0) {
    if (!m_pOverviewReader && !(m_pOverviewReader = OpenReader(m_strOverview))) return AudFail(AUDERR_CANTOPEN);
    // The overview is read in single values, two per point, hence the factor 2: frame 6400 becomes
    // 6400 * 2 * 1000 / 64000 = 200, the start of point 100. LONGLONG keeps the product from
    // overflowing, and b ends at least one pair behind a.
    a = (LONG)((LONGLONG)a * 2 * m_lPoints / frames);
    b = std::max(a + 2, (LONG)((LONGLONG)b * 2 * m_lPoints / frames));
    src = m_pOverviewReader;
  } else {
    if (!m_pRenderReader && !(m_pRenderReader = OpenReader(m_strPath))) return AudFail(AUDERR_WAVEFILE);
    src = m_pRenderReader;
  }
  hr = Render(src, a, b, *ppOut, cols);
  *ppOut += 2 * n;
  return hr;
}

HRESULT CFileRef::Render(IFile* pSrc, LONG a, LONG b, LONG* pOut, int n) {
  std::lock_guard<std::mutex> g(g_csRender);
  WAVEFORMATEX wf{};
  if (!g_pBuffer) return AudFail(E_UNEXPECTED);
  if (FAILED(pSrc->GetWaveFormat(&wf, sizeof wf)) || !wf.nChannels || !wf.nBlockAlign) return AudFail(AUDERR_BADFORMAT);
  const LONG ch = wf.nChannels;
  ScanMinMaxParams p{};
  p.pDst = pOut;
  p.lStep = n;
  // Counted in samples, not frames, so all channels merge into one pair per column. The same p
  // goes to every ScanMinMax call, which lets a column run on over the end of a block.
  p.lBucket = p.lRemain = (b - a) * ch;
  p.nBytesPerSample = wf.nBlockAlign / ch;
  p.bWide = 1;
  p.pSrc = g_pBuffer;
  // A block must fit the buffer: 16-bit stereo has 4 bytes a frame and gets 16384 frames, 24-bit
  // stereo has 6 and gets 65536 / 6 = 10922.
  const LONG block = std::min<LONG>(kBlockFrames, (LONG)(kBufferBytes / wf.nBlockAlign));
  for (LONG pos = a; pos < b;) {
    LONG want = std::min(block, b - pos);
    if (pSrc->Seek(pos, 0) != pos) return AudFail(AUDERR_SEEK);
    LONG got = pSrc->Read(g_pBuffer, want);
    // A short read is fine, as pos moves by what came. No frames at all must fail, or pos would
    // never reach b.
    if (got <= 0) return AudFail(AUDERR_READ);
    p.lCount = got * ch;
    ScanMinMax(&p);
    pos += got;
  }
  return S_OK;
}

HRESULT CFileRef::BeginBkRender() {
  if (!m_pRenderReader && !(m_pRenderReader = OpenReader(m_strPath))) return AudFail(AUDERR_WAVEFILE);
  if (!g_pBuffer) return AudFail(E_UNEXPECTED);
  const LONG frames = m_pRenderReader->GetDuration();
  // Sources of up to two bytes a sample get 16-bit values, wider ones 32-bit: 24-bit stereo has 6
  // / 2 = 3 bytes, so nOut is 4.
  const int nOut = m_wfSource.nBlockAlign / m_wfSource.nChannels > 2 ? 4 : 2;
  const LONG pairs = m_lPoints + 1;
  ResizePictureCache(4096 + 4LL * pairs);
  // Made whole and cleared first, then filled through a mapping.
  const std::string part = PartName(m_strOverview);
  WAVEFORMATEX wf{};
  wf.wFormatTag = m_wfSource.wFormatTag;
  wf.nChannels = 1;
  wf.nSamplesPerSec = m_wfSource.nSamplesPerSec;
  wf.wBitsPerSample = (WORD)(8 * nOut);
  wf.nBlockAlign = (WORD)nOut;
  wf.nAvgBytesPerSec = nOut * wf.nSamplesPerSec;
  LONGLONG dataOffset = -1, dataSize = 0;
  {
    CRiffWaveFile f;
    bool ok = SUCCEEDED(f.Open(part.c_str(), AUDFILE_CREATE, nOut, 2 * pairs)) && SUCCEEDED(f.SetWaveFormat(&wf));
    std::vector<BYTE> zeros(kBufferBytes);
    for (LONG left = 2 * pairs; ok && left > 0;) {
      LONG n = std::min<LONG>(left, (LONG)(kBufferBytes / nOut));
      ok = f.Write(zeros.data(), n) == n;
      left -= n;
    }
    if (FAILED(f.Close())) ok = false;
    // The closed file is read back to learn where its data begins. dataOffset stays -1 unless
    // creating, filling, closing and rereading all succeed, so the one test below covers every
    // failure.
    CRiffWaveFile r;
    if (ok && SUCCEEDED(r.Open(part.c_str(), AUDFILE_READ, 0, 0)) && r.GetDuration() == 2 * pairs) {
      dataOffset = r.GetDataOffset();
      dataSize = r.GetDataSize();
    }
  }
  if (dataOffset < 0) {
    std::remove(part.c_str());
    return AudFail(AUDERR_CANTOPEN);
  }
  if (!m_map.Open(part.c_str(), (size_t)(dataOffset + dataSize))) {
    std::remove(part.c_str());
    return AudFail(AUDERR_CANTOPEN);
  }
  void* v = m_map.GetView();
  m_pView = v;
  std::lock_guard<std::mutex> g(g_csRender);
  *m_pScan = ScanMinMaxParams{};
  m_pScan->lBucket = m_pScan->lRemain = frames * m_wfSource.nChannels;
  m_pScan->pDst = (BYTE*)v + dataOffset;
  m_pScan->lStep = m_lPoints;
  m_pScan->lPosition = 0;
  m_pScan->nBytesPerSample = m_wfSource.nBlockAlign / m_wfSource.nChannels;
  m_pScan->bWide = nOut == 4;
  return 0;
}

HRESULT CFileRef::StepBkRender() {
  std::lock_guard<std::mutex> g(g_csRender);
  ScanMinMaxParams& p = *m_pScan;
  const LONG ch = m_wfSource.nChannels;
  // lPosition counts frames and lBucket samples. A 16-bit stereo file of 100000 frames has lBucket
  // 200000: six steps read 16384 frames each, up to 98304, the seventh reads the last 1696, and
  // the eighth call finds 200000 >= 200000 and returns 1.
  if (p.lPosition * ch >= p.lBucket) return 1;
  const LONG block = std::min<LONG>(kBlockFrames, (LONG)(kBufferBytes / m_wfSource.nBlockAlign));
  if (m_pRenderReader->Seek(p.lPosition, 0) != p.lPosition) return AudFail(AUDERR_SEEK);
  LONG got = m_pRenderReader->Read(g_pBuffer, std::min(block, p.lBucket / ch - p.lPosition));
  if (got <= 0) return AudFail(AUDERR_READ);
  p.pSrc = g_pBuffer;
  p.lCount = got * ch;
  ScanMinMax(&p);
  p.lPosition += got;
  return 0;
}

void CFileRef::EndBkRender(BOOL bFailed) {
  Renderer().Remove(this);
  // A null view means that BeginBkRender failed and dealt with its own partial file, so leaving
  // the queue is all there is to do.
  if (!m_pView) return;
  const std::string part = PartName(m_strOverview);
  m_pView = nullptr;
  // The mapping is closed before the rename, so the overview gets its final name only when
  // unmapping succeeded too. A failure at either step removes the partial file instead.
  if (!m_map.Close()) bFailed = TRUE;
  if (!bFailed && rename(part.c_str(), m_strOverview.c_str()) != 0) bFailed = TRUE;
  if (bFailed) std::remove(part.c_str());
}

// Waveform overviews.

std::string CFileRef::MakeOverviewFileName(const std::string& path, const std::string& dataDir,
                                           const std::string& pictureDir, ULONGLONG cbFile, int nMax) {
  std::string name = pictureDir;
  if (name.empty() || name.back() != '/') name += '/';
  size_t from = 0;
  if (!dataDir.empty() && path.size() > dataDir.size() && _strnicmp(path.c_str(), dataDir.c_str(), dataDir.size()) == 0)
    from = dataDir.size() + (dataDir.back() == '/' ? 0 : 1);
  char hex[24];
  int nHex = snprintf(hex, sizeof hex, "%llx", (unsigned long long)cbFile);
  // The mangled part may grow to nMax - 7; the size replaces its last three
  // characters (a longer size takes more room), then ".WOV".
  size_t room = (size_t)std::max(0, nMax - 4 - nHex);
  // With eight hex digits and nMax 260, room is 248 and stop is 251. Cutting three characters
  // leaves 248, and 248 + 8 + 4 is 260.
  size_t stop = std::min((size_t)std::max(0, nMax - 7), room + 3);
  size_t dirLen = name.size();
  for (size_t i = from; i < path.size() && name.size() < stop; i++)
    name += isalnum((unsigned char)path[i]) ? path[i] : '-';
  // Song/Take 1.wav with 107188 bytes (1a2b4 in hex) is mangled to Song-Take-1-wav, cut to
  // Song-Take-1- and ends as Song-Take-1-1a2b4.WOV. A mangled part shorter than three characters
  // loses just what it has, so the cut does not reach into the folder name.
  size_t cut = std::min<size_t>(3, name.size() - dirLen);
  name.resize(std::min(name.size() - cut, room));
  return name + hex + ".WOV";
}

std::string CFileRef::MakeOverviewFileName() const {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(m_strPath, ec);
  // A size that cannot be read counts as 0. Since the size is part of the name, a wave file whose
  // length changes no longer meets its old overview.
  ULONGLONG size = ec ? 0 : (ULONGLONG)bytes;
  return MakeOverviewFileName(m_strPath, AudSettingDataDir(), theAudCfg.m_szPictureDir, size, 260);
}

void CFileRef::ResizePictureCache(LONGLONG cbNew) {
  ResizePictureCache(theAudCfg.m_szPictureDir, (LONGLONG)std::max(0, theAudCfg.m_nPicCacheMB) << 20, cbNew);
}

void CFileRef::ResizePictureCache(const std::string& pictureDir, LONGLONG cbLimit, LONGLONG cbNew) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::path path;
    fs::file_time_type written;
    LONGLONG size;
  };
  std::vector<Entry> overviews;
  // The new overview is counted before it exists. With a limit of 100, a new one of 30 and old
  // ones of 50 (the oldest) and 40, total is 120; removing the 50 leaves 70 and ends the trimming.
  LONGLONG total = cbNew;
  std::error_code ec;
  // A successful increment clears ec, so an entry that cannot be examined is passed over without
  // ending the walk. A folder that cannot be opened leaves the list empty and nothing is deleted.
  // Overviews still being rendered end in ".part" and are neither counted nor removed.
  for (fs::directory_iterator it(pictureDir, ec), end; !ec && it != end; it.increment(ec)) {
    // Only overviews are ours to delete: whatever else the folder holds stays.
    if (!it->is_regular_file(ec) || it->path().extension() != ".WOV") continue;
    LONGLONG size = (LONGLONG)it->file_size(ec);
    if (ec) continue;
    overviews.push_back({it->path(), it->last_write_time(ec), size});
    total += size;
  }
  std::sort(overviews.begin(), overviews.end(), [](const Entry& a, const Entry& b) { return a.written < b.written; });
  for (const Entry& e : overviews) {
    if (total <= cbLimit) break;
    // A file that cannot be removed stays in total, so the next oldest goes as well.
    if (fs::remove(e.path, ec)) total -= e.size;
  }
}

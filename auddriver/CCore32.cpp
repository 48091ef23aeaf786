/*
 * Drives the system's wave calls on device blocks and keeps the timing of each block as its
 * buffers come back. A block is allocated with its buffers, opened, and its headers prepared and
 * queued; OutWrite and InAddBuffer count nQueued up, and the completion routines count it down,
 * step iDone around the ring and update the position. From there the time goes to the advise
 * object or, on the timing master, into MasterStep. Format, drift, controllers and timing are held
 * once per core, so its blocks share them.
 */
#include "CCore32.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "CCore32Advise.h"
#include "CLockedMemBuf.h"
#include "win32/Win32Time.h"

CCore32 theCore32;
IDXWaveCore* theWaveCore = nullptr;
int CCore32::s_nOpen = 0;
HANDLE CCore32::s_hEvent = nullptr;

namespace {

constexpr DWORD kPage = 4096;

void CALLBACK_OutProc(HANDLE, UINT msg, DWORD_PTR inst, DWORD_PTR, DWORD_PTR) {
  if (msg == WOM_DONE) CCore32::OnOutputDone(reinterpret_cast<DXDEVBLOCK*>(inst));
}

void CALLBACK_InProc(HANDLE, UINT msg, DWORD_PTR inst, DWORD_PTR, DWORD_PTR) {
  if (msg == WIM_DATA) CCore32::OnInputDone(reinterpret_cast<DXDEVBLOCK*>(inst));
}

// The callback and its instance for an open with these flags.
void CallbackFor(DWORD flags, bool output, DXDEVBLOCK* block, DWORD_PTR* cb, DWORD_PTR* inst, HANDLE event) {
  *inst = reinterpret_cast<DWORD_PTR>(block);
  if ((flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION) {
    *cb = output ? reinterpret_cast<DWORD_PTR>(&CALLBACK_OutProc) : reinterpret_cast<DWORD_PTR>(&CALLBACK_InProc);
  } else if ((flags & CALLBACK_TYPEMASK) == CALLBACK_EVENT) {
    *cb = reinterpret_cast<DWORD_PTR>(event);
  } else {
    *cb = 0;
  }
}

// The master's clock since the last look, turned into the drift block's
// master position and difference (the chase lock's measurement).
void MasterStep(DXDEVBLOCK* b) {
  DXDRIFT* d = b->pDrift;
  d->lDriftSum -= d->lDrift[d->iDrift];
  d->lDrift[d->iDrift] = 0;
  d->iClock = (WORD)((d->iClock + 1) % 8);
  DWORD clock = b->pMaster->GetClockCount();
  LONG delta = (LONG)(clock - d->dwLastClock);
  d->dwLastClock = clock;
  DWORD perSec = b->pMaster->GetClocksPerSec();
  // Clock ticks become samples at the block's rate: 480 ticks of a 48000 clock at 44100 give 441.
  // The 64-bit product keeps a large step from overflowing, and a clock rate of 0 leaves the
  // position alone.
  if (perSec) d->lMasterPos += (LONG)((int64_t)delta * b->dwRate / perSec);
  d->lDiff = d->lMasterPos - b->lPosition;
  if (b->bChase) {
    // A chase step that finds nIgnore at 0 only sets it to -1 and adds nothing; later steps
    // replace the oldest of eight clock deltas, and the sum changes by the difference.
    if (b->nIgnore != 0) {
      d->lClockSum += delta - d->lClock[d->iClock];
      d->lClock[d->iClock] = delta;
    } else {
      b->nIgnore = -1;
    }
  }
}

}  // namespace

BOOL CCore32::Open() {
  // Only the opening that takes the count from 0 to 1 resets the controllers: level 127, pan 64 in
  // the centre, sends at 0. Nested opens keep what is set.
  if (s_nOpen++ == 0) {
    for (int e = 0; e < kDXEntries; ++e) {
      m_controllers.entry[e][0] = 127;
      m_controllers.entry[e][1] = 64;
      for (int a = 0; a < kDXAux; ++a) {
        m_controllers.send[a][e][0] = 0;
        m_controllers.send[a][e][1] = 64;
      }
    }
    for (int a = 0; a < kDXAux; ++a) {
      m_controllers.aux[a][0] = 127;
      m_controllers.aux[a][1] = 64;
      m_controllers.aux[a][2] = 0;
      m_controllers.aux[a][3] = 64;
    }
    m_timing.wCleared = 0;
    m_controllers.wLink = 1;
  }
  return TRUE;
}

BOOL CCore32::Close() {
  if (s_nOpen == 0) return FALSE;
  s_nOpen--;
  return TRUE;
}

CAudCoreAdvise* CCore32::GetCoreAdvise() { return &theCore32Advise; }

BOOL CCore32::SetEvent(HANDLE event) {
  // Used by later opens in event mode; a device already open keeps the event it was opened with.
  s_hEvent = event;
  return TRUE;
}

void CCore32::Controller(int entry, DWORD msg) {
  // Entries beyond the table are not ours to write.
  if (entry < 0 || entry >= kDXEntries) return;
  // The controller is in the second byte, its value in the third, and the low four bits select the
  // aux buss: 0x00405BB2 is controller 91 with value 64 for aux 2.
  int c = (msg >> 8) & 0xFF, v = (msg >> 16) & 0xFF, k = msg & 0x0F;
  if (c < 7 || c > 96) return;
  DXCONTROLLERS& t = m_controllers;
  switch (c) {
  case 7: t.entry[entry][0] = (WORD)v; break;
  case 10:
    t.entry[entry][1] = (WORD)v;
    // While linked, an entry's pan is copied to all its sends and controller 94 below is ignored,
    // so the two can not drift apart.
    if (t.wLink)
      for (int a = 0; a < kDXAux; ++a) t.send[a][entry][1] = (WORD)v;
    break;
  case 91: t.send[k][entry][0] = (WORD)v; break;
  case 94:
    if (!t.wLink) t.send[k][entry][1] = (WORD)v;
    break;
  case 92: t.aux[k][2] = (WORD)v; break;
  case 93: t.aux[k][3] = (WORD)v; break;
  case 95: t.aux[k][0] = (WORD)v; break;
  case 96: t.aux[k][1] = (WORD)v; break;
  default: break;
  }
}

DXDEVBLOCK* CCore32::AllocDeviceBlock(int n, int q, DWORD s) {
  if (n < 1 || s < 1) return nullptr;
  auto* self = new (std::nothrow) CLockedMemBuf;
  if (!self) return nullptr;
  if (!self->Alloc(DXDEVBLOCK::BytesFor(n))) {
    delete self;
    return nullptr;
  }
  auto* b = static_cast<DXDEVBLOCK*>(self->GetData());
  memset(b, 0, DXDEVBLOCK::BytesFor(n));
  b->pSelf = self;
  b->nBuffers = (WORD)n;
  b->nQueue = (WORD)q;
  b->pDrift = &m_drift;
  b->pTiming = &m_timing;
  // Three arrays follow the headers in the same memory, so BytesFor must cover them. With 4
  // buffers the frames start at 0, the ends at 16 and the data pointers at 32.
  BYTE* behind = reinterpret_cast<BYTE*>(b->Headers() + n);
  b->pFrames = reinterpret_cast<DWORD*>(behind);
  b->pEnds = reinterpret_cast<LONG*>(behind + 4 * n);
  b->pBufData = reinterpret_cast<BYTE**>(behind + 8 * n);
  // Each buffer starts a whole number of pages from the first: 5000 bytes take 8192, while the
  // header still states 5000.
  size_t rounded = (s + kPage - 1) / kPage * kPage;
  auto* data = new (std::nothrow) CLockedMemBuf;
  if (!data || !data->Alloc(rounded * n)) {
    delete data;
    delete self;
    return nullptr;
  }
  b->pData = data;
  for (int i = 0; i < n; ++i) {
    WAVEHDR& h = b->Header(i);
    h.lpData = static_cast<char*>(data->GetData()) + i * rounded;
    h.dwBufferLength = s;
    h.dwFlags = 0;
    h.dwLoops = 0;
    b->pBufData[i] = reinterpret_cast<BYTE*>(h.lpData);
  }
  return b;
}

void CCore32::FreeDeviceBlock(DXDEVBLOCK* b) {
  if (!b) return;
  // This goes first, because the pointer is read from the block, whose memory the next line frees.
  delete b->pData;
  delete b->pSelf;   // the block itself lies in this memory
}

MMRESULT CCore32::OutOpen(DXDEVBLOCK* b, UINT device, DWORD flags) {
  DWORD_PTR cb = 0, inst = 0;
  CallbackFor(flags, true, b, &cb, &inst, s_hEvent);
  HWAVEOUT h = nullptr;
  // Without a block the open still runs but its handle is not kept, which suits a pure format
  // query.
  if (b) {
    DXStore(b->hDevice, (void*)nullptr);
    b->dwRate = m_format.nSamplesPerSec;
  }
  MMRESULT rc = waveOutOpen(&h, device & 0xFFFF, &m_format, cb, inst, flags);
  if (rc == MMSYSERR_NOERROR && b) DXStore(b->hDevice, (void*)h);
  return rc;
}

MMRESULT CCore32::OutClose(DXDEVBLOCK* b) {
  MMRESULT rc = waveOutClose(static_cast<HWAVEOUT>(b->hDevice));
  DXStore(b->hDevice, (void*)nullptr);
  return rc;
}

MMRESULT CCore32::OutPrepare(DXDEVBLOCK* b, WAVEHDR* h) {
  return waveOutPrepareHeader(static_cast<HWAVEOUT>(b->hDevice), h, sizeof *h);
}

MMRESULT CCore32::OutUnprepare(DXDEVBLOCK* b, WAVEHDR* h) {
  // A header that is not prepared counts as done, so a repeated call does no harm.
  if (!(DXLoad(h->dwFlags) & WHDR_PREPARED)) return MMSYSERR_NOERROR;
  return waveOutUnprepareHeader(static_cast<HWAVEOUT>(b->hDevice), h, sizeof *h);
}

MMRESULT CCore32::OutWrite(DXDEVBLOCK* b, WAVEHDR* h) {
  MMRESULT rc = waveOutWrite(static_cast<HWAVEOUT>(b->hDevice), h, sizeof *h);
  if (rc == MMSYSERR_NOERROR) DXAdd(b->nQueued, 1);
  return rc;
}

MMRESULT CCore32::OutPause(DXDEVBLOCK* b) { return waveOutPause(static_cast<HWAVEOUT>(b->hDevice)); }
MMRESULT CCore32::OutRestart(DXDEVBLOCK* b) { return waveOutRestart(static_cast<HWAVEOUT>(b->hDevice)); }
MMRESULT CCore32::OutReset(DXDEVBLOCK* b) { return waveOutReset(static_cast<HWAVEOUT>(b->hDevice)); }

DWORD CCore32::OutPosition(DXDEVBLOCK* b) {
  MMTIME t{TIME_SAMPLES, {0}};
  if (waveOutGetPosition(static_cast<HWAVEOUT>(b->hDevice), &t, sizeof t) != MMSYSERR_NOERROR) return 0;
  // The device may answer in another unit than the samples asked for; that gives 0, as a failed
  // call does.
  return t.wType == TIME_SAMPLES ? t.u.sample : 0;
}

MMRESULT CCore32::InOpen(DXDEVBLOCK* b, UINT device, DWORD flags) {
  DWORD_PTR cb = 0, inst = 0;
  CallbackFor(flags, false, b, &cb, &inst, s_hEvent);
  HWAVEIN h = nullptr;
  if (b) {
    DXStore(b->hDevice, (void*)nullptr);
    b->dwRate = m_format.nSamplesPerSec;
  }
  MMRESULT rc = waveInOpen(&h, device & 0xFFFF, &m_format, cb, inst, flags);
  if (rc == MMSYSERR_NOERROR && b) DXStore(b->hDevice, (void*)h);
  return rc;
}

MMRESULT CCore32::InClose(DXDEVBLOCK* b) {
  MMRESULT rc = waveInClose(static_cast<HWAVEIN>(b->hDevice));
  DXStore(b->hDevice, (void*)nullptr);
  return rc;
}

MMRESULT CCore32::InPrepare(DXDEVBLOCK* b, WAVEHDR* h) {
  return waveInPrepareHeader(static_cast<HWAVEIN>(b->hDevice), h, sizeof *h);
}

MMRESULT CCore32::InUnprepare(DXDEVBLOCK* b, WAVEHDR* h) {
  if (!(DXLoad(h->dwFlags) & WHDR_PREPARED)) return MMSYSERR_NOERROR;
  return waveInUnprepareHeader(static_cast<HWAVEIN>(b->hDevice), h, sizeof *h);
}

MMRESULT CCore32::InAddBuffer(DXDEVBLOCK* b, WAVEHDR* h) {
  MMRESULT rc = waveInAddBuffer(static_cast<HWAVEIN>(b->hDevice), h, sizeof *h);
  if (rc == MMSYSERR_NOERROR) DXAdd(b->nQueued, 1);
  return rc;
}

MMRESULT CCore32::InStart(DXDEVBLOCK* b) { return waveInStart(static_cast<HWAVEIN>(b->hDevice)); }
MMRESULT CCore32::InStop(DXDEVBLOCK* b) { return waveInStop(static_cast<HWAVEIN>(b->hDevice)); }
MMRESULT CCore32::InReset(DXDEVBLOCK* b) { return waveInReset(static_cast<HWAVEIN>(b->hDevice)); }

DWORD CCore32::InPosition(DXDEVBLOCK* b) {
  MMTIME t{TIME_SAMPLES, {0}};
  if (waveInGetPosition(static_cast<HWAVEIN>(b->hDevice), &t, sizeof t) != MMSYSERR_NOERROR) return 0;
  return t.wType == TIME_SAMPLES ? t.u.sample : 0;
}

void CCore32::OnOutputDone(DXDEVBLOCK* b) {
  // One handler per block: a nested call only counts, the outer one takes
  // its buffer too.
  if (++b->nReentry > 1) return;
  while (b->nReentry > 0) {
    int i = DXLoad(b->iDone);
    DXStore(b->iDone, (WORD)((i + 1) % b->nBuffers));
    WAVEHDR& h = b->Header(i);
    DWORD flags = std::atomic_ref<DWORD>(h.dwFlags).load();
    // False for a completion reported before the device has returned the buffer. The position is
    // then stored only after the timing below, so that the advise and the master see the previous
    // one.
    bool really = (flags & WHDR_DONE) && !(flags & WHDR_INQUEUE);
    DWORD t = timeGetTime();
    WORD d = (WORD)(t - DXLoad(b->dwLastTime));
    LONG e = b->pEnds[i] + b->lDmaOffset;
    DXStore(b->dwLastTime, t);
    // A first completion within 5 ms of the stored time is marked late and leaves nQueued as it
    // is.
    if (!b->bFirst || d > 5) {
      DXAdd(b->nQueued, -1);
      b->bLate = 0;
    } else {
      b->bLate = 1;
    }
    b->bFirst = 0;
    if (!b->bAltTiming && !b->bScrub) {
      bool on = DXLoad(b->bAdvise) || DXLoad(b->bMaster);
      if (really && on) DXStore(b->lPosition, e);
      if (b->nIgnore > 0 || b->lPosition < 0) {
        b->nIgnore--;
      } else {
        // The shared interval follows small changes only: from 20 ms a gap of 24 is taken, one of
        // 30 is not.
        if (on && std::abs((int)d - (int)b->pTiming->wInterval) <= 5) b->pTiming->wInterval = d;
        // Read before pFrames may be overwritten with the time below, since the master test needs
        // the old value.
        DWORD frames = b->pFrames[i];
        if (!b->bMaster || !frames) {
          if (b->bAdvise && frames)
            b->pAdvise->OnNewTime((DWORD)b->lPosition, t);
          else if (b->bRecordTimes)
            b->pFrames[i] = t;
        }
        if (b->bMaster && frames) MasterStep(b);
      }
      if (!really && on) DXStore(b->lPosition, e);
    }
    b->nReentry--;
  }
}

void CCore32::OnInputDone(DXDEVBLOCK* b) {
  if (++b->nReentry != 1) {
    b->nReentry--;
    return;
  }
  int i = DXLoad(b->iDone);
  DXStore(b->iDone, (WORD)((i + 1) % b->nBuffers));
  DWORD t = timeGetTime();
  WORD d = (WORD)(t - DXLoad(b->dwLastTime));
  DXStore(b->dwLastTime, t);
  DXAdd(b->nQueued, -1);
  b->bFirst = 0;
  if (!b->bAltTiming && !b->bScrub) {
    bool on = DXLoad(b->bAdvise) || DXLoad(b->bMaster);
    DXStore(b->lPosition, b->pEnds[i]);
    if (b->nIgnore > 0 || b->lPosition < 0) {
      b->nIgnore--;
    } else {
      if (on && std::abs((int)d - (int)b->pTiming->wInterval) <= 5) b->pTiming->wInterval = d;
      if (b->bMaster)
        MasterStep(b);
      else if (b->bAdvise)
        b->pAdvise->OnNewTime((DWORD)b->lPosition, t);
      else if (b->bRecordTimes)
        b->pFrames[i] = t;
    }
  }
  b->nReentry--;
}

namespace {
void (*g_pfnSleep)(DWORD) = nullptr;
}

void DXSleep(DWORD ms) {
  if (g_pfnSleep)
    g_pfnSleep(ms);
  else
    Sleep(ms);
}

void DXSetSleep(void (*sleep)(DWORD ms)) { g_pfnSleep = sleep; }

// Finds how far a device moves at a time by watching the first buffer for 0x7F marker words being
// overwritten. Each distance from the last edge to the first marker still standing is noted, and
// the most frequent one is the answer, or 0 when none was seen. The scan covers 64512 bytes, so
// the first buffer must be at least that long and hold the markers beforehand.
DWORD CCore32::MeasureDmaBuffer(DXDEVBLOCK* b) {
  if (!b) return 0;
  const bool mono = m_format.nChannels == 1;
  const size_t word = mono ? 2 : 4;
  const BYTE* start = b->pBufData[0];
  size_t remaining = 64512;
  std::vector<DWORD> found;
  DWORD began = timeGetTime();
  int naps = 0;   // real milliseconds too: a stepped clock may stand still
  auto isMarker = [&](const BYTE* p) {
    if (mono) return p[0] == 0x7F && p[1] == 0x7F;
    return p[0] == 0x7F && p[1] == 0x7F && p[2] == 0x7F && p[3] == 0x7F;
  };
  while (timeGetTime() - began < 3000 && found.size() < 8 && b->nQueued && remaining) {
    size_t off = remaining >= word ? remaining - word : 0;
    for (size_t k = 0; k + word <= remaining; k += word)
      if (isMarker(start + k)) {
        off = k;
        break;
      }
    // A marker right at the start means nothing new has arrived, so it naps and looks again.
    // Otherwise the edge becomes the next start: markers first standing at 4096 and then at 8192
    // give 4096 twice.
    if (off) {
      found.push_back((DWORD)off);
      start += off;
      remaining = off >= remaining ? 0 : remaining - off;
    } else {
      if (++naps > 3000) break;
      DXSleep(1);
    }
  }
  if (found.empty()) return 0;
  std::map<DWORD, int> count;
  for (DWORD v : found) count[v]++;
  DWORD best = 0;
  int most = 0;
  for (auto& [v, c] : count)
    if (c > most) {   // ascending order: a tie keeps the smaller
      best = v;
      most = c;
    }
  return best;
}

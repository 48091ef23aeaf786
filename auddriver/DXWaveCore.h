// The records that the wave core shares with the driver and with its
// completion routines: the drift block of the chase lock, the timing state,
// the mixer controller table and the per-device block with its wave headers.
// They live only in memory, so pointers are full pointers.
#pragma once

#include <atomic>

#include "CAudTimeAdvise.h"
#include "CAudTimeMaster.h"
#include "mme/MmWave.h"

class CLockedMemBuf;

// The chase lock's rings: clock counts of the time master per buffer and
// measured drifts, each with its running sum.
// Fields of a device block that the completion routines (on the devices'
// delivery threads) and the control and streaming threads share are read and
// written whole, through these.
template <class T>
inline T DXLoad(const T& v) {
  return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_acquire);
}
template <class T>
inline void DXStore(T& v, T x) {
  std::atomic_ref<T>(v).store(x, std::memory_order_release);
}
template <class T>
inline void DXAdd(T& v, int d) {
  std::atomic_ref<T>(v).fetch_add((T)d, std::memory_order_acq_rel);
}

struct DXDRIFT {
  LONG lClock[8];
  LONG lClockSum;
  LONG lDrift[8];
  LONG lDriftSum;
  WORD iDrift;        // where the next drift value goes
  WORD iClock;        // ring index of the clock ring
  LONG lMasterPos;    // the master's position in samples
  LONG lDiff;         // master position - audio position
  DWORD dwLastClock;  // the master's clock count at the last look
};

struct DXTIMING {
  BYTE reserved0[8];
  WORD wInterval;     // completion interval in milliseconds
  BYTE reserved1[4];
  WORD wCleared;      // cleared when the core first opens
  BYTE reserved2[2];
  WORD wWakeups;      // raised by the driver's simulated completions
  BYTE reserved3[2];
};

constexpr int kDXEntries = 256;   // mixer controller entries (tracks)
constexpr int kDXAux = 16;        // aux busses

// The mixer values that controller messages set, 8768 words and the link flag.
struct DXCONTROLLERS {
  WORD entry[kDXEntries][2];             // volume, pan
  WORD send[kDXAux][kDXEntries][2];      // per aux block: send volume, send pan
  WORD aux[kDXAux][4];                   // master volume, master balance, return volume, return balance
  WORD wLink;                            // the send pans follow the track pan
};
static_assert(sizeof(DXCONTROLLERS) == 8768 * 2 + 2);

// One opened device record's block: its wave headers follow it, then the
// per-buffer frame counts, end positions and data pointers.
struct DXDEVBLOCK {
  CAudTimeAdvise* pAdvise;
  CAudTimeMaster* pMaster;
  CLockedMemBuf* pSelf;      // the memory this block lies in
  void* hDevice;             // HWAVEOUT or HWAVEIN; null when not open
  WORD iDone;                // the next buffer to complete
  WORD iNext;                // the next buffer for the driver to process
  WORD nQueued;              // buffers queued at the device
  SHORT nIgnore;             // completions still to leave out of timing
  LONG lPosition;            // samples at the end of the last completed buffer
  DWORD dwLastTime;          // milliseconds of the last completion
  DWORD dwRate;
  CLockedMemBuf* pData;      // the data area
  LONG lDmaOffset;           // samples (outputs)
  WORD bAdvise, bMaster, bChase, bTrace, bAltTiming, bScrub, bRecordTimes, bFirst, bLate;
  WORD nReentry;
  WORD nBuffers, nQueue;
  DXDRIFT* pDrift;
  DXTIMING* pTiming;
  DWORD* pFrames;
  LONG* pEnds;
  BYTE** pBufData;

  WAVEHDR* Headers() { return reinterpret_cast<WAVEHDR*>(this + 1); }
  WAVEHDR& Header(int i) { return Headers()[i]; }
  static size_t BytesFor(int n) { return sizeof(DXDEVBLOCK) + (size_t)n * (sizeof(WAVEHDR) + 8 + sizeof(BYTE*)); }
};

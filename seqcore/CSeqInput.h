// MIDI input of one client: the raw queue that the input callback fills and
// the timer drains, the dispatch of each message (sync sources, remote
// control, echo, filter, input ring), the system-exclusive input ring and the
// output sets that echo system-exclusive data.
#pragma once

#include <atomic>

#include "SeqCoreShared.h"
#include "mme/MmSystem.h"

struct SeqCoreClient;
typedef struct HWND__* HWND;

// One per input device id, library-wide.
struct SeqInputSlot {
  SeqCoreClient* owner;
  HMIDIIN h;
  DWORD startTime;
  std::atomic<int> queued;   // system-exclusive buffers on the device
};
constexpr int kSeqInputSlots = 32;
SeqInputSlot* SeqGetInputSlot(UINT id);

// Library-wide activity times and the remote control.
struct SeqActivity {
  std::atomic<DWORD> lastIn{0};
  std::atomic<DWORD> lastOut{0};
};
SeqActivity& SeqGetActivity();

struct SeqRemote {
  std::atomic<HWND> window{nullptr};
  std::atomic<UINT> message{0};
  std::atomic<int> trigger{-1};
  std::atomic<int> held{0};
  std::atomic<int> lastNote{-1};
};
SeqRemote& SeqGetRemote();

// The core's send: marks output activity, then sends.
MMRESULT SeqSend(HMIDIOUT h, DWORD msg);

// A key moved by an offset, folded back into the lowest or highest octave
// (same pitch class) when it leaves 0..127.
BYTE SeqFoldKey(int key);

class CSeqInput {
public:
  explicit CSeqInput(SeqCoreClient* client) : m_client(client) {}
  ~CSeqInput();
  CSeqInput(const CSeqInput&) = delete;
  CSeqInput& operator=(const CSeqInput&) = delete;

  static void InputProc(HMIDIIN h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);

  // Timer thread: dispatches every raw entry whose time is not after `due`.
  void DrainRaw(DWORD due);

  // Echo settings and the input filter.
  int m_echoMode = 2;
  HMIDIOUT m_echoOut = nullptr;
  int m_echoChannel = 0;
  int m_echoKey = 0;
  int m_echoVelocity = 0;
  HMIDIOUT m_localOn = nullptr;
  int m_excluded = -1;
  DWORD m_kinds = 91;
  DWORD m_channels = 0xFFFFFFFF;

  // System-exclusive input.
  BOOL OpenSysxInput(int n);
  int AddSysxInputBuffers(int count, HMIDIIN h, DWORD size);
  MMRESULT ResetSysxInput(HMIDIIN h);
  BOOL GetSysxInput(BYTE* dest, WORD* length, BOOL requeue);
  BOOL IsSysxInputEmpty() const;
  void CloseSysxInput();

  // System-exclusive output sets (echo).
  BOOL OpenSysxOutput(int ports, int buffers);
  int AddSysxOutputBuffers(int count, HMIDIOUT h, DWORD size);
  void CloseSysxOutput();

  std::atomic<DWORD> m_rawDrops{0};
  std::atomic<DWORD> m_sysxDrops{0};

private:
  struct CRaw {
    DWORD time;
    DWORD msg;
  };
  struct COutSet {
    LPMIDIHDR* buffers = nullptr;
    int count = 0;
    int rotate = 0;
    HMIDIOUT out = nullptr;
  };
  static constexpr int kRaw = 1024;

  void OnData(SeqInputSlot* slot, DWORD msg, DWORD stamp);
  void OnLong(SeqInputSlot* slot, LPMIDIHDR hdr, DWORD stamp, bool error);
  void PushRaw(DWORD time, DWORD msg);
  void Dispatch(DWORD time, DWORD msg);
  void Echo(DWORD msg);
  void EchoSysx(LPMIDIHDR in);
  static void EchoTimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
  static void FreeBuffer(LPMIDIHDR hdr);

  SeqCoreClient* m_client;
  CRaw m_raw[kRaw] = {};
  std::atomic<int> m_rawWrite{0};
  std::atomic<int> m_rawRead{0};
  std::atomic_flag m_rawWriters = ATOMIC_FLAG_INIT;   // input callbacks of several devices

  LPMIDIHDR* m_sysxRing = nullptr;
  int m_sysxSize = 0;
  std::atomic<int> m_sysxWrite{0};
  std::atomic<int> m_sysxRead{0};
  std::atomic_flag m_sysxWriters = ATOMIC_FLAG_INIT;
  std::atomic<int> m_sysxBuffers{0};   // input buffers of this client, wherever they are

  COutSet* m_sets = nullptr;
  int m_setCount = 0;
  int m_setBuffers = 0;
  DWORD m_setSize = 0;
  std::atomic<bool> m_outOpen{false};
};

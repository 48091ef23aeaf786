// The MIDI plug-in contract: the 17-byte event record, the host's queues of
// those records and of raw short messages, and the factory of variable-size
// data blocks. Plug-in libraries are built elsewhere against these layouts
// and slot orders, so none of them may change.
//
// Data blocks are named by 32-bit handles of the factory that issued them,
// never by addresses: a handle fits the record on every build and can be
// checked before it is used.
#pragma once

#include "win32/Guid.h"
#include "win32/Unknown.h"
#include "win32/Win32Types.h"

typedef DWORD MFX_HBUFFER;

#pragma pack(push, 1)

struct MfxNoteData {
  BYTE m_byKey;
  BYTE m_byVel;
  BYTE m_byVelOff;      // release velocity
  DWORD m_dwDuration;   // ticks
};
struct MfxTwoBytes {
  BYTE m_by0;           // key, controller number; unused for channel aftertouch
  BYTE m_by1;           // pressure, value
};
struct MfxPatchData {
  BYTE m_byPatch;
  BYTE m_byBankSelMethod;   // 0..3
  short m_nBank;            // -1: no bank, else 0..16383
};
struct MfxRpnData {
  WORD m_wNum;          // 0..16383
  WORD m_wVal;          // 0..16383
};

struct MfxEvent {
  enum Type {
    Note = 0,
    KeyAft = 1,
    Control = 2,
    Patch = 3,
    ChanAft = 4,
    Wheel = 5,
    RPN = 6,
    NRPN = 7,
    Sysx = 8,
    Text = 9,
    Lyric = 10,
  };

  LONG m_lTime;         // song ticks, 0 or more
  BYTE m_byPort;        // low 8 bits of the track's output port
  BYTE m_byChan;        // 0..15 for the channel kinds, else 0
  LONG m_eType;         // Type
  union {
    MfxNoteData m_Note;
    MfxTwoBytes m_Bytes;   // key aftertouch, controller, channel aftertouch
    MfxPatchData m_Patch;
    short m_nWheel;        // -8192..8191
    MfxRpnData m_Rpn;      // RPN and NRPN
    MFX_HBUFFER m_hBuffer; // system-exclusive message, text, lyric
    BYTE m_abyData[7];
  };
};
static_assert(sizeof(MfxEvent) == 17, "the plug-in event record is 17 bytes");

// One short message of live input: status in bits 0-7, data in 8-15, 16-23.
struct MfxData {
  LONG m_lTime;
  DWORD m_dwData;
};
static_assert(sizeof(MfxData) == 8);

#pragma pack(pop)

class IMfxBufferFactory : public IUnknown {
public:
  virtual HRESULT Create(DWORD cbSize, MFX_HBUFFER* phBuffer) = 0;
  virtual HRESULT Resize(MFX_HBUFFER hOld, DWORD cbNewSize, MFX_HBUFFER* phNew) = 0;
  virtual HRESULT GetPointer(MFX_HBUFFER hBuffer, void** ppData, DWORD* pcbSize) = 0;

protected:
  ~IMfxBufferFactory() = default;
};

class IMfxEventQueue : public IUnknown {
public:
  virtual HRESULT Add(const MfxEvent* pEvent) = 0;
  virtual HRESULT GetCount(int* pnCount) = 0;
  virtual HRESULT GetAt(int nIndex, MfxEvent* pEvent) = 0;

protected:
  ~IMfxEventQueue() = default;
};

class IMfxEventQueue2 : public IMfxEventQueue {
public:
  virtual HRESULT GetBufferFactory(IMfxBufferFactory** ppFactory) = 0;

protected:
  ~IMfxEventQueue2() = default;
};

class IMfxDataQueue : public IUnknown {
public:
  virtual HRESULT Add(const MfxData* pData) = 0;
  virtual HRESULT GetCount(int* pnCount) = 0;
  virtual HRESULT GetAt(int nIndex, MfxData* pData) = 0;

protected:
  ~IMfxDataQueue() = default;
};

extern const IID IID_IMfxEventQueue;     // {FF76F7C2-F166-11D1-A8E0-0000A0090DAF}
extern const IID IID_IMfxEventQueue2;    // {C51273A1-F0EA-11D2-A8E0-0000A0090DAF}
extern const IID IID_IMfxDataQueue;      // {7A37A621-1B1B-11D2-A8E0-0000A0090DAF}
extern const IID IID_IMfxBufferFactory;  // {C779B641-EDE2-11D2-A8E0-0000A0090DAF}

// Capacity rule shared by both queues: a multiple of 128 strictly above the
// count. -1 for a count the queues cannot hold.
inline LONG MfxQueueCapacityFor(LONG n) {
  if (n < 0 || n > 0x7FFFFF7F) return -1;
  return ((n + 128) / 128) * 128;
}

// The one record in which the song model keeps every event.
//
// Layout (12 bytes, little-endian; stores keep records by value in one flat
// array):
//   byte 0     kind. Channel kinds (0x90..0xEF, 0x60..0x7F) carry the kind in
//              the high nibble and the MIDI channel in the low nibble.
//   bytes 1-3  time in ticks, unsigned 24 bits. Relative to the clip's start
//              inside a store; absolute in a record a clip hands out.
//   bytes 4-11 data of the kind, or the pointer to the kind's payload, which
//              the record owns (text, audio clip, chord, short sysx message).
#pragma once

#include <cstring>

#include "win32/Win32Types.h"

class CAudEvent;
class CSeq;

// The chord symbol and fingering of a chord event. Grid entry i is
// {finger, fret} for string i: finger -1 = not played, 0 = open, 1..4.
struct CEventChord {
  char* m_pszName;   // heap copy, null for the empty name
  int m_nStrings;    // entries in the grid
  signed char* m_pGrid;  // m_nStrings x 2 bytes, null when there are none

  static CEventChord* Create();
  static CEventChord* CreateCopy(const CEventChord& src);
  static void Destroy(CEventChord* p);
  BOOL SetName(const char* psz);
};

class CEvent {
 public:
  enum Type {
    Note = 0x90,
    KeyAft = 0xA0,
    Control = 0xB0,
    Patch = 0xC0,
    ChanAft = 0xD0,
    Wheel = 0xE0,
    SysxBank = 0xF0,
    RPN = 0x60,
    NRPN = 0x70,
    Text = 1,
    Lyric = 2,
    MCIcmd = 3,
    Audio = 4,
    Exprsn = 5,
    Hairpin = 6,
    Chord = 7,
    SysxData = 8,
  };

  enum { MaxTime = 0xFFFFFF };

  // A cleared record: kind 0, time 0, no payload.
  CEvent() : m_dwKindTime(0) { std::memset(m_Data, 0, sizeof m_Data); }
  CEvent(const CEvent& src) : m_dwKindTime(0) {
    if (src.HasPayload())
      Copy(src);
    else
      std::memcpy(static_cast<void*>(this), &src, sizeof(CEvent));
  }
  ~CEvent() {
    if (HasPayload()) FreePayload();
  }
  CEvent& operator=(const CEvent& src) {
    if (this == &src) return *this;
    if (HasPayload()) FreePayload();
    if (src.HasPayload())
      Copy(src);
    else
      std::memcpy(static_cast<void*>(this), &src, sizeof(CEvent));
    return *this;
  }

  // --- kind, channel, time ---
  BYTE GetKind() const { return (BYTE)(m_dwKindTime & 0xFF); }
  static BOOL IsChannelKind(int kind) {
    return (kind >= 0x90 && kind <= 0xEF) || (kind >= 0x60 && kind <= 0x7F);
  }
  static int TypeOfKind(int kind) { return IsChannelKind(kind) ? (kind & 0xF0) : (kind & 0xFF); }
  int GetType() const { return TypeOfKind(GetKind()); }
  BOOL IsChannelEvent() const { return IsChannelKind(GetKind()); }
  static BOOL TypeHasPayload(int type) {
    switch (type) {
      case 0: case RPN: case NRPN: case Note: case KeyAft: case Control:
      case Patch: case ChanAft: case Wheel: case SysxBank:
        return FALSE;
      default:
        return TRUE;
    }
  }
  BOOL HasPayload() const { return TypeHasPayload(GetType()); }
  int GetChannel() const { return IsChannelEvent() ? (GetKind() & 0x0F) : 0; }
  void SetChannel(int ch) {
    m_dwKindTime = (m_dwKindTime & ~0x0Fu) | (DWORD)(ch & 0x0F);
  }
  DWORD GetTime() const { return m_dwKindTime >> 8; }
  void SetTime(DWORD t) { m_dwKindTime = (m_dwKindTime & 0xFF) | (t << 8); }

  // --- setting up ---
  void Init(int type, DWORD time);
  void InitChannel(int type, int number, int value);
  void InitText(int type, const char* psz);
  void InitSysxData(int type, const BYTE* pBytes, int nLength);
  void InitWave(CAudEvent* pAudio);  // takes ownership
  void SetKind(int type);
  // Deep copy of src; does not free a payload this record held.
  void Copy(const CEvent& src);
  void FreePayload();

  // --- data ---
  BYTE GetByte(int i) const { return reinterpret_cast<const BYTE*>(this)[i]; }
  void SetByte(int i, BYTE b) { reinterpret_cast<BYTE*>(this)[i] = b; }
  BYTE GetData1() const { return m_Data[0]; }
  int GetValue() const;
  void SetValue(int v);
  void SetData2(int v) { m_Data[1] = (BYTE)(v & 0x7F); }
  int GetVelocity() const;
  void SetVelocity(int v);
  int GetWaveLevel() const;
  void SetWaveLevel(int v);
  int GetValue14() const { return (m_Data[0] & 0x7F) | ((m_Data[1] & 0x7F) << 7); }
  void SetValue14(int v) {
    m_Data[0] = (BYTE)(v & 0x7F);
    m_Data[1] = (BYTE)((v >> 7) & 0x7F);
  }
  int GetCtrlNum() const;
  void SetCtrlNum(int n);
  int GetCtrlValue(BOOL* pbFlag = nullptr) const;
  void SetCtrlValue(int v, BOOL bFlag = FALSE);
  void SetFlag4(BOOL b) { m_Data[0] = b ? 1 : 0; }

  // Note key (bits 0-6 of byte 4; the spelling bit is kept).
  int GetKey() const { return m_Data[0] & 0x7F; }
  void SetKey(int k) { m_Data[0] = (BYTE)((m_Data[0] & 0x80) | (k & 0x7F)); }
  // Duration in ticks of notes and hairpins (bytes 6-7).
  WORD GetNoteDuration() const { return (WORD)(m_Data[2] | (m_Data[3] << 8)); }
  void SetNoteDuration(WORD d) {
    m_Data[2] = (BYTE)(d & 0xFF);
    m_Data[3] = (BYTE)(d >> 8);
  }
  // Patch events: patch byte 4, bank-select method byte 5, bank bytes 6-7.
  int GetPatch() const { return m_Data[0]; }
  int GetBankSelMethod() const { return m_Data[1]; }
  WORD GetBank() const { return GetNoteDuration(); }
  void SetBank(WORD b) { SetNoteDuration(b); }

  int GetEnharmonic() const { return ((m_Data[0] >> 6) & 2) | (m_Data[1] >> 7); }
  void SetEnharmonic(int v) {
    m_Data[0] = (BYTE)((m_Data[0] & 0x7F) | ((v & 2) << 6));
    m_Data[1] = (BYTE)((m_Data[1] & 0x7F) | ((v & 1) << 7));
  }
  WORD GetTabWord() const { return (WORD)(m_Data[4] | (m_Data[5] << 8)); }
  void SetTabWord(WORD w) {
    m_Data[4] = (BYTE)(w & 0xFF);
    m_Data[5] = (BYTE)(w >> 8);
  }
  int GetTabString() const { return GetTabWord() & 0x0F; }
  void SetTabString(int s) { SetTabWord((WORD)((GetTabWord() & ~0x0F) | (s & 0x0F))); }
  BOOL IsTabStringValid() const { return (GetTabWord() & 0x10) == 0; }
  void SetTabStringValid(BOOL b) { SetTabWord((WORD)(b ? (GetTabWord() & ~0x10) : (GetTabWord() | 0x10))); }
  int GetTabAttr() const { return (GetTabWord() >> 5) & 0x3F; }
  void SetTabAttr(int a) { SetTabWord((WORD)((GetTabWord() & ~0x07E0) | ((a & 0x3F) << 5))); }

  const char* GetText() const;
  void SetText(const char* psz);

  // The payload pointer (the audio clip of an audio event).
  void* GetPayload() const {
    void* p;
    std::memcpy(&p, m_Data, sizeof p);
    return p;
  }
  CAudEvent* GetAudEvent() const { return GetType() == Audio ? static_cast<CAudEvent*>(GetPayload()) : nullptr; }

  int GetSysxDataLength() const;
  const BYTE* GetSysxData() const;
  // Replaces the message. FALSE (nothing changed) for a length above 255 or
  // when memory runs out (the old message is then gone).
  BOOL SetSysxData(const BYTE* pBytes, int nLength);

  int GetChordStringCount() const;
  BOOL SetChordStringCount(int n);
  int GetChordFinger(int i) const;
  void SetChordFinger(int i, int v);
  int GetChordFret(int i) const;
  void SetChordFret(int i, int v);
  CEventChord* GetChord() const { return GetType() == Chord ? static_cast<CEventChord*>(GetPayload()) : nullptr; }

  // --- times through the song's tempo map; the record's time is absolute ---
  LONG GetDuration(const CSeq* pSeq) const;
  LONG GetStartSampleTime(const CSeq* pSeq) const;
  LONG GetEndSampleTime(const CSeq* pSeq) const;
  void SetSampleStartTime(const CSeq* pSeq, LONG lSample, BOOL bKeepAnchor);

 private:
  void SetPayload(void* p) { std::memcpy(m_Data, &p, sizeof p); }
  static char* CopyText(const char* psz);

  DWORD m_dwKindTime;  // kind | time << 8
  BYTE m_Data[8];
};

static_assert(sizeof(CEvent) == 12, "the event record is 12 bytes");
static_assert(sizeof(void*) <= 8, "a payload pointer fits bytes 4-11");

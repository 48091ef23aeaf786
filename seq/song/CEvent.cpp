#include "CEvent.h"

#include <new>

#include "CAudEvent.h"
#include "CSeq.h"

namespace {

BOOL IsTextType(int type) {
  return type == CEvent::Text || type == CEvent::Lyric || type == CEvent::MCIcmd || type == CEvent::Exprsn;
}

}  // namespace

// ---------------------------------------------------------------- CEventChord

CEventChord* CEventChord::Create() {
  CEventChord* p = new (std::nothrow) CEventChord;
  if (p) {
    p->m_pszName = nullptr;
    p->m_nStrings = 0;
    p->m_pGrid = nullptr;
  }
  return p;
}

CEventChord* CEventChord::CreateCopy(const CEventChord& src) {
  CEventChord* p = Create();
  if (!p) return nullptr;
  if (!p->SetName(src.m_pszName)) {
    Destroy(p);
    return nullptr;
  }
  if (src.m_nStrings > 0 && src.m_pGrid) {
    p->m_pGrid = new (std::nothrow) signed char[(size_t)src.m_nStrings * 2];
    if (!p->m_pGrid) {
      Destroy(p);
      return nullptr;
    }
    std::memcpy(p->m_pGrid, src.m_pGrid, (size_t)src.m_nStrings * 2);
    p->m_nStrings = src.m_nStrings;
  }
  return p;
}

void CEventChord::Destroy(CEventChord* p) {
  if (!p) return;
  delete[] p->m_pszName;
  delete[] p->m_pGrid;
  delete p;
}

BOOL CEventChord::SetName(const char* psz) {
  char* pNew = nullptr;
  if (psz && *psz) {
    size_t n = std::strlen(psz);
    pNew = new (std::nothrow) char[n + 1];
    if (!pNew) return FALSE;
    std::memcpy(pNew, psz, n + 1);
  }
  delete[] m_pszName;
  m_pszName = pNew;
  return TRUE;
}

// --------------------------------------------------------------------- CEvent

char* CEvent::CopyText(const char* psz) {
  if (!psz || !*psz) return nullptr;  // the empty text is never stored
  size_t n = std::strlen(psz);
  char* p = new (std::nothrow) char[n + 1];
  if (p) std::memcpy(p, psz, n + 1);
  return p;
}

void CEvent::Init(int type, DWORD time) {
  m_dwKindTime = (DWORD)(type & 0xFF) | (time << 8);
  switch (GetType()) {
    case Note:
      m_Data[0] = 60;
      m_Data[1] = 64;
      SetNoteDuration(120);
      // string and attribute cleared; the cannot-play bit stays as it was
      SetTabWord((WORD)(GetTabWord() & 0x0010));
      break;
    case KeyAft:
      m_Data[0] = 60;
      m_Data[1] = 0;
      break;
    case Control:
      m_Data[0] = 1;
      m_Data[1] = 0;
      break;
    case Patch:
      m_Data[0] = 0;
      m_Data[1] = 0;
      SetBank(0xFFFF);
      break;
    case ChanAft:
    case SysxBank:
      m_Data[0] = 0;
      break;
    case Wheel:
      m_Data[0] = 0;
      m_Data[1] = 0;
      break;
    case RPN:
    case NRPN:
      std::memset(m_Data, 0, 4);
      break;
    case Text:
    case Lyric:
    case MCIcmd:
    case Exprsn:
    case SysxData:
      SetPayload(nullptr);
      break;
    case Audio:
      SetPayload(CAudEvent::Create());
      break;
    case Hairpin:
      m_Data[0] = 1;
      SetNoteDuration(120);
      break;
    case Chord:
      SetPayload(CEventChord::Create());
      break;
    default:
      break;
  }
}

void CEvent::InitChannel(int type, int number, int value) {
  int t = TypeOfKind(type);
  switch (t) {
    case RPN:
    case NRPN:
      m_dwKindTime = (DWORD)(type & 0xFF);
      m_Data[0] = (BYTE)((number >> 7) & 0x7F);
      m_Data[1] = (BYTE)(number & 0x7F);
      m_Data[2] = (BYTE)((value >> 7) & 0x7F);
      m_Data[3] = (BYTE)(value & 0x7F);
      break;
    case KeyAft:
    case Control:
      m_dwKindTime = (DWORD)(type & 0xFF);
      m_Data[0] = (BYTE)number;
      m_Data[1] = (BYTE)value;
      break;
    case Patch:
      m_dwKindTime = (DWORD)(type & 0xFF);
      SetBank((WORD)number);
      m_Data[1] = 0;
      m_Data[0] = (BYTE)value;
      break;
    default:
      Init(type, 0);
      break;
  }
}

void CEvent::InitText(int type, const char* psz) {
  int t = TypeOfKind(type);
  if (IsTextType(t)) {
    m_dwKindTime = (DWORD)(type & 0xFF);
    SetPayload(CopyText(psz));
  } else if (t == Chord) {
    m_dwKindTime = (DWORD)(type & 0xFF);
    CEventChord* p = CEventChord::Create();
    if (p && !p->SetName(psz)) {
      CEventChord::Destroy(p);
      p = nullptr;
    }
    SetPayload(p);
  } else {
    Init(type, 0);
  }
}

void CEvent::InitSysxData(int type, const BYTE* pBytes, int nLength) {
  if (TypeOfKind(type) != SysxData) {
    Init(type, 0);
    return;
  }
  m_dwKindTime = SysxData;
  SetPayload(nullptr);
  SetSysxData(pBytes, nLength);
}

void CEvent::InitWave(CAudEvent* pAudio) {
  m_dwKindTime = Audio;
  SetPayload(pAudio);
}

void CEvent::SetKind(int type) {
  int nNew = TypeOfKind(type);
  if (nNew == GetType()) return;
  if (IsChannelEvent()) {
    if (IsChannelKind(nNew)) {
      m_dwKindTime = (m_dwKindTime & ~0xF0u) | (DWORD)nNew;
      if (nNew == Patch && m_Data[1] >= 4) m_Data[1] = 0;
    } else {
      Init(nNew, GetTime());
    }
  } else {
    FreePayload();
    Init(nNew, GetTime());
  }
}

void CEvent::Copy(const CEvent& src) {
  if (&src == this) return;
  m_dwKindTime = src.m_dwKindTime;
  int t = src.GetType();
  if (IsTextType(t)) {
    SetPayload(CopyText(static_cast<const char*>(src.GetPayload())));
  } else if (t == Audio) {
    const CAudEvent* p = static_cast<const CAudEvent*>(src.GetPayload());
    SetPayload(p ? p->CreateClone() : nullptr);
  } else if (t == Hairpin || t == RPN || t == NRPN) {
    std::memcpy(m_Data, src.m_Data, 4);
  } else if (t == Chord) {
    const CEventChord* p = static_cast<const CEventChord*>(src.GetPayload());
    SetPayload(p ? CEventChord::CreateCopy(*p) : nullptr);
  } else if (t == SysxData) {
    const BYTE* p = static_cast<const BYTE*>(src.GetPayload());
    BYTE* q = nullptr;
    if (p) {
      q = new (std::nothrow) BYTE[(size_t)p[0] + 1];
      if (q) std::memcpy(q, p, (size_t)p[0] + 1);
    }
    SetPayload(q);
  } else {
    std::memcpy(m_Data, src.m_Data, sizeof m_Data);
  }
}

void CEvent::FreePayload() {
  int t = GetType();
  if (IsTextType(t)) {
    delete[] static_cast<char*>(GetPayload());
  } else if (t == SysxData) {
    delete[] static_cast<BYTE*>(GetPayload());
  } else if (t == Audio) {
    CAudEvent::Destroy(static_cast<CAudEvent*>(GetPayload()));
  } else if (t == Chord) {
    CEventChord::Destroy(static_cast<CEventChord*>(GetPayload()));
  } else {
    return;  // hairpins and kinds without payload keep their bytes
  }
  SetPayload(nullptr);
}

int CEvent::GetValue() const { return GetType() == ChanAft ? m_Data[0] : (m_Data[1] & 0x7F); }

void CEvent::SetValue(int v) {
  if (GetType() == ChanAft)
    m_Data[0] = (BYTE)v;
  else
    m_Data[1] = (BYTE)((m_Data[1] & 0x80) | (v & 0x7F));
}

int CEvent::GetVelocity() const { return GetType() == Audio ? GetWaveLevel() : (m_Data[1] & 0x7F); }

void CEvent::SetVelocity(int v) {
  if (GetType() == Audio)
    SetWaveLevel(v);
  else
    m_Data[1] = (BYTE)((m_Data[1] & 0x80) | (v & 0x7F));
}

int CEvent::GetWaveLevel() const {
  const CAudEvent* p = GetAudEvent();
  return p ? MulDiv(p->m_nVolume, 127, 32767) : 0;
}

void CEvent::SetWaveLevel(int v) {
  CAudEvent* p = GetAudEvent();
  if (p) p->m_nVolume = MulDiv(v, 32767, 127);
}

int CEvent::GetCtrlNum() const {
  switch (GetType()) {
    case Control:
      return m_Data[0];
    case RPN:
    case NRPN:
      return m_Data[0] * 128 + m_Data[1];
    default:
      return 0;
  }
}

void CEvent::SetCtrlNum(int n) {
  switch (GetType()) {
    case Control:
      m_Data[0] = (BYTE)n;
      break;
    case RPN:
    case NRPN:
      m_Data[0] = (BYTE)((n >> 7) & 0x7F);
      m_Data[1] = (BYTE)(n & 0x7F);
      break;
    default:
      break;
  }
}

int CEvent::GetCtrlValue(BOOL* pbFlag) const {
  switch (GetType()) {
    case Control:
      return m_Data[1];
    case RPN:
    case NRPN:
      if (pbFlag) *pbFlag = (m_Data[2] & 0x80) ? TRUE : FALSE;
      return (m_Data[2] & 0x7F) * 128 + m_Data[3];
    default:
      return 0;
  }
}

void CEvent::SetCtrlValue(int v, BOOL bFlag) {
  switch (GetType()) {
    case Control:
      m_Data[1] = (BYTE)v;
      break;
    case RPN:
    case NRPN:
      m_Data[2] = (BYTE)(((v >> 7) & 0x7F) | (bFlag ? 0x80 : 0));
      m_Data[3] = (BYTE)(v & 0x7F);
      break;
    default:
      break;
  }
}

const char* CEvent::GetText() const {
  int t = GetType();
  const char* p = nullptr;
  if (t == Chord) {
    const CEventChord* c = GetChord();
    p = c ? c->m_pszName : nullptr;
  } else if (IsTextType(t)) {
    p = static_cast<const char*>(GetPayload());
  }
  return p ? p : "";
}

void CEvent::SetText(const char* psz) {
  int t = GetType();
  if (t == Chord) {
    CEventChord* c = GetChord();
    if (!c) {
      c = CEventChord::Create();
      if (!c) return;
      SetPayload(c);
    }
    c->SetName(psz);
  } else if (IsTextType(t)) {
    // copy before freeing: the text may be this record's own
    char* pNew = CopyText(psz);
    delete[] static_cast<char*>(GetPayload());
    SetPayload(pNew);
  }
}

int CEvent::GetSysxDataLength() const {
  if (GetType() != SysxData) return 0;
  const BYTE* p = static_cast<const BYTE*>(GetPayload());
  return p ? p[0] : 0;
}

const BYTE* CEvent::GetSysxData() const {
  if (GetType() != SysxData) return nullptr;
  const BYTE* p = static_cast<const BYTE*>(GetPayload());
  return p ? p + 1 : nullptr;
}

BOOL CEvent::SetSysxData(const BYTE* pBytes, int nLength) {
  if (GetType() != SysxData) return FALSE;
  // A longer message belongs in a system-exclusive bank; cutting it would
  // send a damaged message, so it is refused.
  if (nLength > 255) return FALSE;
  BYTE* q = nullptr;
  if (pBytes && nLength > 0) {
    q = new (std::nothrow) BYTE[(size_t)nLength + 1];
    if (q) {
      q[0] = (BYTE)nLength;
      std::memcpy(q + 1, pBytes, (size_t)nLength);
    }
  }
  delete[] static_cast<BYTE*>(GetPayload());
  SetPayload(q);
  return q != nullptr || !pBytes || nLength <= 0;
}

int CEvent::GetChordStringCount() const {
  const CEventChord* c = GetChord();
  return c ? c->m_nStrings : 0;
}

BOOL CEvent::SetChordStringCount(int n) {
  CEventChord* c = GetChord();
  if (!c) return FALSE;
  signed char* pGrid = nullptr;
  if (n > 0) {
    pGrid = new (std::nothrow) signed char[(size_t)n * 2];
    if (!pGrid) return FALSE;
    std::memset(pGrid, -1, (size_t)n * 2);
  }
  delete[] c->m_pGrid;
  c->m_pGrid = pGrid;
  c->m_nStrings = n > 0 ? n : 0;
  return TRUE;
}

int CEvent::GetChordFinger(int i) const {
  const CEventChord* c = GetChord();
  if (!c || !c->m_pGrid || i < 0 || i >= c->m_nStrings) return -1;
  return c->m_pGrid[2 * i];
}

void CEvent::SetChordFinger(int i, int v) {
  CEventChord* c = GetChord();
  if (!c || !c->m_pGrid || i < 0 || i >= c->m_nStrings) return;
  c->m_pGrid[2 * i] = (signed char)v;
}

int CEvent::GetChordFret(int i) const {
  const CEventChord* c = GetChord();
  if (!c || !c->m_pGrid || i < 0 || i >= c->m_nStrings) return -1;
  return c->m_pGrid[2 * i + 1];
}

void CEvent::SetChordFret(int i, int v) {
  CEventChord* c = GetChord();
  if (!c || !c->m_pGrid || i < 0 || i >= c->m_nStrings) return;
  c->m_pGrid[2 * i + 1] = (signed char)v;
}

// ------------------------------------------------------ times in samples

LONG CEvent::GetDuration(const CSeq* pSeq) const {
  switch (GetType()) {
    case Note:
    case Hairpin:
      return GetNoteDuration();
    case Audio: {
      const CAudEvent* a = GetAudEvent();
      if (!a) return 0;
      LONG t = (LONG)GetTime();
      return SeqSamplesToTicks(pSeq, SeqTicksToSamples(pSeq, t) + a->GetDuration()) - t;
    }
    default:
      return 0;
  }
}

LONG CEvent::GetStartSampleTime(const CSeq* pSeq) const {
  LONG s = SeqTicksToSamples(pSeq, (LONG)GetTime());
  if (const CAudEvent* a = GetAudEvent()) s -= a->m_lAnchorPoint + a->m_lHotSpot;
  return s;
}

LONG CEvent::GetEndSampleTime(const CSeq* pSeq) const {
  if (const CAudEvent* a = GetAudEvent()) return GetStartSampleTime(pSeq) + a->GetDuration();
  return SeqTicksToSamples(pSeq, (LONG)GetTime() + GetDuration(pSeq));
}

void CEvent::SetSampleStartTime(const CSeq* pSeq, LONG lSample, BOOL bKeepAnchor) {
  CAudEvent* a = GetAudEvent();
  if (!a) {
    LONG t = SeqSamplesToTicks(pSeq, lSample);
    SetTime((DWORD)(t < 0 ? 0 : t));
    return;
  }
  if (!bKeepAnchor) a->m_lAnchorPoint = 0;
  LONG s = lSample - a->m_lAnchorPoint;
  LONG t = SeqSamplesToTicks(pSeq, s);
  if (t < 0) t = 0;
  SetTime((DWORD)t);
  // the part of the start that the tick grid cannot express
  a->m_lHotSpot = SeqTicksToSamples(pSeq, t) - s;
}

/*
 * Holds plug-in events in time order and converts between them and the song's own event records.
 * SeqEventsToMfxQueue builds an MfxEvent, puts sysex or text into a block of the queue's factory
 * and passes the event through Add, which lets in only what IsValid accepts. SeqMfxEventToEvent
 * goes the other way, resolving handles through the same factory. An event with a handle therefore
 * has meaning only together with the factory of its queue.
 */
#include "CMidiEventQueue.h"

#include <cstring>
#include <string>

#include "CEvent.h"
#include "win32/CodePage.h"

// With or without a factory passed in, the queue ends up holding one reference, which the
// destructor gives back.
CMidiEventQueue::CMidiEventQueue(CIMfxBufferFactory* pFactory) : m_pFactory(pFactory) {
  if (m_pFactory)
    m_pFactory->AddRef();
  else
    m_pFactory = new CIMfxBufferFactory;
}

CMidiEventQueue::~CMidiEventQueue() {
  m_Events.RemoveAll();
  if (m_pFactory) m_pFactory->Release();
}

HRESULT CMidiEventQueue::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  // One pointer serves all three ids, so a plug-in that knows only the older queue interface gets
  // the same object.
  if (iid == IID_IUnknown || iid == IID_IMfxEventQueue || iid == IID_IMfxEventQueue2) {
    *ppv = static_cast<IMfxEventQueue2*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CMidiEventQueue::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CMidiEventQueue::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  // The count was saved in n because the object may be gone when the function returns.
  if (n == 0) delete this;
  return (ULONG)n;
}

// Time, channel and kind are checked for every event, then the fields that the kind uses. Port and
// note duration are not checked. The data handle of a sysex, text or lyric event must resolve in
// this queue's factory, so a handle made by another factory does not count as valid merely because
// it is not zero.
BOOL CMidiEventQueue::IsValid(const MfxEvent& e) const {
  if (e.m_lTime < 0 || e.m_byChan > 15 || e.m_eType < MfxEvent::Note || e.m_eType > MfxEvent::Lyric) return FALSE;
  switch (e.m_eType) {
    case MfxEvent::Note:
      return e.m_Note.m_byKey <= 127 && e.m_Note.m_byVel <= 127 && e.m_Note.m_byVelOff <= 127;
    case MfxEvent::KeyAft:
    case MfxEvent::Control:
      return e.m_Bytes.m_by0 <= 127 && e.m_Bytes.m_by1 <= 127;
    case MfxEvent::Patch:
      // Bank -1 stands for no bank; real banks go up to 16383, the largest 14-bit number.
      return e.m_Patch.m_byPatch <= 127 && e.m_Patch.m_byBankSelMethod <= 3 && e.m_Patch.m_nBank >= -1 &&
             e.m_Patch.m_nBank <= 16383;
    case MfxEvent::ChanAft:
      // Channel aftertouch keeps its value in m_by1, not m_by0; both conversions below rely on
      // this.
      return e.m_Bytes.m_by1 <= 127;
    case MfxEvent::Wheel:
      return e.m_nWheel >= -8192 && e.m_nWheel <= 8191;
    case MfxEvent::RPN:
    case MfxEvent::NRPN:
      return e.m_Rpn.m_wNum <= 16383 && e.m_Rpn.m_wVal <= 16383;
    case MfxEvent::Sysx: {
      DWORD cb = 0;
      const BYTE* p = m_pFactory ? m_pFactory->Resolve(e.m_hBuffer, &cb) : nullptr;
      // The length test comes first: with cb 0, p[cb - 1] would read far outside the block.
      return p && cb >= 2 && p[0] == 0xF0 && p[cb - 1] == 0xF7;
    }
    case MfxEvent::Text:
    case MfxEvent::Lyric: {
      DWORD cb = 0;
      const BYTE* p = m_pFactory ? m_pFactory->Resolve(e.m_hBuffer, &cb) : nullptr;
      // The text is read as two-byte units from an even offset, so the two zero bytes must form
      // one unit. The bytes 41 00 00 42 are refused: their zeros lie in different units. An odd
      // last byte is ignored.
      if (!p) return FALSE;
      // A terminator must lie inside the block.
      for (DWORD i = 0; i + 1 < cb; i += 2)
        if (p[i] == 0 && p[i + 1] == 0) return TRUE;
      return FALSE;
    }
  }
  return FALSE;
}

HRESULT CMidiEventQueue::Add(const MfxEvent* pEvent) {
  if (!pEvent) return E_POINTER;
  MfxEvent e;
  // The check and the insertion both use this copy, so what is stored is exactly what was checked.
  std::memcpy(&e, pEvent, sizeof e);
  if (!IsValid(e)) return E_INVALIDARG;
  return m_Events.Insert(e) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMidiEventQueue::GetCount(int* pnCount) {
  if (!pnCount) return E_POINTER;
  *pnCount = m_Events.GetCount();
  return S_OK;
}

HRESULT CMidiEventQueue::GetAt(int nIndex, MfxEvent* pEvent) {
  if (!pEvent) return E_POINTER;
  if (nIndex < 0 || nIndex >= m_Events.GetCount()) return E_INVALIDARG;
  std::memcpy(pEvent, m_Events.At(nIndex), sizeof(MfxEvent));
  return S_OK;
}

// The caller gets a reference of its own and must release it, unlike with the host-side overload
// that returns the bare pointer.
HRESULT CMidiEventQueue::GetBufferFactory(IMfxBufferFactory** ppFactory) {
  if (!ppFactory) return E_POINTER;
  *ppFactory = m_pFactory;
  if (m_pFactory) m_pFactory->AddRef();
  return m_pFactory ? S_OK : E_FAIL;
}

BOOL SeqEventsToMfxQueue(CMidiEventQueue* pQueue, const CEvent& rec, int nPort) {
  if (!pQueue) return FALSE;
  MfxEvent e;
  // Fields that a kind does not set stay zero, including the data handle.
  std::memset(&e, 0, sizeof e);
  // Only the low 24 bits of the time are kept: 0x1000010 becomes 0x10. The way back uses the same
  // mask.
  e.m_lTime = (LONG)(rec.GetTime() & 0xFFFFFF);
  e.m_byPort = (BYTE)(nPort & 0xFF);
  e.m_byChan = (BYTE)rec.GetChannel();
  CIMfxBufferFactory* f = pQueue->GetBufferFactory();
  switch (rec.GetType()) {
    case CEvent::Note:
      e.m_eType = MfxEvent::Note;
      e.m_Note.m_byKey = (BYTE)(rec.GetByte(4) & 0x7F);
      e.m_Note.m_byVel = (BYTE)(rec.GetByte(5) & 0x7F);
      // The release velocity is always 64 here, and the conversion back drops it, so a value set
      // by a plug-in does not reach the song.
      e.m_Note.m_byVelOff = 64;
      e.m_Note.m_dwDuration = rec.GetNoteDuration();
      break;
    case CEvent::KeyAft:
      e.m_eType = MfxEvent::KeyAft;
      e.m_Bytes.m_by0 = (BYTE)(rec.GetByte(4) & 0x7F);
      e.m_Bytes.m_by1 = (BYTE)(rec.GetByte(5) & 0x7F);
      break;
    case CEvent::Control:
      e.m_eType = MfxEvent::Control;
      // Unlike note and key aftertouch bytes, these are not masked to 7 bits: a value of 128 or
      // more makes Add refuse the event instead of changing it.
      e.m_Bytes.m_by0 = rec.GetByte(4);
      e.m_Bytes.m_by1 = rec.GetByte(5);
      break;
    case CEvent::Patch:
      e.m_eType = MfxEvent::Patch;
      e.m_Patch.m_byPatch = rec.GetByte(4);
      e.m_Patch.m_byBankSelMethod = rec.GetByte(5);
      e.m_Patch.m_nBank = rec.GetBank() == 0xFFFF ? (short)-1 : (short)rec.GetBank();
      // Tested on the unsigned bank, before Add sees the value cast to short. Only 0xFFFF may turn
      // into -1.
      if (rec.GetBank() != 0xFFFF && rec.GetBank() > 16383) return FALSE;
      break;
    case CEvent::ChanAft:
      e.m_eType = MfxEvent::ChanAft;
      e.m_Bytes.m_by1 = rec.GetByte(4);
      break;
    case CEvent::Wheel:
      e.m_eType = MfxEvent::Wheel;
      // Byte 4 holds the low 7 bits and byte 5 the high 7. Bytes 0 and 64 give 64 * 128 - 8192 =
      // 0, the centre; 0 and 0 give -8192.
      e.m_nWheel = (short)(((rec.GetByte(5) & 0x7F) * 128 + (rec.GetByte(4) & 0x7F)) - 8192);
      break;
    case CEvent::RPN:
    case CEvent::NRPN:
      e.m_eType = rec.GetType() == CEvent::RPN ? MfxEvent::RPN : MfxEvent::NRPN;
      // Here the high 7 bits come first, the reverse of the wheel: bytes 1 and 2 give 1 * 128 + 2
      // = 130. The value in bytes 6 and 7 has the same order.
      e.m_Rpn.m_wNum = (WORD)((rec.GetByte(4) & 0x7F) * 128 + (rec.GetByte(5) & 0x7F));
      e.m_Rpn.m_wVal = (WORD)((rec.GetByte(6) & 0x7F) * 128 + (rec.GetByte(7) & 0x7F));
      break;
    case CEvent::SysxData: {
      e.m_eType = MfxEvent::Sysx;
      // Sysex has no channel; zero keeps the record's channel value from failing the range check
      // in IsValid.
      e.m_byChan = 0;
      int n = rec.GetSysxDataLength();
      const BYTE* src = rec.GetSysxData();
      MFX_HBUFFER h = 0;
      void* p = nullptr;
      // An empty message gets no further than Add, since IsValid wants at least the two framing
      // bytes F0 and F7.
      if (n < 0 || FAILED(f->Create((DWORD)n, &h)) || FAILED(f->GetPointer(h, &p, nullptr))) return FALSE;
      if (n > 0 && src) std::memcpy(p, src, (size_t)n);
      e.m_hBuffer = h;
      break;
    }
    case CEvent::Text:
    case CEvent::Lyric: {
      e.m_eType = rec.GetType() == CEvent::Text ? MfxEvent::Text : MfxEvent::Lyric;
      e.m_byChan = 0;
      std::u16string w = AnsiToUtf16(rec.GetText());
      // Two bytes for each UTF-16 unit, one unit for the terminator and two bytes more. "Hi" takes
      // 2 * 3 + 2 = 8 bytes, of which the last four stay zero from the memset, so IsValid finds
      // its terminator.
      DWORD cb = (DWORD)(2 * (w.size() + 1) + 2);
      MFX_HBUFFER h = 0;
      void* p = nullptr;
      if (FAILED(f->Create(cb, &h)) || FAILED(f->GetPointer(h, &p, nullptr))) return FALSE;
      std::memset(p, 0, cb);
      std::memcpy(p, w.data(), 2 * w.size());
      e.m_hBuffer = h;
      break;
    }
    default:
      return FALSE;
  }
  // Add copies the event and applies the checks of IsValid, so a patch number above 127, for
  // example, ends as FALSE here.
  return SUCCEEDED(pQueue->Add(&e));
}

// A null queue or a bad index gives a default-constructed event, not an error, so the caller has
// to tell the two apart.
CEvent SeqMfxEventToEvent(CMidiEventQueue* pQueue, int nIndex) {
  CEvent rec;
  if (!pQueue || nIndex < 0 || nIndex >= pQueue->GetCount()) return rec;
  MfxEvent e;
  std::memcpy(&e, pQueue->GetAt(nIndex), sizeof e);
  // Indexed by the plug-in event kind, so the order must follow MfxEvent from Note to Lyric. A new
  // kind needs an entry here and a higher limit in the test below.
  static const int kTypes[] = {CEvent::Note,    CEvent::KeyAft, CEvent::Control, CEvent::Patch,
                               CEvent::ChanAft, CEvent::Wheel,  CEvent::RPN,     CEvent::NRPN,
                               CEvent::SysxData, CEvent::Text,  CEvent::Lyric};
  if (e.m_eType < 0 || e.m_eType > MfxEvent::Lyric) return rec;
  int type = kTypes[e.m_eType];
  CIMfxBufferFactory* f = pQueue->GetBufferFactory();
  DWORD cb = 0;
  const BYTE* data = nullptr;
  switch (e.m_eType) {
    case MfxEvent::Sysx:
      data = f ? f->Resolve(e.m_hBuffer, &cb) : nullptr;
      // A record holds at most 255 bytes; a longer message is not cut (that
      // would send a damaged message): the record stays without data.
      rec.InitSysxData(type, data && cb <= 255 ? data : nullptr, data && cb <= 255 ? (int)cb : 0);
      break;
    case MfxEvent::Text:
    case MfxEvent::Lyric: {
      data = f ? f->Resolve(e.m_hBuffer, &cb) : nullptr;
      std::u16string w;
      // Joins the bytes low one first and stops at the first zero unit, or at the end of the block
      // if there is none.
      for (DWORD i = 0; data && i + 1 < cb; i += 2) {
        char16_t c = (char16_t)(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        w.push_back(c);
      }
      rec.InitText(type, data ? Utf16ToAnsi(w).c_str() : nullptr);
      break;
    }
    default:
      rec.SetKind(type);
      break;
  }
  rec.SetTime((DWORD)e.m_lTime & 0xFFFFFF);
  switch (e.m_eType) {
    case MfxEvent::Note:
      rec.SetByte(4, (BYTE)(e.m_Note.m_byKey & 0x7F));
      rec.SetByte(5, (BYTE)(e.m_Note.m_byVel & 0x7F));
      // The record's duration is 16 bits wide. 70000 becomes 65535; a bare cast would wrap it to
      // 4464.
      rec.SetNoteDuration((WORD)(e.m_Note.m_dwDuration > 65535 ? 65535 : e.m_Note.m_dwDuration));
      break;
    case MfxEvent::KeyAft:
    case MfxEvent::Control:
      rec.SetByte(4, e.m_Bytes.m_by0);
      rec.SetByte(5, e.m_Bytes.m_by1);
      break;
    case MfxEvent::Patch:
      rec.SetByte(4, e.m_Patch.m_byPatch);
      rec.SetByte(5, e.m_Patch.m_byBankSelMethod);
      rec.SetBank((WORD)e.m_Patch.m_nBank);
      break;
    case MfxEvent::ChanAft:
      rec.SetByte(4, e.m_Bytes.m_by1);
      break;
    case MfxEvent::Wheel: {
      // Undoes the centring: 0 becomes 8192, which splits into low 0 and high 64.
      int v = e.m_nWheel + 8192;
      rec.SetByte(4, (BYTE)(v & 0x7F));
      rec.SetByte(5, (BYTE)((v >> 7) & 0x7F));
      break;
    }
    case MfxEvent::RPN:
    case MfxEvent::NRPN:
      // High 7 bits first, as in the other direction: 130 is stored as 1 and 2.
      rec.SetByte(4, (BYTE)((e.m_Rpn.m_wNum >> 7) & 0x7F));
      rec.SetByte(5, (BYTE)(e.m_Rpn.m_wNum & 0x7F));
      rec.SetByte(6, (BYTE)((e.m_Rpn.m_wVal >> 7) & 0x7F));
      rec.SetByte(7, (BYTE)(e.m_Rpn.m_wVal & 0x7F));
      break;
    default:
      break;
  }
  // Other kinds, such as sysex and text, have no channel to set.
  if (CEvent::IsChannelKind(type)) rec.SetChannel(e.m_byChan & 0x0F);
  return rec;
}

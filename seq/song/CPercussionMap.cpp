/*
 * Keeps two dictionaries in step: one from input note to packed binding, the other from display
 * note to a heap array of packed reverse entries that the map owns. SetBinding and RemoveBinding
 * change both, so each bound input note has one reverse entry, and an array that empties is
 * deleted with its key. Questions about unbound notes are answered from the default pair. Saving
 * writes the forward bindings, and loading rebuilds the reverse side through SetBinding.
 */
#include "CPercussionMap.h"

#include <new>

CPercussionMap::CPercussionMap() : m_nDefaultInput(58), m_dwDefault(Pack(60, 2, 0, 0)) {}

CPercussionMap::~CPercussionMap() { RemoveAll(); }

CPercussionMap* CPercussionMap::Create() { return new (std::nothrow) CPercussionMap(); }

void CPercussionMap::Destroy(CPercussionMap* p) { delete p; }

// Pack(60, 2, 0, 0) gives 0x0000023C. The circled bit is set for exactly 1, so another nonzero
// value counts as not circled.
DWORD CPercussionMap::Pack(int nNote, int nHead, int nArtic, int nCircled) {
  return (DWORD)(nNote & 0xFF) | ((DWORD)(nHead & 0xFF) << 8) | ((DWORD)(nArtic & 0xFF) << 16) |
         (nCircled == 1 ? 0x01000000u : 0);
}

// The note comes back sign-extended: a stored byte of 60 returns 60, but 200 returns -56. A caller
// that needs 0..255 must mask the low byte itself.
int CPercussionMap::Unpack(DWORD dw, int* pHead, int* pArtic, BOOL* pCircled) {
  if (pHead) *pHead = (int)((dw >> 8) & 0xFF);
  if (pArtic) *pArtic = (int)((dw >> 16) & 0xFF);
  if (pCircled) *pCircled = (dw & 0x01000000u) ? TRUE : FALSE;
  return (signed char)(dw & 0xFF);
}

CPercussionMap* CPercussionMap::Clone() const {
  CPercussionMap* p = Create();
  if (!p) return nullptr;
  p->m_nDefaultInput = m_nDefaultInput;
  p->m_dwDefault = m_dwDefault;
  // The reverse arrays are copied as they stand, so that each display note
  // keeps its newest-first order.
  for (int i = 0; i < m_Bindings.GetCount(); i++)
    if (!p->m_Bindings.Add(m_Bindings.GetKeyAt(i), m_Bindings.GetValueAt(i))) {
      Destroy(p);
      return nullptr;
    }
  for (int i = 0; i < m_Reverse.GetCount(); i++) {
    const CWArray<DWORD>* src = m_Reverse.GetValueAt(i);
    CWArray<DWORD>* a = new (std::nothrow) CWArray<DWORD>(16);
    // Until Add succeeds the array belongs to this function and is deleted by hand; afterwards it
    // belongs to the copy, and Destroy frees it.
    if (!a || !p->m_Reverse.Add(m_Reverse.GetKeyAt(i), a)) {
      delete a;
      Destroy(p);
      return nullptr;
    }
    for (int k = 0; k < src->GetSize(); k++)
      if (!a->Add(src->GetAt(k))) {
        Destroy(p);
        return nullptr;
      }
  }
  return p;
}

BOOL CPercussionMap::SetBinding(int nInput, int nDisplay, int nHead, int nArtic, int nCircled) {
  if (nInput < 0 || nInput > 127 || nDisplay < 0 || nDisplay > 127) return FALSE;
  DWORD bind = Pack(nDisplay, nHead, nArtic, nCircled);
  DWORD rev = Pack(nInput, nHead, nArtic, nCircled);
  CWArray<DWORD>* a = nullptr;
  BOOL bNewArray = FALSE;
  if (!m_Reverse.Lookup(nDisplay, &a)) {
    a = new (std::nothrow) CWArray<DWORD>(16);
    if (!a) return FALSE;
    bNewArray = TRUE;
  }
  // Make room first, so that a failure leaves the old binding in place.
  if (!a->InsertAt(0, rev)) {
    if (bNewArray) delete a;
    return FALSE;
  }
  // A new array enters the index already holding its entry, so no empty array is ever found there.
  if (bNewArray && !m_Reverse.Add(nDisplay, a)) {
    delete a;
    return FALSE;
  }
  if (!m_Bindings.Lookup(nInput)) {
    if (!m_Bindings.Add(nInput, bind)) {
      // Takes back the reverse entry just inserted, and the array with it when nothing else is
      // left, so that both dictionaries are as they were before the call.
      a->RemoveAt(0);
      if (a->GetSize() == 0) {
        m_Reverse.RemoveKey(nDisplay);
        delete a;
      }
      return FALSE;
    }
  } else {
    // the old binding's reverse entry goes; the new one stays at the front
    DWORD old = 0;
    m_Bindings.Lookup(nInput, &old);
    int oldDisplay = (int)(old & 0xFF);
    // With input 36 already bound to display 60 and bound to 60 again, the array holds two entries
    // for 36, the new one at index 0. The search then starts at 1 so that the old one goes. For
    // another display note the search starts at 0, since the new entry is in a different array.
    RemoveReverse(oldDisplay, nInput, oldDisplay == nDisplay ? 1 : 0);
    m_Bindings.SetAt(nInput, bind);
  }
  return TRUE;
}

BOOL CPercussionMap::RemoveBinding(int nInput) {
  DWORD old = 0;
  if (!m_Bindings.Lookup(nInput, &old)) return FALSE;
  m_Bindings.RemoveKey(nInput);
  RemoveReverse((int)(old & 0xFF), nInput, 0);
  return TRUE;
}

// Removes the first reverse entry of the display note, from index nFrom on,
// that carries the input note; an array that empties goes with its key.
void CPercussionMap::RemoveReverse(int nDisplay, int nInput, int nFrom) {
  CWArray<DWORD>* a = nullptr;
  if (!m_Reverse.Lookup(nDisplay, &a)) return;
  for (int k = nFrom; k < a->GetSize(); k++)
    if ((int)(a->GetAt(k) & 0xFF) == nInput) {
      a->RemoveAt(k);
      break;
    }
  if (a->GetSize() == 0) {
    m_Reverse.RemoveKey(nDisplay);
    delete a;
  }
}

void CPercussionMap::RemoveAll() {
  m_Bindings.RemoveAll();
  for (int i = 0; i < m_Reverse.GetCount(); i++) delete m_Reverse.GetValueAt(i);
  m_Reverse.RemoveAll();
}

int CPercussionMap::GetBinding(int nInput, int* pHead, int* pArtic, BOOL* pCircled) const {
  DWORD b = m_dwDefault;
  // An unbound input note relies on Lookup leaving b untouched, so that the default is unpacked.
  m_Bindings.Lookup(nInput, &b);
  return Unpack(b, pHead, pArtic, pCircled);
}

int CPercussionMap::CountForDisplayNote(int nDisplay) const {
  CWArray<DWORD>* a = nullptr;
  // An unbound display note counts as 1, not 0, to agree with GetReverse, which answers it with
  // the default input note. A loop over the count therefore still runs once.
  if (!m_Reverse.Lookup(nDisplay, &a)) return 1;
  return a->GetSize();
}

int CPercussionMap::GetReverse(int nDisplay, int nIndex, int* pHead, int* pArtic, BOOL* pCircled) const {
  CWArray<DWORD>* a = nullptr;
  if (!m_Reverse.Lookup(nDisplay, &a) || nIndex < 0 || nIndex >= a->GetSize()) {
    Unpack(m_dwDefault, pHead, pArtic, pCircled);
    return m_nDefaultInput;
  }
  return Unpack(a->GetAt(nIndex), pHead, pArtic, pCircled);
}

void CPercussionMap::SetDefault(int nDefaultInput, int nDisplay, int nHead, int nArtic, int nCircled) {
  m_nDefaultInput = (BYTE)nDefaultInput;
  m_dwDefault = Pack(nDisplay, nHead, nArtic, nCircled);
}

int CPercussionMap::GetDefaultBinding(int* pHead, int* pArtic, BOOL* pCircled) const {
  return Unpack(m_dwDefault, pHead, pArtic, pCircled);
}

namespace {

void Put32(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}

DWORD Get32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }

}  // namespace

void CPercussionMap::SaveTo(BYTE* p) const {
  p[0] = m_nDefaultInput;
  Put32(p + 1, m_dwDefault);
  // Keys are limited to 0..127, so there are at most 128 bindings and 647 bytes. The buffer must
  // have GetSaveSize() bytes: two bindings take 17, the second with its input note at p[12] and
  // its binding from p[13].
  int n = GetCount();
  p[5] = (BYTE)n;
  p[6] = (BYTE)(n >> 8);
  for (int i = 0; i < n; i++) {
    p[7 + 5 * i] = (BYTE)m_Bindings.GetKeyAt(i);
    Put32(p + 8 + 5 * i, m_Bindings.GetValueAt(i));
  }
}

BOOL CPercussionMap::LoadFrom(const BYTE* p, int nSize) {
  if (!p || nSize < 7) return FALSE;
  int n = p[5] | (p[6] << 8);
  // A count of 3 needs 22 bytes, so 21 are refused while the map still has its old content.
  if (7 + 5 * n > nSize) return FALSE;
  RemoveAll();
  m_nDefaultInput = p[0];
  m_dwDefault = Get32(p + 1);
  for (int i = 0; i < n; i++) {
    const BYTE* q = p + 7 + 5 * i;
    int head, artic;
    BOOL circled;
    DWORD b = Get32(q + 1);
    int disp = (int)(b & 0xFF);  // the stored byte, 0..255
    Unpack(b, &head, &artic, &circled);
    // A note above 127 is refused by SetBinding and ends the load; the map then keeps the new
    // defaults and the bindings read so far.
    if (!SetBinding(q[0], disp, head, artic, circled ? 1 : 0)) return FALSE;
  }
  return TRUE;
}

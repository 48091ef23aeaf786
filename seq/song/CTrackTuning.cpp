/*
 * Holds a track's string set-up as a list of open-string notes, highest first, beside a string
 * count and the tablature settings. Create and Clone build a complete object or return null. The
 * getters and setters number strings from 1 and ignore numbers outside the list, while Read and
 * Write turn the same fields into little-endian 32-bit values in one fixed order.
 */
#include "CTrackTuning.h"

#include <new>

namespace {

// The eight-string reference, highest first; the default six are its last six.
const DWORD kReference[8] = {90, 69, 64, 59, 55, 50, 45, 40};

void PutLong(CFile& f, LONG v) {
  BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
  f.Write(b, 4);
}

// Leaves v untouched on a short read. The bytes are widened to DWORD before shifting, since a top
// byte of 0x80 or more would not fit a signed int.
BOOL GetLong(CFile& f, LONG& v) {
  BYTE b[4];
  if (f.Read(b, 4) != 4) return FALSE;
  v = (LONG)((DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24));
  return TRUE;
}

}  // namespace

CTrackTuning::CTrackTuning()
    : m_bTablature(0),
      m_bGenerated(0),
      m_nMethod(2),
      m_nFingerSpan(4),
      m_nLowestFret(0),
      m_nFrets(21),
      m_nFirstChannel(10),
      m_bSkipChannel10(0),
      m_nStrings(0),
      m_nGenerateValue(0) {}

CTrackTuning* CTrackTuning::Create() {
  CTrackTuning* p = new (std::nothrow) CTrackTuning();
  if (!p) return nullptr;
  // Entries 2 to 7 are the default six: 64, 59, 55, 50, 45, 40.
  for (int i = 2; i < 8; i++)
    if (!p->m_Notes.Add(kReference[i])) {
      delete p;
      return nullptr;
    }
  p->m_nStrings = 6;
  return p;
}

void CTrackTuning::Destroy(CTrackTuning* p) { delete p; }

CTrackTuning* CTrackTuning::Clone() const {
  CTrackTuning* p = new (std::nothrow) CTrackTuning();
  if (!p) return nullptr;
  p->m_bTablature = m_bTablature;
  p->m_bGenerated = m_bGenerated;
  p->m_nMethod = m_nMethod;
  p->m_nFingerSpan = m_nFingerSpan;
  p->m_nLowestFret = m_nLowestFret;
  p->m_nFrets = m_nFrets;
  p->m_nFirstChannel = m_nFirstChannel;
  p->m_bSkipChannel10 = m_bSkipChannel10;
  p->m_nStrings = m_nStrings;
  p->m_nGenerateValue = m_nGenerateValue;
  // A failed Add frees the partial copy, so the caller gets all the notes or null.
  for (int i = 0; i < m_Notes.GetSize(); i++)
    if (!p->m_Notes.Add(m_Notes.GetAt(i))) {
      delete p;
      return nullptr;
    }
  return p;
}

// Strings come and go at the high end, so the low strings keep their notes. Going from 6 to 8
// inserts kReference[0] and [1] (90, 69) in front; going from 6 to 4 removes the first two notes.
void CTrackTuning::SetStringCount(int n) {
  if (n > MaxStrings) n = MaxStrings;
  if (n < 0) n = 0;
  int c = m_Notes.GetSize();
  if (n > c) {
    // the new high strings come from the reference, in front
    for (int i = 0; i < n - c; i++)
      if (!m_Notes.InsertAt(i, kReference[8 - n + i])) return;
  } else if (n < c) {
    m_Notes.RemoveAt(0, c - n);
  }
  m_nStrings = n;
}

int CTrackTuning::GetStringNote(int nString) const {
  if (nString < 1 || nString > MaxStrings || nString > m_nStrings || nString > m_Notes.GetSize()) return 0;
  return (int)m_Notes.GetAt(nString - 1);
}

void CTrackTuning::SetStringNote(int nString, int nNote) {
  if (nString < 1 || nString > MaxStrings || nString > m_nStrings || nString > m_Notes.GetSize()) return;
  if (nNote < 0 || nNote >= 128) return;
  m_Notes[nString - 1] = (DWORD)nNote;
}

void CTrackTuning::CopyStringsTo(CWArray<DWORD>& list) const {
  list.RemoveAll();
  for (int i = 0; i < m_Notes.GetSize(); i++) list.Add(m_Notes.GetAt(i));
}

void CTrackTuning::SetTabOptions(int nMethod, int nFingerSpan, int nLowestFret, int nFirstChannel,
                                 BOOL bSkipChannel10, int nFrets) {
  // Channels count from 0 here, so 9 is MIDI channel 10 and the first channel moves on to 10.
  if (bSkipChannel10 && nFirstChannel == 9) nFirstChannel = 10;
  m_nMethod = nMethod;
  m_nFingerSpan = nFingerSpan;
  m_nLowestFret = nLowestFret;
  m_nFirstChannel = nFirstChannel;
  m_bSkipChannel10 = bSkipChannel10;
  m_nFrets = nFrets;
}

void CTrackTuning::Write(CFile& file) const {
  PutLong(file, m_bTablature);
  // A nonzero m_nGenerateValue makes the record say not generated; the member itself is unchanged.
  PutLong(file, m_nGenerateValue ? 0 : m_bGenerated);
  PutLong(file, m_nMethod);
  PutLong(file, m_nFingerSpan);
  PutLong(file, m_nLowestFret);
  PutLong(file, m_nFrets);
  PutLong(file, m_nFirstChannel);
  PutLong(file, m_bSkipChannel10);
  PutLong(file, m_nStrings);
  for (int i = 0; i < m_nStrings && i < m_Notes.GetSize(); i++) PutLong(file, (LONG)m_Notes.GetAt(i));
}

BOOL CTrackTuning::Read(CFile& file, int& nStatus) {
  // Everything is read into locals first, so that a failure part-way leaves the members as they
  // were.
  LONG v[9];
  for (int i = 0; i < 9; i++)
    if (!GetLong(file, v[i])) {
      nStatus = 4;
      return FALSE;
    }
  if (v[8] < 0) {  // only a damaged file holds one
    nStatus = 4;
    return FALSE;
  }
  // A count above eight keeps eight strings; the extra notes are read past.
  LONG notes[MaxStrings] = {};
  for (LONG i = 0; i < v[8]; i++) {
    LONG n;
    if (!GetLong(file, n)) {
      nStatus = 4;
      return FALSE;
    }
    if (i < MaxStrings) notes[i] = n;
  }
  m_bTablature = v[0];
  m_bGenerated = v[1];
  m_nMethod = v[2];
  m_nFingerSpan = v[3];
  m_nLowestFret = v[4];
  m_nFrets = v[5];
  m_nFirstChannel = v[6];
  m_bSkipChannel10 = v[7];
  // Sizes the note list, with the count limited to 0..8, before the loop below overwrites its
  // notes.
  SetStringCount(v[8]);
  for (int i = 0; i < m_nStrings && i < m_Notes.GetSize(); i++) m_Notes[i] = (DWORD)notes[i];
  // Success never sets the status: the caller must pass 12 in, and any other value gives FALSE
  // although the fields were taken.
  return nStatus == 12;
}

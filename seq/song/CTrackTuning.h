// The string set-up of a track for the guitar and tablature views: up to
// eight strings with the MIDI note of each open string, the fret count and
// the tablature generator's settings. Every track owns one.
#pragma once

#include "CWArray.h"
#include "CFile.h"
#include "win32/Win32Types.h"

class CTrackTuning {
 public:
  enum { MaxStrings = 8 };

  static CTrackTuning* Create();
  static void Destroy(CTrackTuning* p);
  CTrackTuning* Clone() const;

  int GetStringCount() const { return m_nStrings; }
  void SetStringCount(int n);
  int GetStringNote(int nString) const;
  void SetStringNote(int nString, int nNote);
  void CopyStringsTo(CWArray<DWORD>& list) const;
  void SetGenerated(BOOL b) { m_bGenerated = b; }
  void SetTabOptions(int nMethod, int nFingerSpan, int nLowestFret, int nFirstChannel, BOOL bSkipChannel10, int nFrets);

  // The song file's record: nine 32-bit values, then one note per string.
  void Write(CFile& file) const;
  // Status 12 stays on success; a short read, or a negative string count
  // (only a damaged file holds one), sets 4 (read error) and leaves the
  // tuning as it was.
  BOOL Read(CFile& file, int& nStatus);

  int m_bTablature;
  int m_bGenerated;
  int m_nMethod;
  int m_nFingerSpan;
  int m_nLowestFret;
  int m_nFrets;
  int m_nFirstChannel;
  int m_bSkipChannel10;
  int m_nStrings;
  CWArray<DWORD> m_Notes;  // string 1 (highest) first
  int m_nGenerateValue;    // not stored in the file

 private:
  CTrackTuning();
};

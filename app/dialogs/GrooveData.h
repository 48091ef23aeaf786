// A groove: a named rhythmic pattern of steps whose lengths place points in
// a period of one or more measures, optionally with a duration and a
// velocity for each point, and the Groove Quantize settings saved with it.
// Grooves live in groove files of two formats: the program's own (a signed
// header, then variable records) and a plain one of 66-byte records at 192
// ticks per quarter note. Readers work on the file's bytes in memory and
// writers append to a byte buffer, so that a library is written to disk in
// one piece (GrooveLibrary.h) and never left half-written.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

enum GrooveFlags : DWORD {
  GROOVE_WIDE_LENGTHS = 0x0001,    // step lengths in 16 bits, else 8
  GROOVE_RELATIVE = 0x0008,        // stored lengths less i x timebase x 4 / beat unit, signed
  GROOVE_DURATIONS = 0x0010,       // steps carry durations (8 bits unless wide)
  GROOVE_WIDE_DURATIONS = 0x0020,  // durations in 16 bits
  GROOVE_VELOCITIES = 0x0100,      // steps carry velocities (8 bits)
  GROOVE_RELATIVE_VEL = 0x0800,    // velocities are added to the event's
  GROOVE_MARK = 0x4000,            // set in every new and written groove
  GROOVE_SETTINGS = 0x8000,        // the six saved settings are present
};

// The program-wide error state of the groove operations: set by them and
// shown (and cleared) by ReportGrooveError at their end.
enum GrooveError { GROOVE_ERR_NONE = 0, GROOVE_ERR_READ = 1, GROOVE_ERR_WRITE = 2, GROOVE_ERR_MEMORY = 3 };

// One step: its length in ticks from the previous point (from the period
// start for step 0), a duration in ticks (0 none) and a velocity (0 none).
// Point k carries the duration of step k and the velocity of step k + 1;
// the last step's length closes the period and places no point.
struct GrooveStep {
  LONG nLength = 0;
  LONG nDuration = 0;
  BYTE nVelocity = 0;
  bool operator==(const GrooveStep& o) const {
    return nLength == o.nLength && nDuration == o.nDuration && nVelocity == o.nVelocity;
  }
};

struct GrooveData {
  LONG nTimebase = 0;  // ticks per quarter note of the lengths and durations
  LONG nBeats = 0;
  LONG nBeatUnit = 0;  // a divisor of a whole note; beats / beat unit (at least 1) measures a period
  DWORD dwFlags = 0;
  std::vector<GrooveStep> steps;
  // The saved settings of Groove Quantize.
  LONG nResolution = 0;
  LONG nSensitivity = 100;
  LONG nOutside = 0;
  LONG nTimeStrength = 100, nDurStrength = 100, nVelStrength = 100;
  std::string strName;     // empty: none
  std::string strComment;  // empty: none

  int GetCount() const { return (int)steps.size(); }
};

// A groove with the defaults (flags 0x4111, resolution 4 x timebase / beat
// unit or timebase / 4 without one, sensitivity 100, strengths 100) and
// count zeroed steps; null (error state 3) when memory fails.
GrooveData* NewGroove(LONG nTimebase, LONG nBeats, LONG nBeatUnit, int nCount, LPCSTR pszName, LPCSTR pszComment);
void FreeGroove(GrooveData* pGroove);

int GetGrooveError();
void SetGrooveError(int nError);
// Shows the message of the error state ("Cannot read file", "Cannot write
// file -- disk may be full", "Out of memory.") and clears it.
void ReportGrooveError();
void ClearGrooveError();

// Whether a groove can be walked by Groove Quantize: at least 2 steps whose
// lengths are not negative and add up to at least 1.
BOOL IsGrooveUsable(const GrooveData& g);

// The bytes of a groove file being read.
class CGrooveReader {
 public:
  CGrooveReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
  size_t Left() const { return m_n - m_pos; }
  size_t GetPos() const { return m_pos; }
  void Seek(size_t pos) { m_pos = pos < m_n ? pos : m_n; }
  // Up to n bytes into pOut; the number read.
  size_t Read(void* pOut, size_t n);
  // Exactly n bytes (a 16-bit little-endian word, a byte); FALSE and
  // nothing read when fewer are left.
  BOOL ReadWord(WORD* pw);
  BOOL ReadByte(BYTE* pb);
  BOOL Skip(size_t n);

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_pos = 0;
};

// The own format's signature: "Tarvelin Groove" and 0x1A.
extern const BYTE kGrooveSignature[16];

// On the signature: the version and the further header bytes skipped,
// TRUE. Otherwise back where it started, version 0, FALSE.
BOOL ReadGrooveFileHeader(CGrooveReader& f, int* pnVersion);
// The next groove of the file converted to the timebase (0: as stored), or
// null at the end of the file (no error) or on a damaged record (error
// state 1: a short record, a name over 127 bytes, a timebase of 0, a beat
// unit of 0 with relative lengths, a groove Groove Quantize cannot walk).
GrooveData* ReadGroove(CGrooveReader& f, LONG nTimebase);
// Step i of the groove from a record that has room for it: the length as
// the flags store it (1 or 2 bytes, signed and less i beats when relative),
// then the duration and velocity when present.
void ReadGrooveStep(CGrooveReader& f, GrooveData& g, int i);
// The next 66-byte plain record (192 ticks per quarter note unless a
// timebase is asked for), or null at the end of the file, for a record that
// does not fill its measures (no error, the reading ends there) or a short
// record (error state 1).
GrooveData* ReadPlainGroove(CGrooveReader& f, LONG nTimebase);
// Reads grooves of the file in its format until the callback returns FALSE
// or the file ends; FALSE when a read failed (the error state says why).
BOOL ReadGrooveFile(CGrooveReader& f, LONG nTimebase, BOOL (*pfn)(GrooveData* g, void* pv), void* pv);

// The step lengths converted from one timebase to another with the
// rounding carried from step to step, so that the period is kept exactly.
void ConvertGrooveLengths(std::vector<GrooveStep>& steps, LONG nOld, LONG nNew);

// The width flags of a groove's steps (the relative flag kept when every
// stored value fits with it); FALSE when its lengths fit neither way.
BOOL ComputeGrooveFlags(GrooveData& g);
BOOL WriteGrooveFileHeader(std::string& out);
// Sets the flags 0x8000, 0x4000 and the widths, and appends the record;
// FALSE (nothing appended) when a value does not fit its field.
BOOL WriteGroove(std::string& out, GrooveData& g);
// A 66-byte record; FALSE (nothing appended) when the plain format cannot
// hold the groove (PlainGrooveFits).
BOOL WritePlainGroove(std::string& out, const GrooveData& g);
// Whether the plain format holds the groove: beats and beat unit up to 255,
// at most 56 steps, each at most 255 ticks at 192 per quarter note.
BOOL PlainGrooveFits(const GrooveData& g);
// Asked before saving in the plain format: FALSE (with the message) when
// the groove does not fit, or when it has durations or velocities the
// user chooses not to lose.
BOOL CheckPlainGrooveFits(const GrooveData& g);

/*
 * Reads and writes grooves in two binary forms: files that open with a signature and whose records
 * vary in size with their flags, and plain fixed records without durations or velocities.
 * ReadGrooveFile picks the form from the header and hands each groove to a callback, while the
 * writers append bytes to a string. Step lengths count ticks of the groove's timebase and are
 * rescaled when a reader's caller asks for another. Read and memory errors are left in one shared
 * code, which ReportGrooveError shows and clears.
 */
#include "GrooveData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "GrooveRes.h"

const BYTE kGrooveSignature[16] = {'T', 'a', 'r', 'v', 'e', 'l', 'i', 'n', ' ', 'G', 'r', 'o', 'o', 'v', 'e', 0x1A};

namespace {
int g_nGrooveError = GROOVE_ERR_NONE;

// The reader holds names of at most this many bytes.
constexpr size_t kMaxNameBytes = 127;
// Ticks per quarter note of the plain format, and its record layout.
constexpr LONG kPlainTimebase = 192;
constexpr size_t kPlainRecord = 66, kPlainName = 8, kPlainSteps = 56;

// Low byte first, as ReadWord expects. Bits above the low 16 are dropped, so callers check ranges
// beforehand.
void PutWord(std::string& out, DWORD v) {
  out.push_back((char)(v & 0xFF));
  out.push_back((char)((v >> 8) & 0xFF));
}

void ShowId(UINT id) {
  if (CBaseApp* app = CBaseApp::Get())
    app->MessageBoxId(id, 0);
  else
    AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

// The value step i stores: with relative lengths its length less the
// length of i beats.
LONGLONG StoredLength(const GrooveData& g, int i, BOOL bRelative) {
  LONGLONG v = g.steps[(size_t)i].nLength;
  // At timebase 480 and beat unit 4 a beat is 480 ticks, so step 2 with length 970 stores 970 -
  // 960 = 10. ReadGrooveStep adds the same product back, so the two formulas must stay alike.
  if (bRelative && g.nBeatUnit != 0) v -= (LONGLONG)i * ((LONGLONG)(DWORD)g.nTimebase * 4 / (DWORD)g.nBeatUnit);
  return v;
}

// Whether every stored length fits the range of the relative or the plain
// form; *pbWide when one needs 16 bits.
BOOL LengthsFit(const GrooveData& g, BOOL bRelative, BOOL* pbWide) {
  *pbWide = FALSE;
  // The relative limits are those of signed numbers, because ReadGrooveStep extends the sign; 200
  // fits one byte as a plain length but needs two as a relative one.
  const LONGLONG hi = bRelative ? 32767 : 65535, narrow = bRelative ? 127 : 255;
  for (int i = 0; i < g.GetCount(); i++) {
    const LONGLONG v = StoredLength(g, i, bRelative);
    if (v < 0 || v > hi) return FALSE;
    if (v > narrow) *pbWide = TRUE;
  }
  return TRUE;
}

// The plain format's step bytes of a groove, or FALSE when one is over 255
// or there are too many steps.
BOOL PlainSteps(const GrooveData& g, BYTE* pOut) {
  if (g.nTimebase <= 0 || g.GetCount() > (int)kPlainSteps) return FALSE;
  std::memset(pOut, 0, kPlainSteps);
  LONGLONG sum = 0, done = 0;
  for (int i = 0; i < g.GetCount(); i++) {
    if (g.steps[(size_t)i].nLength < 0) return FALSE;
    // The remainder of each division stays in sum - done and passes to the next step, so rounding
    // does not build up. Three steps of 161 ticks at timebase 480 become 64, 64 and 65, together
    // 193, where cutting each one down alone would give 192.
    sum += (LONGLONG)g.steps[(size_t)i].nLength * kPlainTimebase;
    const LONGLONG b = (sum - done) / g.nTimebase;
    if (b > 255) return FALSE;
    pOut[i] = (BYTE)b;
    done += b * g.nTimebase;
  }
  return TRUE;
}
}  // namespace

GrooveData* NewGroove(LONG nTimebase, LONG nBeats, LONG nBeatUnit, int nCount, LPCSTR pszName, LPCSTR pszComment) {
  // The caller owns the result and ends it with FreeGroove; null means that no memory was left,
  // with the error set.
  GrooveData* g = new (std::nothrow) GrooveData;
  if (!g) {
    SetGrooveError(GROOVE_ERR_MEMORY);
    return nullptr;
  }
  try {
    g->nTimebase = nTimebase;
    g->nBeats = nBeats;
    g->nBeatUnit = nBeatUnit;
    g->dwFlags = GROOVE_MARK | GROOVE_VELOCITIES | GROOVE_DURATIONS | GROOVE_WIDE_LENGTHS;
    g->steps.assign((size_t)std::max(0, nCount), GrooveStep{});
    // One beat when there is a beat unit, else a quarter of a quarter note: timebase 480 gives 480
    // with unit 4 and 120 with unit 0.
    g->nResolution = nBeatUnit != 0 ? 4 * nTimebase / nBeatUnit : nTimebase / 4;
    if (pszName) g->strName = pszName;
    if (pszComment) g->strComment = pszComment;
  } catch (const std::bad_alloc&) {
    delete g;
    SetGrooveError(GROOVE_ERR_MEMORY);
    return nullptr;
  }
  return g;
}

void FreeGroove(GrooveData* pGroove) { delete pGroove; }

int GetGrooveError() { return g_nGrooveError; }
void SetGrooveError(int nError) { g_nGrooveError = nError; }
void ClearGrooveError() { g_nGrooveError = GROOVE_ERR_NONE; }

void ReportGrooveError() {
  const int e = g_nGrooveError;
  g_nGrooveError = GROOVE_ERR_NONE;
  switch (e) {
    case GROOVE_ERR_READ: ShowId(IDS_GROOVE_CANNOT_READ); break;
    case GROOVE_ERR_WRITE: ShowId(IDS_GROOVE_CANNOT_WRITE); break;
    case GROOVE_ERR_MEMORY: ShowId(IDS_GROOVE_NO_MEMORY); break;
    default: break;
  }
}

BOOL IsGrooveUsable(const GrooveData& g) {
  if (g.GetCount() < 2) return FALSE;
  LONGLONG sum = 0;
  for (const GrooveStep& s : g.steps) {
    if (s.nLength < 0) return FALSE;
    sum += s.nLength;
  }
  return sum >= 1;
}

// ---------------------------------------------------------------- reading

size_t CGrooveReader::Read(void* pOut, size_t n) {
  n = std::min(n, Left());
  if (n) std::memcpy(pOut, m_p + m_pos, n);
  m_pos += n;
  return n;
}

BOOL CGrooveReader::ReadWord(WORD* pw) {
  if (Left() < 2) return FALSE;
  *pw = (WORD)(m_p[m_pos] | (m_p[m_pos + 1] << 8));
  m_pos += 2;
  return TRUE;
}

BOOL CGrooveReader::ReadByte(BYTE* pb) {
  if (Left() < 1) return FALSE;
  *pb = m_p[m_pos++];
  return TRUE;
}

BOOL CGrooveReader::Skip(size_t n) {
  if (Left() < n) return FALSE;
  m_pos += n;
  return TRUE;
}

BOOL ReadGrooveFileHeader(CGrooveReader& f, int* pnVersion) {
  const size_t start = f.GetPos();
  BYTE sig[16];
  WORD version = 0, extra = 0;
  // The order matters: signature, version, then a count of extra bytes that are skipped, so a
  // header with more data still opens.
  if (f.Read(sig, sizeof sig) == sizeof sig && std::memcmp(sig, kGrooveSignature, sizeof sig) == 0 &&
      f.ReadWord(&version) && f.ReadWord(&extra) && f.Skip(extra)) {
    if (pnVersion) *pnVersion = version;
    return TRUE;
  }
  // Without a header the position goes back, since those bytes are the start of the first plain
  // record.
  f.Seek(start);
  if (pnVersion) *pnVersion = 0;
  return FALSE;
}

void ConvertGrooveLengths(std::vector<GrooveStep>& steps, LONG nOld, LONG nNew) {
  if (nOld <= 0 || nNew <= 0 || nOld == nNew) return;
  LONGLONG sum = 0, done = 0;
  for (GrooveStep& s : steps) {
    // Carries the remainder from step to step as PlainSteps does: lengths 1, 1, 1 going from 192
    // to 120 become 0, 1, 0.
    sum += (LONGLONG)s.nLength * nNew;
    const LONGLONG len = (sum - done) / nOld;
    s.nLength = (LONG)std::clamp<LONGLONG>(len, 0, INT_MAX);
    done += len * nOld;
  }
}

// Step i of a groove whose record has room for it (checked by the caller):
// its length, widened and made absolute as the flags say, then its
// duration and velocity when the record carries them.
void ReadGrooveStep(CGrooveReader& f, GrooveData& g, int i) {
  GrooveStep& s = g.steps[(size_t)i];
  const DWORD flags = g.dwFlags;
  WORD v = 0;
  BYTE b = 0;
  LONGLONG len;
  if (flags & GROOVE_WIDE_LENGTHS) {
    f.ReadWord(&v);
    // The cast through int16_t brings negative offsets back: stored bytes FB FF read as -5, not
    // 65531.
    len = (flags & GROOVE_RELATIVE) ? (LONGLONG)(int16_t)v : (LONGLONG)v;
  } else {
    f.ReadByte(&b);
    len = (flags & GROOVE_RELATIVE) ? (LONGLONG)(int8_t)b : (LONGLONG)b;
  }
  if (flags & GROOVE_RELATIVE) len += (LONGLONG)i * (LONGLONG)((DWORD)g.nTimebase * 4 / (DWORD)g.nBeatUnit);
  s.nLength = (LONG)std::clamp<LONGLONG>(len, 0, INT_MAX);
  if (flags & GROOVE_WIDE_DURATIONS) {
    f.ReadWord(&v);
    s.nDuration = v;
  } else if (flags & GROOVE_DURATIONS) {
    f.ReadByte(&b);
    s.nDuration = b;
  }
  if (flags & GROOVE_VELOCITIES) f.ReadByte(&s.nVelocity);
}

GrooveData* ReadGroove(CGrooveReader& f, LONG nTimebase) {
  // Null with no error set is how ReadGrooveFile recognises the end; the failures below set one
  // first.
  if (f.Left() == 0) return nullptr;  // the end of the file
  auto fail = [](GrooveData* g) -> GrooveData* {
    FreeGroove(g);
    SetGrooveError(GROOVE_ERR_READ);
    return nullptr;
  };
  WORD nameLen = 0;
  // Checked before the string grows, so a damaged count cannot ask for more than the file holds.
  if (!f.ReadWord(&nameLen) || nameLen > kMaxNameBytes || nameLen > f.Left()) return fail(nullptr);
  GrooveData* g = NewGroove(0, 0, 0, 0, nullptr, nullptr);
  // NewGroove has already set the memory error, so fail, which would replace it with a read error,
  // is not used.
  if (!g) return nullptr;
  g->strName.resize(nameLen);
  f.Read(g->strName.data(), nameLen);
  WORD w[5];
  for (WORD& x : w)
    if (!f.ReadWord(&x)) return fail(g);
  g->nTimebase = w[0];
  g->nBeats = w[1];
  g->nBeatUnit = w[2];
  g->dwFlags = w[3];
  const int count = w[4];
  g->nResolution = g->nBeatUnit != 0 ? 4 * g->nTimebase / g->nBeatUnit : g->nTimebase / 4;
  if (g->dwFlags & GROOVE_SETTINGS) {
    LONG* settings[6] = {&g->nResolution,   &g->nSensitivity, &g->nOutside,
                         &g->nTimeStrength, &g->nDurStrength, &g->nVelStrength};
    for (LONG* p : settings) {
      WORD v;
      if (!f.ReadWord(&v)) return fail(g);
      *p = v;
    }
  }
  // A timebase of 0 has no length; relative lengths need a beat to count.
  if (g->nTimebase == 0 || (g->nBeatUnit == 0 && (g->dwFlags & GROOVE_RELATIVE))) return fail(g);
  const size_t lenBytes = (g->dwFlags & GROOVE_WIDE_LENGTHS) ? 2 : 1;
  const size_t durBytes = (g->dwFlags & GROOVE_WIDE_DURATIONS) ? 2 : (g->dwFlags & GROOVE_DURATIONS) ? 1 : 0;
  const size_t velBytes = (g->dwFlags & GROOVE_VELOCITIES) ? 1 : 0;
  const size_t stepBytes = lenBytes + durBytes + velBytes;
  // One check covers the whole step table, so ReadGrooveStep can ignore its read results. With
  // two-byte lengths and one byte each for duration and velocity, 100 steps need 400 bytes.
  if ((size_t)count * stepBytes > f.Left()) return fail(g);
  try {
    g->steps.resize((size_t)count);
  } catch (const std::bad_alloc&) {
    FreeGroove(g);
    SetGrooveError(GROOVE_ERR_MEMORY);
    return nullptr;
  }
  for (int i = 0; i < count; i++) ReadGrooveStep(f, *g, i);
  WORD commentLen = 0;
  if (!f.ReadWord(&commentLen) || commentLen > f.Left()) return fail(g);
  g->strComment.resize(commentLen);
  f.Read(g->strComment.data(), commentLen);
  if (nTimebase > 0 && nTimebase != g->nTimebase) {
    ConvertGrooveLengths(g->steps, g->nTimebase, nTimebase);
    // Uses the old timebase, so it must come before the assignment below: 120 at 480 becomes 240
    // at 960.
    g->nResolution = MulDiv(g->nResolution, nTimebase, g->nTimebase);
    g->nTimebase = nTimebase;
  }
  // Fewer than two steps, or a period of no length, cannot be walked.
  if (!IsGrooveUsable(*g)) return fail(g);
  return g;
}

GrooveData* ReadPlainGroove(CGrooveReader& f, LONG nTimebase) {
  if (f.Left() == 0) return nullptr;
  BYTE rec[kPlainRecord];
  if (f.Read(rec, sizeof rec) != sizeof rec) {
    SetGrooveError(GROOVE_ERR_READ);
    return nullptr;
  }
  const LONG beats = rec[0], unit = rec[1];
  const BYTE* steps = rec + 2 + kPlainName;
  LONG sum = 0;
  int count = 0;
  for (size_t i = 0; i < kPlainSteps; i++) {
    sum += steps[i];
    // count ends after the last nonzero step: trailing zeros are padding, zeros between steps are
    // kept.
    if (steps[i]) count = (int)i + 1;
  }
  // 768 is a whole note at 192 ticks per quarter, so the steps must add up to the bar: 768 for
  // 4/4, 576 for 3/4. A record that does not match ends the reading without an error.
  if (beats == 0 || unit == 0 || sum != beats * 768 / unit || rec[2] == 0) return nullptr;
  size_t n = kPlainName;
  while (n > 0 && (rec[2 + n - 1] == ' ' || rec[2 + n - 1] == 0)) n--;
  if (n == 0) return nullptr;
  const std::string name(reinterpret_cast<const char*>(rec + 2), n);
  const LONG tb = nTimebase > 0 ? nTimebase : kPlainTimebase;
  GrooveData* g = NewGroove(tb, beats, unit, count, name.c_str(), nullptr);
  if (!g) return nullptr;
  for (int i = 0; i < count; i++) g->steps[(size_t)i].nLength = steps[i];
  ConvertGrooveLengths(g->steps, kPlainTimebase, tb);
  if (!IsGrooveUsable(*g)) {
    FreeGroove(g);
    return nullptr;
  }
  return g;
}

BOOL ReadGrooveFile(CGrooveReader& f, LONG nTimebase, BOOL (*pfn)(GrooveData* g, void* pv), void* pv) {
  const BOOL bOwn = ReadGrooveFileHeader(f, nullptr);
  for (;;) {
    GrooveData* g = bOwn ? ReadGroove(f, nTimebase) : ReadPlainGroove(f, nTimebase);
    // The error code is not cleared here, so one left from earlier would turn a normal end into
    // FALSE; clear it before the call.
    if (!g) return GetGrooveError() == GROOVE_ERR_NONE;
    // The groove passes to the callback and is not freed here. A FALSE from the callback stops the
    // walk and still counts as success.
    if (!pfn(g, pv)) return TRUE;
  }
}

// ---------------------------------------------------------------- writing

BOOL ComputeGrooveFlags(GrooveData& g) {
  // These flags are worked out afresh from the data; GROOVE_RELATIVE stays as the caller's wish
  // and is dropped below when the lengths do not allow it.
  g.dwFlags &= ~(DWORD)(GROOVE_WIDE_LENGTHS | GROOVE_DURATIONS | GROOVE_WIDE_DURATIONS | GROOVE_VELOCITIES);
  BOOL bWide = FALSE;
  if ((g.dwFlags & GROOVE_RELATIVE) && (g.nBeatUnit == 0 || !LengthsFit(g, TRUE, &bWide))) g.dwFlags &= ~(DWORD)GROOVE_RELATIVE;
  if (!(g.dwFlags & GROOVE_RELATIVE) && !LengthsFit(g, FALSE, &bWide)) return FALSE;
  if (bWide) g.dwFlags |= GROOVE_WIDE_LENGTHS;
  for (const GrooveStep& s : g.steps) {
    if (s.nDuration != 0) g.dwFlags |= GROOVE_DURATIONS;
    if (s.nDuration > 255) g.dwFlags |= GROOVE_WIDE_DURATIONS;
    if (s.nVelocity != 0) g.dwFlags |= GROOVE_VELOCITIES;
  }
  return TRUE;
}

BOOL WriteGrooveFileHeader(std::string& out) {
  out.append(reinterpret_cast<const char*>(kGrooveSignature), sizeof kGrooveSignature);
  PutWord(out, 1);
  PutWord(out, 0);
  return TRUE;
}

BOOL WriteGroove(std::string& out, GrooveData& g) {
  // The groove's own flags change here, and stay changed even when FALSE is returned.
  g.dwFlags |= GROOVE_SETTINGS | GROOVE_MARK | GROOVE_RELATIVE;
  if (!ComputeGrooveFlags(g)) return FALSE;
  // What a reader refuses is never written.
  if (g.strName.size() > kMaxNameBytes || g.strComment.size() > 65535 || g.GetCount() > 65535 || !IsGrooveUsable(g))
    return FALSE;
  const LONG words[] = {g.nTimebase,   g.nBeats,        g.nBeatUnit,     g.nResolution,  g.nSensitivity,
                        g.nOutside,    g.nTimeStrength, g.nDurStrength, g.nVelStrength};
  for (LONG v : words)
    if (v < 0 || v > 65535) return FALSE;
  if (g.nTimebase == 0) return FALSE;
  for (const GrooveStep& s : g.steps)
    if (s.nDuration < 0 || s.nDuration > 65535) return FALSE;
  const BOOL bRel = (g.dwFlags & GROOVE_RELATIVE) != 0;
  // Built apart and appended at the end, so out never holds part of a record.
  std::string rec;
  PutWord(rec, (DWORD)g.strName.size());
  rec += g.strName;
  PutWord(rec, (DWORD)g.nTimebase);
  PutWord(rec, (DWORD)g.nBeats);
  PutWord(rec, (DWORD)g.nBeatUnit);
  PutWord(rec, g.dwFlags & 0xFFFF);
  PutWord(rec, (DWORD)g.GetCount());
  // The first three went out ahead of the flags and the count; these six follow in the order of
  // the settings table in ReadGroove.
  for (size_t i = 3; i < sizeof words / sizeof words[0]; i++) PutWord(rec, (DWORD)words[i]);
  for (int i = 0; i < g.GetCount(); i++) {
    const GrooveStep& s = g.steps[(size_t)i];
    const DWORD v = (DWORD)StoredLength(g, i, bRel);
    if (g.dwFlags & GROOVE_WIDE_LENGTHS)
      PutWord(rec, v);
    else
      rec.push_back((char)(v & 0xFF));
    if (g.dwFlags & GROOVE_WIDE_DURATIONS)
      PutWord(rec, (DWORD)s.nDuration);
    else if (g.dwFlags & GROOVE_DURATIONS)
      rec.push_back((char)s.nDuration);
    if (g.dwFlags & GROOVE_VELOCITIES) rec.push_back((char)s.nVelocity);
  }
  PutWord(rec, (DWORD)g.strComment.size());
  rec += g.strComment;
  out += rec;
  return TRUE;
}

BOOL PlainGrooveFits(const GrooveData& g) {
  BYTE steps[kPlainSteps];
  return g.nBeats >= 0 && g.nBeats <= 255 && g.nBeatUnit >= 0 && g.nBeatUnit <= 255 && PlainSteps(g, steps);
}

BOOL WritePlainGroove(std::string& out, const GrooveData& g) {
  BYTE steps[kPlainSteps];
  if (g.nBeats < 0 || g.nBeats > 255 || g.nBeatUnit < 0 || g.nBeatUnit > 255 || !PlainSteps(g, steps)) return FALSE;
  char rec[kPlainRecord];
  rec[0] = (char)g.nBeats;
  rec[1] = (char)g.nBeatUnit;
  std::memset(rec + 2, ' ', kPlainName);
  // Longer names are cut to 8 bytes; shorter ones keep the blanks, which ReadPlainGroove trims.
  std::memcpy(rec + 2, g.strName.data(), std::min(g.strName.size(), kPlainName));
  std::memcpy(rec + 2 + kPlainName, steps, kPlainSteps);
  out.append(rec, sizeof rec);
  return TRUE;
}

BOOL CheckPlainGrooveFits(const GrooveData& g) {
  if (!PlainGrooveFits(g)) {
    AfxMessageBox(IDS_GROOVE_TOO_LARGE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The plain record has no place for durations and velocities, so the user is asked before losing
  // them; a groove without either passes with no question.
  const bool detail =
      std::any_of(g.steps.begin(), g.steps.end(), [](const GrooveStep& s) { return s.nDuration || s.nVelocity; });
  if (detail && AfxMessageBox(IDS_GROOVE_LOSES_DETAIL, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
  return TRUE;
}

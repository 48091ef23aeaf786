/*
 * Pulls selected events towards the points of a groove pattern in time, duration and velocity,
 * each by its own strength. The dialog, the scripts and the preset conversion all write one shared
 * property set, and LoadCurrentGroove() must put a groove in place before Body() runs. Body()
 * copies the settings into m_pass and keeps one CGrooveMap for the walk; OnStream() asks that map
 * for the nearest point, applies the rule for events outside the window, then blends old and new
 * values. CGrooveMap repeats the pattern over the song, starting again at every period of whole
 * measures.
 */
#include "CCmdGrooveQuantize.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "AfxMsgBox.h"
#include "CAudAdviseScope.h"
#include "CAudEvent.h"
#include "CBaseApp.h"
#include "CCmdQuantize.h"
#include "CEditGrooveQuantizeDlg.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CPresetAuditionPropertySheet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "EditTimeFit.h"
#include "GrooveLibrary.h"
#include "GrooveRes.h"
#include "Ksl.h"
#include "KslSong.h"
#include "SeqEngine.h"
#include "com/VariantArchive.h"

namespace {

LONG ClampTime(LONGLONG v) { return (LONG)std::clamp<LONGLONG>(v, 0, INT_MAX); }
LONG ClampDuration(LONGLONG v) { return (LONG)std::clamp<LONGLONG>(v, 0, 65535); }

// Returned by reference so that SetCurrentGroove() can replace the pointer itself.
GrooveData*& CurrentGroove() {
  static GrooveData* p = nullptr;
  return p;
}

void ShowNoGroove() {
  if (CBaseApp* app = CBaseApp::Get())
    app->MessageBoxId(IDS_GROOVE_NONE_SELECTED, 0);
  else
    AfxMessageBox(IDS_GROOVE_NONE_SELECTED, MB_OK | MB_ICONEXCLAMATION);
}

// A point of the groove: its place, duration and velocity, and the step
// whose length leads on from it.
struct Point {
  LONGLONG t;
  LONG nDuration;
  int nVelocity;
  int nNextStep;
};
}  // namespace

// The order is a contract: scripts take the first six in this order, and ConvertOldPreset() reads
// its records and writes its output by these indexes.
CProperty* CGrooveQuantizeProps::At(int i) {
  CProperty* all[Count] = {&m_resolution, &m_sensitivity,  &m_timeStrength, &m_durStrength,
                           &m_velStrength, &m_outside,     &m_fileIndex,    &m_patternIndex,
                           &m_bOnlyNotes,  &m_bStretchAudio, &m_fileName,   &m_patternName};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

// One instance serves every command object, so values a caller does not set stay as the last use
// left them.
CGrooveQuantizeProps& CCmdGrooveQuantize::Props() {
  static CGrooveQuantizeProps props;
  return props;
}

GrooveData* CCmdGrooveQuantize::GetCurrentGroove() { return CurrentGroove(); }

// Takes ownership of the groove and frees the one before. Passing the current pointer again does
// nothing, which keeps it from being freed while still in use.
void CCmdGrooveQuantize::SetCurrentGroove(GrooveData* pGroove) {
  if (CurrentGroove() == pGroove) return;
  FreeGroove(CurrentGroove());
  CurrentGroove() = pGroove;
}

// A file or pattern name takes precedence over notes on the clipboard. The result is stored even
// when null, so a failed load also drops the earlier groove.
GrooveData* CCmdGrooveQuantize::LoadCurrentGroove(LONG nTimebase) {
  GrooveData* g = nullptr;
  if (!g_strGrooveFileName.IsEmpty() || !g_strGroovePatternName.IsEmpty())
    g = LookUpGroove(GrooveFilePath(g_strGrooveFileName.GetString()), g_strGroovePatternName.GetString(), nTimebase);
  else if (ClipboardHasNote())
    g = MakeClipboardGroove(Props().m_resolution.m_nValue, nullptr);
  SetCurrentGroove(g);
  return g;
}

CCmdGrooveQuantize::CCmdGrooveQuantize()
    : m_pSeq(nullptr), m_bCanAudition(TRUE), m_bOutOfRange(FALSE), m_bStretchFailed(FALSE) {}

GUID CCmdGrooveQuantize::GetPresetClassId() {
  GUID g;
  GuidFromString("{1EAD77C0-FCEC-11CF-953F-00AA00A76449}", &g);
  return g;
}

BOOL CCmdGrooveQuantize::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  m_pSeq = EditLiveSong(pSel);
  m_bCanAudition = !SeqIsPlaying();
  SetCurrentGroove(nullptr);
  const GUID id = GetPresetClassId();
  CPresetAuditionPropertySheet sheet(pSel->GetDoc(), &id, this, nullptr, nullptr, 0);
  CEditGrooveQuantizeDlg page(&Props(), CanAudition());
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  if (!LoadCurrentGroove(m_pSeq ? m_pSeq->m_nTimebase : 0)) {
    ShowNoGroove();
    return FALSE;
  }
  return Do(pSel);
}

KslValue* CCmdGrooveQuantize::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens,
                                                char** ppTokens, KslContext* pCtx) {
  m_pSeq = pSel ? EditLiveSong(pSel) : nullptr;
  CGrooveQuantizeProps& p = Props();
  // The function name counts: 7, 9 or 10 values.
  CProperty* props[CGrooveQuantizeProps::Count + 1] = {};
  int n = 0;
  for (int i = 0; i < 6; i++) props[n++] = p.At(i);
  if (nTokens == 8) {
    props[n++] = &p.m_fileName;  // the pattern's name, in the file name's value
  } else if (nTokens == 10 || nTokens == 11) {
    props[n++] = &p.m_fileName;
    props[n++] = &p.m_patternName;
    props[n++] = &p.m_bOnlyNotes;
    if (nTokens == 11) props[n++] = &p.m_bStretchAudio;
  } else {
    KslRaiseIfRunning(ppTokens[0]);
    KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  }
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  // With seven values only the pattern name is given, and the groove file name stays as it was.
  // The longer forms set both.
  if (nTokens == 8) {
    g_strGroovePatternName = p.m_fileName.m_strText;
  } else {
    g_strGrooveFileName = p.m_fileName.m_strText;
    g_strGroovePatternName = p.m_patternName.m_strText;
  }
  *pResult = KslValue::Nil();
  if (!LoadCurrentGroove(m_pSeq ? m_pSeq->m_nTimebase : 0)) {
    ShowNoGroove();
    return pResult;
  }
  Do(pSel);
  return pResult;
}

// Reads ten fixed records and two length-prefixed names, then writes the property set to the
// stream as variants. The values pass through the shared properties, so these change too, even
// when a later step fails.
BOOL CCmdGrooveQuantize::ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) {
  enum { Records = 10, RecordBytes = 20, BlockBytes = Records * RecordBytes, MaxName = 259 };
  if (!pBlock || nBytes < BlockBytes || !pStream) return FALSE;
  const BYTE* b = static_cast<const BYTE*>(pBlock);
  int32_t block[BlockBytes / 4];
  // Copied out because the caller's block need not be aligned for 32-bit reads.
  std::memcpy(block, b, BlockBytes);
  // The two names, each checked against what is left of the block.
  std::string names[2];
  size_t at = BlockBytes;
  for (std::string& name : names) {
    // Since at never passes nBytes, the subtraction cannot wrap; adding an untested length to at
    // could.
    if ((size_t)nBytes - at < 4) return FALSE;
    uint32_t len;
    std::memcpy(&len, b + at, 4);
    at += 4;
    if (len > MaxName || len > (size_t)nBytes - at) return FALSE;
    name.assign(reinterpret_cast<const char*>(b + at), len);
    at += len;
  }
  CGrooveQuantizeProps& p = Props();
  for (int i = 0; i < Records; i++) {
    // The value is the third 32-bit word of its record: record 2 starts at word 10, so its value
    // is word 12.
    COleVariant v((long)block[i * (RecordBytes / 4) + 2]);
    if (!p.At(i)->SetValue(v)) return FALSE;
  }
  p.m_fileName.m_strText = names[0].c_str();
  p.m_patternName.m_strText = names[1].c_str();
  std::vector<BYTE> bytes;
  for (int i = 0; i < CGrooveQuantizeProps::Count; i++) {
    COleVariant v;
    p.At(i)->GetValue(v);
    WriteVariant(bytes, v);
  }
  ULONG written = 0;
  // A short write counts as failure even if the stream reports success.
  return SUCCEEDED(pStream->Write(bytes.data(), (ULONG)bytes.size(), &written)) && written == bytes.size();
}

// Prepares the pattern for lookups; if the groove is null or unusable, Map() leaves its arguments
// alone. A beat unit of 0 is replaced by 4 in the groove itself, not just in this object.
CGrooveMap::CGrooveMap(GrooveData* g, const CSeq* pSeq) : m_pGroove(g), m_pMap(pSeq ? pSeq->GetMeterKeyMap() : nullptr) {
  if (!g || !IsGrooveUsable(*g)) return;
  if (g->nBeatUnit == 0) g->nBeatUnit = 4;
  m_nPeriod = std::max<LONG>(1, g->nBeats / g->nBeatUnit);
  const int c = g->GetCount();
  m_cum.resize((size_t)c - 1);
  LONGLONG run = 0;
  // Running sums give each point's offset in the pattern. Steps of 120, 100 and 140 give points at
  // 120 and 220 and a pattern length m_S of 360; the last step only leads into the next repeat.
  for (int k = 0; k + 1 < c; k++) m_cum[(size_t)k] = run += g->steps[(size_t)k].nLength;
  m_S = run + g->steps[(size_t)c - 1].nLength;
  m_bUsable = TRUE;
}

// Finds the tick where the groove period holding t begins, and remembers the measure so that
// following events skip the meter map. Without a meter map the pattern runs from tick 0.
LONGLONG CGrooveMap::PeriodStart(LONG t) {
  if (!m_pMap) return 0;
  // Events come in time order: the measure of the last one usually holds the next.
  if (t >= m_nMeasureStart && t < m_nMeasureEnd) return m_nPeriodStart;
  int m = 1, b = 1, k = 0;
  m_pMap->TicksToMbt(t, &m, &b, &k);
  m = std::max(m, 1);
  m_nMeasureStart = m_pMap->MbtToTicks(m, 1, 0);
  // The largest measure number has no successor to ask for; an equal start and end leave the cache
  // empty.
  m_nMeasureEnd = m < INT_MAX ? m_pMap->MbtToTicks(m + 1, 1, 0) : m_nMeasureStart;
  if (t < m_nMeasureStart || t >= m_nMeasureEnd) m_nMeasureEnd = m_nMeasureStart;  // no cache for odd maps
  // Measures count from 1. With a period of 2, measure 4 belongs to the period starting at 3 / 2 *
  // 2 + 1 = 3.
  m_nPeriodStart = m_pMap->MbtToTicks((m - 1) / m_nPeriod * m_nPeriod + 1, 1, 0);
  return m_nPeriodStart;
}

// Replaces the time by that of the nearest groove point and, where the pointers are given, the
// duration and velocity by that point's values. It brackets t between the points before and after
// it and compares the two distances.
void CGrooveMap::Map(LONG* pt, LONG* pnDuration, LONG* pnVelocity) {
  if (!m_bUsable) return;
  const GrooveData* g = m_pGroove;
  const LONGLONG t = *pt;
  const LONGLONG A = PeriodStart(*pt);
  const int c = g->GetCount();
  const std::vector<GrooveStep>& s = g->steps;
  auto at = [&](LONGLONG j, int k) {
    return Point{A + j * m_S + m_cum[(size_t)k], s[(size_t)k].nDuration, s[(size_t)k + 1].nVelocity, k + 1};
  };
  // The point before the first carries the last step's values.
  const Point first = at(0, 0);
  Point before{A - s[(size_t)c - 1].nLength, s[(size_t)c - 1].nDuration, s[(size_t)c - 1].nVelocity, c - 1};
  Point after = first;
  if (t > first.t) {
    // The period that holds the first point at or after t, then the point.
    const LONGLONG last = m_cum[(size_t)c - 2];
    // Rounds up to the first repeat whose last point is not before t, so the search below always
    // finds a point. With points at 120 and 220, a length of 360 and A = 0, t = 230 gives j = 1:
    // after is 480 and before is 220.
    LONGLONG j = (t - A - last + m_S - 1) / m_S;
    if (j < 0) j = 0;
    const auto it = std::lower_bound(m_cum.begin(), m_cum.end(), t - A - j * m_S);
    const int k = (int)(it - m_cum.begin());
    after = at(j, k);
    before = k > 0 ? at(j, k - 1) : at(j - 1, c - 2);
  }
  // A tie goes to the later point: 350 is 130 from both 220 and 480 and moves to 480.
  const BOOL bBefore = t - before.t < after.t - t;
  const Point& win = bBefore ? before : after;
  *pt = ClampTime(win.t);
  if (pnDuration) {
    LONGLONG d = win.nDuration;
    // A duration of 0 in the groove stands for the space up to the next point. Between 120 and 220
    // that is 100 if the earlier point won.
    if (d == 0) d = bBefore ? after.t - before.t : (LONGLONG)s[(size_t)(after.nNextStep % c)].nLength - 1;
    *pnDuration = ClampDuration(d);
  }
  if (pnVelocity) {
    // Relative velocities are signed bytes: a stored 0xF6 is -10 and turns 90 into 80. The lower
    // limit of 1 keeps a note from ending up with velocity 0.
    if (g->dwFlags & GROOVE_RELATIVE_VEL)
      *pnVelocity = std::clamp<LONG>(*pnVelocity + (signed char)(BYTE)win.nVelocity, 1, 127);
    else
      *pnVelocity = win.nVelocity;
  }
}

// For single lookups; it builds a new map each time, so a loop over events should hold one
// CGrooveMap as Body() does.
void CCmdGrooveQuantize::GrooveMapTime(GrooveData* g, const CSeq* pSeq, LONG* pt, LONG* pnDuration,
                                       LONG* pnVelocity) {
  CGrooveMap map(g, pSeq);
  map.Map(pt, pnDuration, pnVelocity);
}

// Sets up the pass and runs it over the selected clips. It fails without a usable groove, and
// succeeds without touching an event when all three strengths are 0.
BOOL CCmdGrooveQuantize::Body(CTrkEvtSelection* pDupSel) {
  CGrooveQuantizeProps& p = Props();
  m_bOutOfRange = m_bStretchFailed = FALSE;
  Pass& q = m_pass;
  q.pSeq = EditLiveSong(pDupSel);
  q.pGroove = GetCurrentGroove();
  if (!q.pGroove || !IsGrooveUsable(*q.pGroove)) return FALSE;
  q.nResolution = p.m_resolution.m_nValue;
  q.nSensitivity = p.m_sensitivity.m_nValue;
  q.nTimeStrength = p.m_timeStrength.m_nValue;
  q.nDurStrength = p.m_durStrength.m_nValue;
  q.nVelStrength = p.m_velStrength.m_nValue;
  q.bOnlyNotes = p.m_bOnlyNotes.m_bValue;
  q.bStretch = p.m_bStretchAudio.m_bValue;
  CAudAdviseScope scope(pDupSel, q.nDurStrength != 0 && q.bStretch);
  // A choice out of range keeps events; no grid keeps them too.
  int outside = p.m_outside.m_nValue;
  if (outside < 0 || outside > 3) outside = 0;
  if (outside == CGrooveQuantizeProps::QuantizeOutside && q.nResolution < 1) outside = 0;
  // The corrected choice is written back, so the shared properties show what was really applied.
  p.m_outside.m_nValue = outside;
  q.nOutside = outside;
  if (q.nTimeStrength == 0 && q.nDurStrength == 0 && q.nVelStrength == 0) return TRUE;
  // Half the resolution scaled by the sensitivity: 120 at 50 percent gives 60 * 50 / 100 = 30
  // ticks either way.
  q.nHalfWindow = (LONG)((LONGLONG)(q.nResolution / 2) * q.nSensitivity / 100);
  q.nFrom = pDupSel->GetFrom();
  q.nThru = pDupSel->GetThru();
  const BOOL bGroup = scope.GetAudioCount() > 0;
  if (bGroup && !CAudEvent::BeginPolyStretch(q.pSeq ? q.pSeq->m_pAudDoc : nullptr)) return FALSE;
  CGrooveMap map(q.pGroove, q.pSeq);
  // The map lives on this stack frame, so the member is valid only during the walk and is cleared
  // right after it.
  m_pMap = &map;
  BOOL bOk = pDupSel->ForEachStream(this, FALSE);
  m_pMap = nullptr;
  // The group is ended on every path: a failed pass must not leave it open.
  if (bGroup) {
    const BOOL bEnded = CAudEvent::EndPolyStretch();
    if (bOk) bOk = bEnded;
  }
  if (m_bOutOfRange) ReportEditTimeOutOfRange();
  return bOk;
}

// Changes events in place by index and sorts once at the end. Sorting inside the loop could make
// it skip an event or handle one twice, and the early exit at Thru relies on the unvisited events
// still being in time order.
int CCmdGrooveQuantize::OnStream(CTrkEvtSelection* pSel, CStream* pClip) {
  const Pass& q = m_pass;
  BOOL bChanged = FALSE;
  int result = FOREACH_NEXT;
  for (int i = pClip->FindFirstAtOrAfter(q.nFrom); i < pClip->GetEventCount(); i++) {
    CEvent e;
    pClip->GetEvent(e, i);
    const LONG t = (LONG)e.GetTime();
    if (t > q.nThru) break;
    if (!pSel->GetSelectedEventExtent(pClip, i, 0, nullptr, nullptr)) continue;
    const int k = e.GetType();
    // Lyrics and audio count as notes for this option.
    if (q.bOnlyNotes && k != CEvent::Note && k != CEvent::Lyric && k != CEvent::Audio) continue;
    const BOOL bNote = k == CEvent::Note, bHairpin = k == CEvent::Hairpin, bWave = k == CEvent::Audio;
    const LONG d = e.GetDuration(q.pSeq);
    LONG nt = t, nd = 0, nv = 0;
    if (bNote) {
      nd = e.GetNoteDuration();
      nv = e.GetVelocity();
    } else if (bWave) {
      nv = e.GetVelocity();
    } else if (bHairpin) {
      nd = e.GetNoteDuration();
    }
    m_pMap->Map(&nt, &nd, &nv);
    const BOOL bLength = (bNote || bHairpin) && d > 0;
    // When the groove gives no duration, the event's end is mapped as well. With points at 120 and
    // 220, a note at 110 lasting 80 starts at 120, its end moves from 190 to 220, and its new
    // length is 100.
    if (q.nDurStrength != 0 && bLength && (!(q.pGroove->dwFlags & GROOVE_DURATIONS) || nd == 0)) {
      LONG end = ClampTime((LONGLONG)t + d);
      m_pMap->Map(&end, nullptr, nullptr);
      if (nt < end) nd = ClampDuration((LONGLONG)end - nt);
    }
    // The window includes its edge: with a half window of 30, a move of 30 is inside and one of 31
    // is outside.
    if (std::abs((LONGLONG)nt - t) > q.nHalfWindow) {
      if (q.nOutside == CGrooveQuantizeProps::KeepOutside) continue;
      if (q.nOutside == CGrooveQuantizeProps::QuantizeOutside) {
        // Onto the grid at full strength: the strengths blend it in below.
        nt = t;
        LONG g = 0;
        CCmdQuantize::QuantizeToGrid(q.pSeq, &nt, q.nResolution, 100, 50, q.nSensitivity, 0, &g);
        nd = ClampDuration((LONGLONG)g - nt);
        if (q.nDurStrength != 0 && bLength) {
          LONG end = ClampTime((LONGLONG)t + d), g2 = 0;
          // The end snaps to the grid too, but is used only if it does not fall on the start,
          // which would leave no length.
          if (CCmdQuantize::QuantizeToGrid(q.pSeq, &end, q.nResolution, 100, 50, q.nSensitivity, 0, &g2) &&
              end != nt)
            nd = ClampDuration((LONGLONG)end - nt);
        }
        // Zero means no velocity to apply, so the blend below skips it.
        nv = 0;
      }
      // Move to Nearest and Scale Time take the groove's values as inside.
    }
    if (q.nTimeStrength != 0) {
      const LONG moved = ClampTime(CCmdQuantize::BlendByStrength(t, nt, q.nTimeStrength));
      // Stopping here leaves the loop but still reaches the sort, as events already moved in this
      // clip may be out of order.
      if (!EditTimeFits(moved)) {
        m_bOutOfRange = TRUE;
        result = FOREACH_STOP;
        break;
      }
      e.SetTime((DWORD)moved);
    }
    const BOOL bStretchWave = bWave && q.bStretch;
    // The test for d > 0 also protects the division that forms the stretch ratio: a length going
    // from 100 to 150 stretches by 1.5.
    if (q.nDurStrength != 0 && (bNote || bHairpin || bStretchWave) && d > 0 && nd != 0) {
      const LONG len = ClampDuration(CCmdQuantize::BlendByStrength(d, nd, q.nDurStrength));
      if (bStretchWave) {
        if (!AcceptAnyEvent(pClip, i, pSel, (double)len / d, 0.0)) {
          m_bStretchFailed = TRUE;
          result = FOREACH_STOP;
          break;
        }
      } else {
        e.SetNoteDuration((WORD)len);
      }
    }
    // Events with velocity 0 are left at 0, and a groove velocity of 0 changes nothing.
    if (q.nVelStrength != 0 && (bNote || bWave) && e.GetVelocity() > 0 && nv != 0)
      e.SetVelocity(std::clamp<LONG>(CCmdQuantize::BlendByStrength(e.GetVelocity(), nv, q.nVelStrength), 0, 127));
    pClip->SetEvent(i, e);
    bChanged = TRUE;
  }
  if (bChanged) pClip->SortEvents();
  return result;
}

/*
 * Puts the clipboard song into the selection's song in two stages: an optional slide-or-wipe on
 * the live song, then the paste proper through Do. Execute, ExecuteFromScript and PasteForDrag
 * fill in or rely on the member values and run RunSlideOrWipe when existing material must give
 * way. Prepare then copies the tracks, clips and maps about to change and stores the live song,
 * which Body needs. Body works out the paste time and interval in both ticks and samples before
 * PasteEvents and PasteMaps read them through OffsetTicks and OffsetSamples. Undo takes the two
 * stages back in reverse, and Redo repeats them in order.
 */
#include "CCmdPaste.h"

#include <algorithm>
#include <new>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CAudEvent.h"
#include "CClipboardSeq.h"
#include "CClipboardWriter.h"
#include "CCmdSlideOrWipe.h"
#include "CDuperSwapper.h"
#include "CEditPasteDlg.h"
#include "CEvent.h"
#include "CEvtSel.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CPitchStr.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CString.h"
#include "CTempoMap.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackView.h"
#include "CTrkEvtSelection.h"
#include "EditCmdsRes.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "KslSong.h"
#include "KslValue.h"
#include "MacroRecord.h"
#include "MeasureRounding.h"

// Positions follow the constructor's order, so a new value must be added in both places. Switched
// on here are split audio (4), events, tempos, meter/keys and markers (10 to 13), linked
// repetitions (17) and the dialog (18); repetitions (6) is a count of one.
const int CCmdPaste::kMenuDefaults[kValueCount] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0};

namespace {
// The first and last track numbers of the clipboard song, and its count.
struct ClipTracks {
  int nFirst = 0, nCount = 0;
};
// Scans the whole list instead of trusting its order: tracks numbered 5 and 3 give nFirst 3 and
// nCount 2. Without a clipboard song both stay 0.
ClipTracks ClipboardTracks() {
  ClipTracks t;
  CSeq* c = g_ClipboardSeq.m_pSeq;
  if (!c) return t;
  t.nCount = c->m_Tracks.GetCount();
  for (int i = 0; i < t.nCount; i++) {
    const int n = c->m_Tracks.GetValueAt(i)->m_nNumber;
    // The test for i == 0 seeds the minimum; otherwise the initial 0 would win over every real
    // track number.
    if (i == 0 || n < t.nFirst) t.nFirst = n;
  }
  return t;
}

// Stops at the first clip with audio. A null clipboard song fails the loop condition and gives
// FALSE, so a TRUE result also proves that the song exists.
BOOL ClipboardHasWave() {
  CSeq* c = g_ClipboardSeq.m_pSeq;
  for (int i = 0; c && i < c->m_Tracks.GetCount(); i++) {
    CTrack* t = c->m_Tracks.GetValueAt(i);
    for (int k = 0; k < t->GetClipCount(); k++)
      if (t->GetClip(k)->GetAudioCount() > 0) return TRUE;
  }
  return FALSE;
}

// The fallback text keeps the message readable when the string resource cannot be loaded.
CString LoadText(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}
}  // namespace

// Flags are normalised with != 0, while numbers are taken as given with no range check here. The
// raw array is kept in m_anValues and does not follow later changes to the members.
CCmdPaste::CCmdPaste(const int (&v)[kValueCount]) {
  for (int i = 0; i < kValueCount; i++) m_anValues[i] = v[i];
  m_bSampleTimes = v[0] != 0;
  m_Time = v[1];
  m_nTrack = v[2];
  m_Existing = v[3];
  m_bSplitAudio = v[4] != 0;
  m_bOneTrack = v[5] != 0;
  m_nRepetitions = v[6];
  m_bAlignToMeasures = v[7] != 0;
  m_Interval = v[8];
  m_Method = v[9];
  m_bEvents = v[10] != 0;
  m_bTempos = v[11] != 0;
  m_bMeterKeys = v[12] != 0;
  m_bMarkers = v[13] != 0;
  m_bChromatic = v[14] != 0;
  m_nTranspose = v[15];
  m_nStringOffset = v[16];
  m_bLinkRepetitions = v[17] != 0;
  m_bShowDialog = v[18] != 0;
  m_bForDrag = v[19] != 0;
}

CCmdPaste::~CCmdPaste() {
  delete m_pSlideOrWipe;
  delete m_pSavedSel;
}

BOOL CCmdPaste::CanPaste() { return g_ClipboardSeq.HasSeq(); }

// A one-track clipboard goes to m_nTrack even when a track map is set. Without a map the spacing
// of the tracks is kept: clipboard tracks 2 and 5 pasted at track 4 go to 4 and 7. The result can
// pass 255, which TakeTrack refuses.
int CCmdPaste::DestinationTrack(int nClipTrack) const {
  const ClipTracks ct = ClipboardTracks();
  if (ct.nCount == 1) return m_nTrack;
  if (m_pTrackMap) {
    int n = 0;
    return m_pTrackMap->Lookup(nClipTrack, &n) ? n : -1;
  }
  return m_nTrack + nClipTrack - ct.nFirst;
}

BOOL CCmdPaste::CheckAudioFormat(const CSeq* pSong) const {
  const CSeq* c = g_ClipboardSeq.m_pSeq;
  // The wave test comes first because the formats matter only when there is audio, and because it
  // guards the use of c when the clipboard is null.
  if (!ClipboardHasWave() || (c->GetBitDepth() == pSong->GetBitDepth() && c->GetSampleRate() == pSong->GetSampleRate()))
    return TRUE;
  AfxMessageBox(LoadText(IDS_PASTE_FORMAT_MISMATCH,
                         "The clipboard Audio format does not match the current Project format (Sample Rate or Bit "
                         "Depth)."),
                MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// Returns FALSE with the song untouched when there is nothing to paste, the audio formats differ
// or the dialog is cancelled.
BOOL CCmdPaste::Execute(CTrkEvtSelection* pSel) {
  if (!CanPaste() || !pSel) return FALSE;
  CSeq* song = pSel->GetSeq();
  if (!CheckAudioFormat(song)) return FALSE;
  if (m_bShowDialog) {
    CEditPasteDlg& dlg = CEditPasteDlg::Remembered();
    const CSeq* c = g_ClipboardSeq.m_pSeq;
    dlg.m_time.m_nValue = song->GetNow();
    const ClipTracks ct = ClipboardTracks();
    // The track view's current track when that view is the active one, else
    // where the clipboard's tracks begin.
    int nTrack = ct.nFirst;
    if (auto* view = dynamic_cast<CTrackView*>(GetActiveView()))
      if (CTarvelinDoc* doc = view->GetDocument(); doc && doc->GetSeq() == song) nTrack = doc->GetCurrentTrack();
    // The dialog counts tracks from 1 while the command counts from 0, so the clamped range 0..255
    // shows as 1..256.
    dlg.m_track.m_nValue = std::clamp(nTrack, 0, 255) + 1;
    // The clipboard's length in this song's ticks: 960 ticks at timebase 480 become 960 * 960 /
    // 480 = 1920 in a song at 960. The product is taken in 64 bits so that it cannot overflow
    // before the division.
    const LONG natural = (LONG)((LONGLONG)g_ClipboardSeq.m_nLength * song->m_nTimebase / c->m_nTimebase);
    dlg.m_interval.m_nValue = natural;
    dlg.m_lNaturalInterval = natural;
    // Kinds of data the clipboard lacks are switched off; the ones it has keep the dialog's
    // remembered setting.
    if (ct.nCount == 0) dlg.m_bEvents.m_bValue = FALSE;
    if (!g_ClipboardSeq.m_bHasTempos) dlg.m_bTempos.m_bValue = FALSE;
    if (!g_ClipboardSeq.m_bHasMeters) dlg.m_bMeterKeys.m_bValue = FALSE;
    if (c->GetMarkers()->GetCount() == 0) dlg.m_bMarkers.m_bValue = FALSE;
    if (dlg.m_bAlign.m_bValue)
      dlg.m_interval.m_nValue = RoundIntervalToMeasures(song->GetMeterKeyMap(), dlg.m_time.m_nValue, natural);
    dlg.m_pSong = song;
    if (dlg.DoModal() != IDOK) return FALSE;
    dlg.CopyTo(*this);
  }
  return FinishAndRun(pSel);
}

// Common end of the dialog and script routes. It gives up before touching the song when no kind of
// data is chosen, and the slide or wipe must succeed before anything is recorded or pasted.
BOOL CCmdPaste::FinishAndRun(CTrkEvtSelection* pSel) {
  if (!m_bEvents && !m_bTempos && !m_bMeterKeys && !m_bMarkers) return FALSE;
  if (m_Existing != Blend && !RunSlideOrWipe(pSel)) return FALSE;
  CPropTime time(m_Time);
  CPropInt track(m_nTrack, 0, 255), reps(m_nRepetitions, 1, INT_MAX), method(m_Method), existing(m_Existing);
  CPropBool one(m_bOneTrack), events(m_bEvents), tempos(m_bTempos), meters(m_bMeterKeys), markers(m_bMarkers),
      split(m_bSplitAudio), align(m_bAlignToMeasures), link(m_bLinkRepetitions);
  CPropTime interval(m_Interval);
  // The argument order must match the property list in ExecuteFromScript, or a recorded macro
  // would play back with its values in the wrong places. The null ends the list.
  MacroRecordCommand(pSel->GetSeq(), GetKslName(), &time, &track, &one, &reps, &interval, &method, &events, &tempos,
                     &meters, &markers, &existing, &split, &align, &link, nullptr);
  return Do(pSel);
}

KslValue* CCmdPaste::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                       KslContext* pCtx) {
  *pResult = KslValue::Nil();
  const int nArgs = nTokens - 1;
  // Ten arguments run up to markers, thirteen add existing, split and align, and fourteen add
  // link. Any other count is raised as a script error and pastes nothing.
  if (nArgs != 10 && nArgs != 13 && nArgs != 14) {
    KslRaiseIfRunning(ppTokens[0]);
    return pResult;
  }
  CEditPasteDlg& d = CEditPasteDlg::Remembered();
  // The missing trailing values: blend, no split, no align, no link.
  d.m_existing.m_int.m_nValue = Blend;
  // The dialog object is shared and remembered, so without these resets a short argument list
  // would pick up choices left by an earlier paste.
  d.m_bSplit.m_bValue = d.m_bAlign.m_bValue = d.m_bLink.m_bValue = FALSE;
  // Scripts give the track from 0 and the dialog holds it from 1, hence the local property here
  // and the + 1 after parsing.
  CPropInt track(d.m_track.m_nValue - 1, 0, 255);
  CProperty* props[] = {&d.m_time,    &track,     &d.m_bOneTrack,  &d.m_repetitions, &d.m_interval,
                        &d.m_method,  &d.m_bEvents, &d.m_bTempos,  &d.m_bMeterKeys,  &d.m_bMarkers,
                        &d.m_existing, &d.m_bSplit, &d.m_bAlign,   &d.m_bLink,       nullptr};
  // Cuts the list at the number of arguments given: with 10, the entry for existing becomes the
  // terminator and the defaults set above stand.
  props[nArgs] = nullptr;
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  d.m_track.m_nValue = track.m_nValue + 1;
  if (!CanPaste() || !pSel || !CheckAudioFormat(pSel->GetSeq())) return pResult;
  d.CopyTo(*this);
  FinishAndRun(pSel);
  return pResult;
}

// Uses the member values as they are, with no dialog and no macro record. m_bForDrag must be set
// before Do, since Prepare and Body act on it.
BOOL CCmdPaste::PasteForDrag(CTrkEvtSelection* pSel, BOOL bNotify) {
  if (!CanPaste() || !pSel) return FALSE;
  if (m_Existing != Blend && !RunSlideOrWipe(pSel)) return FALSE;
  m_bNotifyViews = bNotify;
  m_bForDrag = TRUE;
  return Do(pSel);
}

// Clears or shifts the pasted span on the live song before the paste. TRUE with m_pSlideOrWipe
// still null means there was nothing to move, and Undo and Redo allow for that.
BOOL CCmdPaste::RunSlideOrWipe(CTrkEvtSelection* pSel) {
  CSeq* song = pSel->GetSeq();
  LONG lTime = m_Time;
  // The span covers all repetitions: an interval of 1920 three times is 5760. It is kept in 64
  // bits because the product can exceed a LONG.
  LONGLONG span = (LONGLONG)m_Interval * std::max(m_nRepetitions, 1);
  if (span <= 0) return TRUE;
  // Both units of the span, from the one the paste names.
  LONG lStartTick, lLenTicks, lStartSample, lLenSamples;
  if (m_bSampleTimes) {
    lStartSample = lTime;
    // Capped so that start plus length still fits a LONG: from 0x7FFFFF00 at most 255 samples
    // remain.
    lLenSamples = (LONG)std::min<LONGLONG>(span, 0x7FFFFFFF - (LONGLONG)lTime);
    lStartTick = SeqSamplesToTicks(song, lStartSample);
    // The length is the difference of two converted positions, not a converted length, because the
    // ticks in a stretch of samples depend on the tempos where it lies.
    lLenTicks = SeqSamplesToTicks(song, lStartSample + lLenSamples) - lStartTick;
  } else {
    lStartTick = lTime;
    lLenTicks = (LONG)std::min<LONGLONG>(span, 0x7FFFFFFF - (LONGLONG)lTime);
    lStartSample = SeqTicksToSamples(song, lStartTick);
    lLenSamples = SeqTicksToSamples(song, lStartTick + lLenTicks) - lStartSample;
  }
  delete m_pSavedSel;
  // Cloned before the selection is changed for the slide or wipe, so that Undo can put the user's
  // selection back.
  m_pSavedSel = pSel->CloneForSong(song);
  pSel->SelectNone();
  const LONG lNow = song->GetNow();
  pSel->SetTimeRange(lNow, lNow);
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  for (int i = 0; clip && i < clip->m_Tracks.GetCount(); i++) {
    const int n = m_bOneTrack ? m_nTrack : DestinationTrack(clip->m_Tracks.GetValueAt(i)->m_nNumber);
    // Destination tracks the song does not have yet hold nothing to wipe or slide, so they are
    // passed over.
    if (n >= 0 && song->GetTrack(n)) pSel->SelectTrack(n, TRUE);
  }
  if (m_bAlignToMeasures) {
    const CMeterKeyMap* mk = song->GetMeterKeyMap();
    // Moves the start back to the beginning of its measure; the length stays as computed. In 4/4
    // with 480 ticks to the beat, 2500 lies in measure 2 and becomes 1920.
    lStartTick = mk->MbtToTicks(mk->TicksToMeasure(lStartTick), 1, 0);
    lStartSample = SeqTicksToSamples(song, lStartTick);
  }
  const LONG lEnd = song->GetEndTime();
  // Past the end of the song there is nothing to clear, and the paste can go ahead alone.
  if (lStartTick > lEnd) return TRUE;
  if (m_Existing == Replace) {
    if (m_bSampleTimes)
      pSel->SetSampleRange(lStartSample, lStartSample + lLenSamples);
    else
      pSel->SetTimeRange(lStartTick, lStartTick + lLenTicks - 1);
    m_pSlideOrWipe = new (std::nothrow) CCmdSlideOrWipe(m_bSplitAudio, nullptr, 0, 0);
  } else {
    // Sliding selects from the start to beyond the song's end and passes the span as the shift, in
    // both units; replacing passes a shift of zero.
    pSel->SetTimeRange(lStartTick, lEnd + 1);
    m_pSlideOrWipe = new (std::nothrow) CCmdSlideOrWipe(m_bSplitAudio, nullptr, lLenSamples, lLenTicks);
  }
  if (!m_pSlideOrWipe) return FALSE;
  // A command that cannot be undone is treated as a failure, because Undo has to reverse it
  // together with the paste.
  if (m_pSlideOrWipe->Execute(pSel) && m_pSlideOrWipe->CanUndo()) return TRUE;
  delete m_pSlideOrWipe;
  m_pSlideOrWipe = nullptr;
  return FALSE;
}

// The paste comes off first because it was applied on top of the slide or wipe. The saved
// selection exists only when RunSlideOrWipe got as far as cloning it; otherwise the selection is
// left alone here.
BOOL CCmdPaste::Undo() {
  if (!CCommand::Undo()) return FALSE;
  if (m_pSlideOrWipe) m_pSlideOrWipe->Undo();
  ISongDocument* pDoc = ISongDocument::FromSeq(m_pLive);
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  CTrkEvtSelection* saved = dynamic_cast<CTrkEvtSelection*>(m_pSavedSel);
  if (sel && saved) {
    // The live selection is emptied and refilled from the saved one instead of being replaced, so
    // the document keeps the same object. Listeners are told once everything is back.
    sel->SelectNone();
    for (int i = 0; i < saved->m_tracks.GetCount(); i++) sel->m_tracks.Add(saved->m_tracks.GetAt(i));
    for (int i = 0; i < saved->GetStreamCount(); i++)
      if (CEvtSel* rec = sel->GetOrCreateEvtSel(saved->GetStreamAt(i))) rec->CopyRanges(saved->GetStreamSelAt(i));
    sel->m_nFrom = saved->m_nFrom;
    sel->m_nThru = saved->m_nThru;
    sel->m_nFromSample = saved->m_nFromSample;
    sel->m_nThruSample = saved->m_nThruSample;
    // Both the tick and the sample ends have just been restored together, so the range is marked
    // as up to date.
    sel->m_bRangeDirty = FALSE;
    pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  }
  return TRUE;
}

BOOL CCmdPaste::Redo() {
  // The slide or wipe has to be back in place before the paste; if it fails, the paste is not
  // redone.
  if (m_pSlideOrWipe && !m_pSlideOrWipe->Redo()) return FALSE;
  return CCommand::Redo();
}

// Copies just what Body is going to change, and any failed copy stops the command before Body
// writes.
BOOL CCmdPaste::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  m_pLive = pSel->GetSeq();
  pSnapshot->m_bNotifyViews = m_bNotifyViews;
  if (m_bForDrag) pSel->SetSampleRange(0, 0);
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  if (!clip) return FALSE;
  if (m_bEvents) {
    for (int i = 0; i < clip->m_Tracks.GetCount(); i++) {
      const int n = m_bOneTrack ? m_nTrack : DestinationTrack(clip->m_Tracks.GetValueAt(i)->m_nNumber);
      CTrack* t = n >= 0 ? m_pLive->GetTrack(n) : nullptr;
      // A track the live song lacks has nothing to copy; TakeTrack creates it later.
      if (!t) continue;
      // Pasting into existing clips changes those clips and the ones linked to them, so they are
      // copied. A track with no clips gets a new one, which changes the track itself, so the track
      // is copied instead.
      if (m_Method == IntoExistingClips && t->GetClipCount() > 0) {
        for (int c = 0; c < t->GetClipCount(); c++)
          if (!pSnapshot->DupeStreamAndLinks(t->GetClip(c), nullptr)) return FALSE;
      } else if (!pSnapshot->DupeTrack(n, nullptr)) {
        return FALSE;
      }
    }
  }
  if (m_bTempos && !pSnapshot->DupeTempoMap()) return FALSE;
  if (m_bMeterKeys && !pSnapshot->DupeMeterKeyMap()) return FALSE;
  if (m_bMarkers && !pSnapshot->DupeMarkers()) return FALSE;
  return TRUE;
}

// Start of repetition r, counted from 0: time 1000 with interval 480 gives 1960 for r = 2. The sum
// is made in 64 bits and held at the LONG maximum instead of wrapping negative.
LONG CCmdPaste::OffsetTicks(int r) const { return (LONG)std::min<LONGLONG>((LONGLONG)m_lTimeTicks + (LONGLONG)r * m_lIntervalTicks, 0x7FFFFFFF); }
LONG CCmdPaste::OffsetSamples(int r) const {
  return (LONG)std::min<LONGLONG>((LONGLONG)m_lTimeSamples + (LONGLONG)r * m_lIntervalSamples, 0x7FFFFFFF);
}

// The result is FALSE in every case, so a caller can show the message and fail in one return
// statement.
BOOL CCmdPaste::TimeFault() {
  AfxMessageBox("The paste would place events later than the latest time a clip can hold.", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// Changes only notes. The event must already be at its pasted time, because the scale-step branch
// looks up the key signature there.
void CCmdPaste::TransposeNote(CEvent& e, const CSeq* pSong) const {
  if (e.GetType() != CEvent::Note) return;
  if (m_nTranspose != 0) {
    int key = e.GetKey();
    if (m_bChromatic) {
      key += m_nTranspose;
    } else {
      const CMeterKeyMap* mk = pSong->GetMeterKeyMap();
      const int ks = mk->GetEntry(mk->FindIndex((LONG)e.GetTime()))->nKey;
      CPitchStr pitch;
      const unsigned short d =
          pitch.PitchToDiatonic(key, ks, (IDiatonicString::EnharmonicSpelling)e.GetEnharmonic());
      // The low byte carries the scale step as a signed value, so the cast is needed to keep
      // negative steps negative before the shift is added.
      int step = (signed char)(d & 0xFF) + m_nTranspose;
      // Steps below -1 are raised by whole octaves of seven steps into -1..5: -2 becomes 5, -3
      // becomes 4, -8 becomes -1 and -9 becomes 5.
      if (step < -1) step = 5 - ((-2 - step) % 7);
      // Back with the key signature's own accidental.
      key = pitch.DiatonicToPitch((unsigned short)(0x8000 | (step & 0xFF)), ks, nullptr);
    }
    while (key < 0) key += 12;
    while (key > 127) key -= 12;
    // The loops above move an out-of-range key by octaves, so the note name survives: 130 becomes
    // 118 and -3 becomes 9. The old enharmonic spelling belonged to the old key and is reset.
    e.SetKey(key);
    e.SetEnharmonic(0);
  }
  if (m_nStringOffset != 0) {
    const int s = e.GetTabString() + m_nStringOffset;
    // A shift that would reach string 0 or lower is dropped and the note keeps its string: string
    // 2 with offset -3 stays 2.
    if (s > 0) e.SetTabString(s);
  }
}

// Looks in the song being edited, then in the live song, and creates a track only when both lack
// the number. Creating without the second look would duplicate a live track that has not been
// copied yet.
CTrack* CCmdPaste::TakeTrack(CSeq* pSong, int nNumber, const CTrack* pProps) {
  if (nNumber > 255 || nNumber < 0) {
    AfxMessageBox("The paste would need a track above track 256.", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  if (CTrack* t = pSong->GetTrack(nNumber)) return t;
  // The live song holds it: its copy (DupeTrack gives the one there is).
  if (m_pLive->GetTrack(nNumber)) {
    CTrack* copy = nullptr;
    return m_pSwapper && m_pSwapper->DupeTrack(nNumber, &copy) ? copy : nullptr;
  }
  CTrack* t = CTrack::Create(pSong, nNumber);
  if (!t) return nullptr;
  // Only a newly made track takes the clipboard track's properties; existing tracks keep theirs.
  // The cast is there because CopyProperties is not a const method, though the clipboard track is
  // the source.
  if (pProps) const_cast<CTrack*>(pProps)->CopyProperties(t);
  SnapshotTrack(t);
  return t;
}

void CCmdPaste::SelectPasted(CStream* pClip, int nIndex) {
  if (!m_bForDrag || !m_pSwapper) return;
  // The selections the swap hands to the document's selection.
  for (int i = 0; i < m_pSwapper->m_selections.GetCount(); i++)
    if (auto* s = dynamic_cast<CTrkEvtSelection*>(m_pSwapper->m_selections.GetValueAt(i))) {
      if (nIndex < 0)
        s->SelectStream(pClip);
      else
        s->SelectEvent(pClip, nIndex);
    }
}

// Changes the caller's copy of the event, so the clipboard keeps its own. Events are appended
// without regard to time, and the callers sort the clip afterwards.
BOOL CCmdPaste::AppendMoved(CStream* pTarget, CEvent& e, const CStream* pFrom, int nIndex, int r) {
  // With sample times, audio is placed by samples. Other events go by ticks even then, using the
  // converted offset.
  if (e.GetType() == CEvent::Audio && m_bSampleTimes) {
    LONG lStart = 0;
    pFrom->GetEventSpan(nIndex, &lStart, nullptr);
    const LONGLONG s = (LONGLONG)lStart + OffsetSamples(r);
    if (s > 0x7FFFFFFF) return TimeFault();
    e.SetSampleStartTime(pTarget->GetSeq(), (LONG)s, FALSE);
  } else {
    const LONGLONG t = (LONGLONG)e.GetTime() + OffsetTicks(r);
    if (t > CEvent::MaxTime) return TimeFault();
    e.SetTime((DWORD)t);
  }
  // Comes after the time is set, so that the key signature is the one at the new position.
  TransposeNote(e, pTarget->GetSeq());
  if (!pTarget->InsertEvent(pTarget->GetEventCount(), e)) return FALSE;
  SelectPasted(pTarget, pTarget->GetEventCount() - 1);
  return TRUE;
}

BOOL CCmdPaste::Body(CTrkEvtSelection* pDupSel) {
  m_pDupSel = pDupSel;
  m_pOneClip = nullptr;
  CSeq* song = pDupSel->GetSeq();
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  if (!clip) return FALSE;
  if (m_bForDrag && m_pSwapper)
    for (int i = 0; i < m_pSwapper->m_selections.GetCount(); i++)
      if (auto* s = dynamic_cast<CTrkEvtSelection*>(m_pSwapper->m_selections.GetValueAt(i))) s->SelectNone();
  // Converts the clipboard song itself, so its events and maps can be added to live tick positions
  // directly; a later paste at the same timebase skips this. The length follows: 480 ticks at 480
  // become 960 at 960.
  if (clip->m_nTimebase != m_pLive->m_nTimebase) {
    const int old = clip->m_nTimebase;
    if (!clip->SetTimebase(m_pLive->m_nTimebase)) return FALSE;
    g_ClipboardSeq.m_nLength = (LONG)((LONGLONG)g_ClipboardSeq.m_nLength * clip->m_nTimebase / old);
  }
  // The time and interval in both units.
  if (m_bSampleTimes) {
    m_lTimeSamples = m_Time;
    m_lIntervalSamples = m_Interval;
    m_lTimeTicks = SeqSamplesToTicks(m_pLive, m_Time);
    // Converted as the difference between the two ends, so the interval reflects the tempos after
    // the paste time. All later repetitions reuse this one value.
    m_lIntervalTicks = SeqSamplesToTicks(m_pLive, (LONG)std::min<LONGLONG>((LONGLONG)m_Time + m_Interval, 0x7FFFFFFF)) - m_lTimeTicks;
  } else {
    m_lTimeTicks = m_Time;
    m_lIntervalTicks = m_Interval;
    m_lTimeSamples = SeqTicksToSamples(m_pLive, m_Time);
    m_lIntervalSamples = SeqTicksToSamples(m_pLive, (LONG)std::min<LONGLONG>((LONGLONG)m_Time + m_Interval, 0x7FFFFFFF)) - m_lTimeSamples;
  }
  // Events go in first, so the key lookups in PasteEvents see the meter/key map as it was before
  // PasteMaps changes it.
  if (m_bEvents && clip->m_Tracks.GetCount() > 0 && !PasteEvents(song)) return FALSE;
  return PasteMaps(song);
}

// Each clipboard clip takes one of three routes: merged into one new clip, added to clips already
// on the track, or cloned as a clip of its own.
BOOL CCmdPaste::PasteEvents(CSeq* song) {
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  const int nReps = std::max(m_nRepetitions, 1);
  // Merging needs at least two clipboard tracks. A single track with the one-track option takes
  // the normal routes and simply lands on m_nTrack.
  const BOOL bOneClip = m_bOneTrack && clip->m_Tracks.GetCount() >= 2;
  if (bOneClip) {
    CTrack* t = TakeTrack(song, m_nTrack, clip->m_Tracks.GetValueAt(0));
    if (!t) return FALSE;
    m_pOneClip = CStream::Create(t, 0, TRUE);
    if (!m_pOneClip) return FALSE;
    SnapshotStream(m_pOneClip);
  }
  // Whole clips that a drag carried go in as clips whatever the method.
  const BOOL bWholeDrag = m_bForDrag && g_DragClips.GetCount() > 0;
  for (int i = 0; i < clip->m_Tracks.GetCount(); i++) {
    CTrack* src = clip->m_Tracks.GetValueAt(i);
    CTrack* dest = nullptr;
    if (!bOneClip) {
      const int n = m_bOneTrack ? m_nTrack : DestinationTrack(src->m_nNumber);
      if (n < 0) continue;  // a track the map leaves out goes nowhere
      dest = TakeTrack(song, n, src);
      if (!dest) return FALSE;
    }
    for (int k = 0; k < src->GetClipCount(); k++) {
      CStream* from = src->GetClip(k);
      // Empty clips add nothing, and the code below relies on there being an event 0.
      if (from->GetEventCount() == 0) continue;
      if (bOneClip) {
        for (int r = 0; r < nReps; r++)
          for (int e = 0; e < from->GetEventCount(); e++) {
            CEvent ev;
            from->GetEvent(ev, e);
            if (!AppendMoved(m_pOneClip, ev, from, e, r)) return FALSE;
          }
      } else if (m_Method == IntoExistingClips && !(bWholeDrag && g_DragClips.Contains(from))) {
        // The first clip for an empty track is made here, so the search below has something to
        // find.
        if (dest->GetClipCount() == 0) {
          CStream* c = CStream::Create(dest, 0, TRUE);
          if (!c) return FALSE;
          SnapshotStream(c);
        }
        for (int r = 0; r < nReps; r++) {
          // Chosen by where the source clip's first event lands, so repetitions may go to
          // different clips. Within one repetition all events follow that first one into the same
          // clip.
          CStream* target = dest->FindClipAt(from->GetEventTime(0) + OffsetTicks(r));
          if (!target) return FALSE;
          for (int e = 0; e < from->GetEventCount(); e++) {
            CEvent ev;
            from->GetEvent(ev, e);
            if (!AppendMoved(target, ev, from, e, r)) return FALSE;
          }
          target->SortEvents();
        }
      } else {
        for (int r = 0; r < nReps; r++) {
          // The first copy is linked to the clipboard clip in any case; the option governs only
          // the later repetitions.
          const BOOL bLink = r == 0 || m_bLinkRepetitions;
          // The last event is checked before cloning, so a clip that would run past the latest
          // time is not created.
          const LONGLONG lEnd = (LONGLONG)from->GetLastEventTime() + OffsetTicks(r);
          if (lEnd > CEvent::MaxTime) return TimeFault();
          CStream* c = from->Clone(dest, bLink ? CStream::CloneLinked : CStream::CloneCopy);
          if (!c) return FALSE;
          SnapshotStream(c);
          LONG lFirstSample = 0;
          if (m_bSampleTimes && from->GetAudioCount() > 0) {
            from->GetEventSpan(0, &lFirstSample, nullptr);
            c->SetStartSampleTime((LONG)std::min<LONGLONG>((LONGLONG)lFirstSample + OffsetSamples(r), 0x7FFFFFFF));
          } else {
            c->SetStartTime(from->GetStartTime() + OffsetTicks(r));
          }
          // Transposing gives a clone events of its own if it shares them, so repetitions do not
          // stay linked in that case even when the option asks for it.
          if (m_nTranspose != 0 || m_nStringOffset != 0) {
            // The clipboard's store stays as it was.
            if (c->GetShareCount() > 1 && !c->Unlink()) return FALSE;
            for (int e = 0; e < c->GetEventCount(); e++) {
              CEvent ev;
              c->GetEvent(ev, e);
              if (ev.GetType() != CEvent::Note) continue;
              TransposeNote(ev, song);
              if (!c->SetEvent(e, ev)) return FALSE;
            }
          }
          SelectPasted(c);
        }
      }
    }
  }
  if (m_pOneClip) {
    // The merged events were appended track by track and repetition by repetition, so one sort at
    // the end puts them in time order.
    m_pOneClip->SortEvents();
    SelectPasted(m_pOneClip);
  }
  return TRUE;
}

// When sliding, each chosen map is processed even if the clipboard has no entries of that kind,
// because the song's own later entries still have to move.
BOOL CCmdPaste::PasteMaps(CSeq* song) {
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  const int nReps = std::max(m_nRepetitions, 1);
  const BOOL bSlide = m_Existing == Slide;
  if (m_bTempos && (g_ClipboardSeq.m_bHasTempos || bSlide)) {
    BOOL bOk;
    if (g_ClipboardSeq.m_bHasTempos) {
      bOk = song->GetTempoMap()->Paste(clip->GetTempoMap(), m_lTimeTicks, nReps, m_lIntervalTicks, bSlide);
    } else {
      // Sliding without tempos: the tempo in force at the time opens the gap.
      CTempoMap* one = CTempoMap::Create(song);
      // A temporary map with one entry at tick 0 stands in for the clipboard's. It is destroyed
      // whether or not the paste worked.
      bOk = one && one->Reset(CTempoEntry{0, song->GetTempoMap()->GetTempoAt(m_lTimeTicks), 0}) &&
            song->GetTempoMap()->Paste(one, m_lTimeTicks, nReps, m_lIntervalTicks, TRUE);
      CTempoMap::Destroy(one);
    }
    if (!bOk) return FALSE;
  }
  if (m_bMeterKeys && (g_ClipboardSeq.m_bHasMeters || bSlide)) {
    const CMeterKeyMap* cmk = clip->GetMeterKeyMap();
    int m = 0, b = 0, t = 0;
    cmk->TicksToMbt(m_lIntervalTicks, &m, &b, &t);
    // Turns the interval into whole measures, rounding up. In 4/4 with 480 ticks to the beat, 3840
    // is measure 3, beat 1, tick 0 and gives 2, while 4000 also lies in measure 3 but gives 3. An
    // interval of 0 is raised to 1.
    int nUnit = (b == 1 && t == 0) ? m - 1 : m;
    if (nUnit < 1) nUnit = 1;
    CMeterKeyMap* mk = song->GetMeterKeyMap();
    const int nAt = mk->TicksToMeasure(m_lTimeTicks);
    BOOL bOk;
    if (g_ClipboardSeq.m_bHasMeters) {
      bOk = mk->Paste(cmk, nAt, nReps, nUnit, bSlide);
    } else {
      CMeterKeyMap* one = CMeterKeyMap::Create(song);
      // Copies the meter and key in force at the paste measure, renumbered to 1 because the
      // temporary map counts from its own start.
      CMeterEntry e = *mk->GetEntry(mk->FindIndexByMeasure(nAt));
      e.nMeasure = 1;
      bOk = one && one->Reset(e) && mk->Paste(one, nAt, nReps, nUnit, TRUE);
      CMeterKeyMap::Destroy(one);
    }
    if (!bOk) return FALSE;
  }
  const CMarkerList* cm = clip->GetMarkers();
  if (m_bMarkers && (cm->GetCount() > 0 || bSlide)) {
    CMarkerList* list = song->GetMarkers();
    // Replace and slide hand the whole list over in one call; blending adds the markers one by one
    // among those already there.
    if (m_Existing != Blend) {
      if (!list->Paste(cm, m_lTimeTicks, nReps, m_lIntervalTicks, bSlide)) return FALSE;
    } else {
      for (int r = 0; r < nReps; r++)
        for (int i = 0; i < cm->GetCount(); i++) {
          CMarkerEntry e = *cm->GetAt(i);
          // The time is read from the clipboard's marker and set on the copy, so the clipboard is
          // unchanged. A time too late for a LONG is held at the maximum, whereas a late event
          // fails the paste.
          list->SetTime(e, (LONG)std::min<LONGLONG>((LONGLONG)cm->GetTicks(*cm->GetAt(i)) + OffsetTicks(r), 0x7FFFFFFF));
          if (!list->Add(e)) return FALSE;
        }
    }
  }
  return TRUE;
}

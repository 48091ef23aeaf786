// Editing the grid's cells: every change of a track property typed, stepped,
// dragged or toggled in the grid goes through DoCellAction on the focus
// cell of the current track. The value goes straight into the track (whose
// setters resend live values while the song plays), is recorded for the
// macro recorder and announced; these edits are not undo steps.
#include <algorithm>
#include <memory>

#include "CAudChannels.h"
#include "CCellPropEditCtrl.h"
#include "CClipsView.h"
#include "CDocCmdRules.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackCommands.h"
#include "CTrackPropsDlg.h"
#include "CTrackSourcesPropPage.h"
#include "CTrackView.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "SeqEngine.h"
#include "TarvelinRes.h"
#include "TrackViewRes.h"
#include "win32/Win32Beep.h"

namespace {
// The further notifications of a property change, after the settings hint.
enum {
  kHintName = 5,
  kHintPortChannel = 7,
  kHintBank = 8,
  kHintPatch = 9,
  kHintVolumePan = 10,
  kHintKeyVel = 11,
};

// What the previous cell action acted on: the same cell three times in a
// row keeps the armed state saved when the Source cell was entered.
struct CellMemory {
  CTarvelinDoc* pDoc = nullptr;
  int nTrack = -1;
  int nColumn = -1;
  BOOL bSavedArm = FALSE;
} g_cell;

// Counts the set bits among the low 16; m &= m - 1 clears the lowest set bit, so the loop runs
// once per set bit. 0x0005 goes to 0x0004 and then to 0, giving 2, while 0x80000000 gives 0
// because that flag lies outside the low 16.
int MaskBits(DWORD mask) {
  int n = 0;
  for (DWORD m = mask & 0xFFFFu; m; m &= m - 1) ++n;
  return n;
}

BOOL TransportRuns() { return CDocCmdRules::IsPlaying() || CDocCmdRules::IsRecording(); }
}  // namespace

// Folds the two ways a track holds its source into one number the cell can step through: audio
// input plus one from 1 up, 0 for none, -1 for the flag in bit 31, and -17 to -2 for mask bits 0
// to 15. SetTrackSource undoes it, so the two must change together. Mask 0x0008 has bit 3 and
// gives -14.
int CTrackView::SourceValueOf(const CTrack* pTrack) {
  if (!pTrack) return 0;
  if (pTrack->m_nRecInput != -1) return pTrack->m_nRecInput + 1;
  const DWORD mask = pTrack->m_nRecInputMask;
  if (mask & 0x80000000u) return -1;
  if (mask == 0) return 0;
  int bit = 0;
  while (bit < 15 && !(mask & (1u << bit))) ++bit;
  return bit - 17;
}

// Returns TRUE when the row has a track on return, whether found or made; pCreated, which may be
// null, becomes TRUE only for a new one.
BOOL CTrackView::CreateTrackIfMissing(int nTrack, BOOL* pCreated) {
  if (pCreated) *pCreated = FALSE;
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return FALSE;
  CSeq* seq = doc->GetSeq();
  if (seq->GetTrack(nTrack)) return TRUE;
  CTrack* t = CTrack::Create(seq, nTrack);
  if (!t) {
    AfxMessageBox(AfxLoadResString(IDS_CANNOT_ALLOCATE_TRACK).c_str(), MB_ICONEXCLAMATION);
    return FALSE;
  }
  t->SetMute(FALSE);
  doc->SetEchoTrack(nTrack);
  doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, nTrack);
  if (pCreated) *pCreated = TRUE;
  // The new row shows at once in both panes.
  InvalidateTrackRow(this, nTrack, FALSE, 0);
  InvalidateTrackRow(m_pClipsView, nTrack, FALSE, 0);
  if (m_hWnd) UpdateWindow();
  if (m_pClipsView && m_pClipsView->m_hWnd) m_pClipsView->UpdateWindow();
  return TRUE;
}

// Moves the song from the internal clock to the audio clock. Any other clock setting is left
// alone, nothing changes during playback, and the document is marked modified only when the clock
// really moved.
void CTrackView::UseAudioClock() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || CDocCmdRules::IsPlaying()) return;
  CSeq* seq = doc->GetSeq();
  if (seq->m_eClock != CSeq::ClockInternal) return;
  seq->SetClock(CSeq::ClockAudio);
  doc->SetModifiedFlag(TRUE);
}

// Returns 0 for an audio input, 1 for a channel mask, 2 when the current track was cleared, and 3
// when another track was cleared or nothing could be done. nValue uses the numbering of
// SourceValueOf.
int CTrackView::SetTrackSource(int nTrack, int nValue) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return 3;
  CSeq* seq = doc->GetSeq();
  const BOOL current = nTrack == doc->GetCurrentTrack();
  if (nValue == 0) {
    if (CTrack* t = seq->GetTrack(nTrack)) {
      t->SetRecordInput(-1);
      t->SetRecordInputMask(0, 0xFFFFFFFFu);
      doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, nTrack);
    }
    return current ? 2 : 3;
  }
  if (!CreateTrackIfMissing(nTrack, nullptr)) return 3;
  CTrack* t = seq->GetTrack(nTrack);
  int kind = 1;
  if (nValue == -1 || (nValue >= -17 && nValue <= -2)) {
    // The input first, so that the track never holds an input and channels.
    t->SetRecordInput(-1);
    // Mask values shift back by 17: -17 gives bit 0 and -2 gives bit 15, which is 0x8000.
    t->SetRecordInputMask(nValue == -1 ? 0x80000000u : 1u << (nValue + 17), 0xFFFFFFFFu);
  } else {
    UseAudioClock();
    t->SetRecordInputMask(0, 0xFFFFFFFFu);
    t->SetRecordInput(nValue - 1);
    kind = 0;
  }
  doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, nTrack);
  return kind;
}

void CTrackView::ApplySourceValue(int nValue) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  SetTrackSource(doc->GetCurrentTrack(), nValue);
  if (!m_hWnd || !HasColumn(TRKCOL_SOURCE)) return;
  CRect r = GetCellRect(TRKCOL_SOURCE, doc->GetCurrentTrack());
  InvalidateRect(&r, TRUE);
  UpdateWindow();
}

BOOL CTrackView::EditTrackProperties(int nFocusId) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return FALSE;
  const int track = doc->GetCurrentTrack();
  if (!CreateTrackIfMissing(track, nullptr)) return FALSE;
  CTrack* t = doc->GetSeq()->GetTrack(track);
  const BOOL wasAudio = t->IsAudioTrack();
  if (!RunTrackPropsDlg(doc, track, this, nFocusId)) return FALSE;
  // Looked up again, as the pointer from before the dialog may no longer be the row's track.
  t = doc->GetSeq()->GetTrack(track);
  if (!t) return TRUE;
  if (t->IsAudioTrack() != wasAudio) InvalidateTrackRow(m_pClipsView, track, FALSE, 0);
  if (t->IsAudioTrack()) UseAudioClock();
  InvalidateTrackRow(this, track, FALSE, 0);
  return TRUE;
}

// Edits only the property object: the caller reads pValue and calls the track's setter when this
// returns TRUE. Enter opens an edit box over the cell, with nChar passed on to it, and other keys
// step the value in place.
BOOL CTrackView::EditCellProperty(UINT nKey, UINT nChar, CProperty* pValue) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !pValue) return FALSE;
  CSeq* seq = doc->GetSeq();
  BOOL accepted = FALSE;
  if (nKey == VK_RETURN) {
    CRect r = GetCellRect(m_columns[m_nFocusColumn].nId, doc->GetCurrentTrack());
    // Keeps the box at one line plus 4 pixels, centred in a tall row: height 30 and line height 16
    // give an inset of 5 and a box of 20. A row of one line would give -2, which max turns into 0.
    const int inset = std::max(0, (r.Height() - GetLineHeight()) / 2 - 2);
    r.DeflateRect(2, inset);
    CFont* font = m_bOwnFont ? &m_font : nullptr;
    HideFocusFrame();
    CCellPropEditCtrl edit(doc, pValue);
    accepted = edit.Edit(this, r, ES_AUTOHSCROLL, nChar, 0, font, 1);
    const UINT endKey = edit.m_nEndKey;
    ShowFocusFrame();
    // The key that ended the edit is posted, not sent, so the view handles it after DoCellAction
    // has stored the value and repainted this cell.
    if (accepted && (endKey == VK_TAB || endKey == VK_LEFT || endKey == VK_UP || endKey == VK_RIGHT ||
                     endKey == VK_DOWN))
      PostMessage(WM_KEYDOWN, endKey, 0);
  } else if (pValue->CanStep()) {
    pValue->Step(nKey, seq);
    accepted = TRUE;
  } else {
    MessageBeep((UINT)-1);
    accepted = TRUE;  // the unchanged value is applied again
  }
  if (accepted) doc->SetModifiedFlag(TRUE);
  return accepted;
}

// Runs in two halves: the first switch changes the focus column's value, the second tells the
// other views and repaints the cells that go with it. VK_RETURN means an edit, other keys step or
// toggle. The second half runs even when an edit was cancelled.
void CTrackView::DoCellAction(UINT nKey, UINT nChar) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  CSeq* seq = doc->GetSeq();
  const int track = doc->GetCurrentTrack();
  const int id = m_columns[m_nFocusColumn].nId;
  // Compared before g_cell is overwritten just below; afterwards the answer would be TRUE every
  // time.
  const BOOL sameCell = g_cell.pDoc == doc && g_cell.nTrack == track && g_cell.nColumn == id;
  g_cell.pDoc = doc;
  g_cell.nTrack = track;
  g_cell.nColumn = id;

  BOOL created = FALSE;
  if (!CreateTrackIfMissing(track, &created)) return;
  // The first step or toggle on an empty row only makes the track.
  if (created && nKey != VK_RETURN) return;
  CTrack* t = seq->GetTrack(track);
  if (!t) return;

  // Plain Enter opens a dialog for these columns, while a typed character goes on to the edit box
  // in the cell. A mask with two or more bits has no single cell value, so it gets the sources
  // page, which stays shut while the transport runs.
  if (nKey == VK_RETURN && nChar == 0) {
    if (id == TRKCOL_SOURCE && MaskBits(t->m_nRecInputMask) >= 2) {
      if (!TransportRuns()) RunTrackSourcesPage(doc, track);
      return;
    }
    if (id == TRKCOL_SOURCE || id == TRKCOL_PORT || id == TRKCOL_CHANNEL || id == TRKCOL_BANK ||
        id == TRKCOL_PATCH) {
      EditTrackProperties(id);
      return;
    }
  }

  // Steps are not recorded; an edit is, as the line of the value it set.
  struct Suppress {
    BOOL bOn, bPrev = FALSE;
    explicit Suppress(BOOL on) : bOn(on) {
      if (bOn) bPrev = MacroRecordSuppress(TRUE);
    }
    // The destructor puts the earlier state back on whichever way out the function takes, so a
    // suppression set by a caller outlasts this one.
    ~Suppress() {
      if (bOn) MacroRecordSuppress(bPrev);
    }
  } suppress(nKey != VK_RETURN);

  auto editInt = [&](int value, int lo, int hi, int* out) {
    CPropInt v(value, lo, hi);
    if (!EditCellProperty(nKey, nChar, &v)) return FALSE;
    *out = v.GetInt();
    return TRUE;
  };
  int value = 0;
  switch (id) {
    case TRKCOL_NUMBER:
      SweepSelect(track - m_nTopTrack, TRUE);
      break;
    case TRKCOL_NAME: {
      CPropText name(t->m_strName.c_str(), 0x7FFFFFFF);
      if (EditCellProperty(nKey, nChar, &name)) {
        t->SetName(name.m_strText);
        doc->NotifyViews(this, kHintName, track);
        MacroRecordf("(TrackName \"%s\" %d)", name.m_strText.GetString(), track);
      }
      break;
    }
    case TRKCOL_MUTE:
      if (t->m_bArchive) break;
      // The limit matters only when an audio track is about to sound again, so muting passes at
      // any count. The test must come before the toggle.
      if (t->m_bMute && t->IsAudioTrack() && !seq->IsAudioTrackCountAllowed()) {
        CString msg;
        msg.Format(AfxLoadResString(IDS_TOO_MANY_AUDIO_TRACKS).c_str(), seq->GetAudioTrackLimit());
        AfxMessageBox(msg, MB_ICONEXCLAMATION);
        break;
      }
      CTrackCommands::ToggleTrackFlag(doc, t, CTrackCommands::Muted);
      break;
    case TRKCOL_SOURCE: {
      if (TransportRuns()) break;
      if (!sameCell) g_cell.bSavedArm = t->m_bArmed;
      if (MaskBits(t->m_nRecInputMask) >= 2) {
        RunTrackSourcesPage(doc, track);
        break;
      }
      if (editInt(SourceValueOf(t), -17, CAudChannels::GetInputCount(), &value)) ApplySourceValue(value);
      t = seq->GetTrack(track);
      if (t && (t->m_nRecInput != -1 || t->m_nRecInputMask != 0)) {
        t->SetRecordArm(g_cell.bSavedArm);
        doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, track);
      }
      break;
    }
    case TRKCOL_KEYPLUS: {
      if (t->IsAudioTrack()) {
        MessageBeep(0);
        break;
      }
      CPropPitchOfs v(t->m_nKeyPlus, -127, 127);
      if (EditCellProperty(nKey, nChar, &v)) {
        t->SetKeyPlus(v.m_nValue);
        doc->SetEchoTrack(track);
        MacroRecordf("(TrackKey+ %d %d)", v.m_nValue, track);
      }
      break;
    }
    case TRKCOL_VELPLUS:
      if (editInt(t->m_nVelPlus, -127, 127, &value)) {
        t->SetVelPlus(value);
        doc->SetEchoTrack(track);
        MacroRecordf("(TrackVel+ %d %d)", value, track);
      }
      break;
    case TRKCOL_TIMEPLUS: {
      if (t->IsAudioTrack()) {
        MessageBeep(0);
        break;
      }
      CPropTimeOfs v(t->m_nTimePlus);
      if (EditCellProperty(nKey, nChar, &v)) {
        t->SetTimePlus(v.m_nValue);
        MacroRecordf("(TrackTime+ %ld %d)", (long)v.m_nValue, track);
      }
      break;
    }
    case TRKCOL_PORT: {
      if (TransportRuns() && t->IsAudioTrack()) break;
      // The cell shows the port plus one: 1 and up are MIDI ports, 0 and below are audio outputs,
      // so 4 outputs start the range at -3, which is port -4. While the transport runs the range
      // starts at 1, which keeps a MIDI track from turning into an audio track.
      const int lo = TransportRuns() ? 1 : 1 - SeqGetAudioOutputCount();
      if (editInt(t->m_nPort + 1, lo, SeqGetMidiOutPortCount(), &value)) {
        const BOOL wasAudio = t->IsAudioTrack();
        // Compared before SetPort, while IsAudioTrack still tells the old kind; the clips row is
        // repainted only when the kind changes.
        if ((value - 1 < 0) != wasAudio) InvalidateTrackRow(m_pClipsView, track, FALSE, 0);
        t->SetPort(value - 1);
        doc->SetEchoTrack(track);
        MacroRecordf("(TrackPort %d %d)", value - 1, track);
      }
      break;
    }
    case TRKCOL_CHANNEL:
      // Shown one higher than stored: 0 is stored as -1, and 1 to 16 as 0 to 15.
      if (editInt(t->m_nChannel + 1, 0, 16, &value)) {
        t->SetChannel(value - 1);
        doc->SetEchoTrack(track);
        MacroRecordf("(TrackChannel %d %d)", value - 1, track);
      }
      break;
    case TRKCOL_BANK:
      // MIDI bank numbers have 14 bits, 0 to 16383; -1 lies outside them, as it lies outside the 0
      // to 127 of patch, volume and pan below.
      if (editInt(t->m_nBank, -1, 16383, &value)) {
        t->SetBank(value);
        MacroRecordf("(TrackBank %d %d)", value, track);
      }
      break;
    case TRKCOL_PATCH:
      if (editInt(t->m_nPatch, -1, 127, &value)) {
        t->SetPatch(value);
        MacroRecordf("(TrackPatch %d %d)", value, track);
      }
      break;
    case TRKCOL_VOLUME:
      if (editInt(t->m_nVolume, -1, 127, &value)) {
        t->SetVolume(value);
        MacroRecordf("(TrackVolume %d %d)", value, track);
      }
      break;
    case TRKCOL_PAN:
      if (editInt(t->m_nPan, -1, 127, &value)) {
        t->SetPan(value);
        MacroRecordf("(TrackPan %d %d)", value, track);
      }
      break;
    case TRKCOL_SIZE:
      MessageBeep(0);
      break;
    case TRKCOL_SOLO:
      CTrackCommands::ToggleTrackFlag(doc, t, CTrackCommands::Soloed);
      break;
    case TRKCOL_ARM:
      if (!TransportRuns()) CTrackCommands::ToggleTrackFlag(doc, t, CTrackCommands::Armed);
      break;
    default:
      break;
  }

  t = seq->GetTrack(track);
  switch (id) {
    case TRKCOL_MUTE:
    case TRKCOL_SOLO:
      doc->NotifyViews(this, HINT_TRACK_SETTINGS, track);
      break;
    case TRKCOL_SOURCE:
      InvalidateCell(TRKCOL_ARM);
      break;
    case TRKCOL_KEYPLUS:
      doc->NotifyViews(this, kHintKeyVel, track);
      break;
    case TRKCOL_PORT:
      // Read after SetPort, so a track that has just become audio switches the clock.
      if (t && t->IsAudioTrack()) UseAudioClock();
      doc->NotifyViews(this, kHintPortChannel, track);
      InvalidateCell(TRKCOL_PATCH);
      InvalidateCell(TRKCOL_BANK);
      break;
    case TRKCOL_CHANNEL:
      doc->NotifyViews(this, kHintPortChannel, track);
      InvalidateCell(TRKCOL_PORT);
      InvalidateCell(TRKCOL_PATCH);
      InvalidateCell(TRKCOL_BANK);
      break;
    case TRKCOL_BANK:
      doc->NotifyViews(this, kHintBank, track);
      InvalidateCell(TRKCOL_PATCH);
      break;
    case TRKCOL_PATCH:
      doc->NotifyViews(this, kHintPatch, track);
      break;
    case TRKCOL_VOLUME:
    case TRKCOL_PAN:
      doc->NotifyViews(this, kHintVolumePan, track);
      break;
    case TRKCOL_ARM:
      if (!TransportRuns()) {
        doc->NotifyViews(this, HINT_TRACK_SETTINGS, track);
        InvalidateCell(TRKCOL_SOURCE);
      }
      break;
    default:
      break;
  }
  InvalidateCell(id);
  // Painted now: WM_PAINT waits behind other messages, so a held key could otherwise repeat
  // without its steps being seen.
  if (m_hWnd) UpdateWindow();
}

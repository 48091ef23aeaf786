/*
 * Edits the values of one note in a dialog and builds a new note from them, keeping pitch, string
 * and fret in agreement on a track with tablature. The constructor loads the values; when a
 * tablature field or the pitch loses the focus, OnCommand runs the matching check, which reads the
 * fields, works out the dependent value and shows the result. The texts last shown are kept so
 * that a rejected entry can be put back. MakeNote turns the values into an event and leaves the
 * stored note as it is.
 */
#include "CNotePropsDlg.h"

#include <algorithm>

#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "PianoRollRes.h"
#include "TuningFrets.h"

namespace {
// The fields in the order of the dialog, with their values' places.
constexpr int kFields[7] = {IDC_NP_TIME,    IDC_NP_PITCH, IDC_NP_VELOCITY, IDC_NP_DURATION,
                            IDC_NP_CHANNEL, IDC_NP_FRET,  IDC_NP_STRING};
}  // namespace

CNotePropsDlg::CNotePropsDlg(CTrack* pTrack, const CEvent& note, int nKeySignature, CWnd* pParent)
    : CGenDialog(IDD_NOTE_PROPS, pParent),
      m_time(0, 0, 2147483647),
      m_pitch(60, nKeySignature),
      m_velocity(64, 1, 127),
      m_duration(0),
      m_channel(1, 1, 16),
      m_fret(0, 0, 24),
      m_string(0, 0, 8),
      m_pTrack(pTrack),
      m_pTuning(pTrack ? pTrack->m_pTuning : nullptr),
      m_note(note) {
  m_time.m_nValue = (int)note.GetTime();
  // Spelling and key share one number: spelling 1 with key 61 gives 1 * 256 + 61 = 317. MakeNote
  // splits it again: 317 & 0x7F = 61 and 317 >> 8 = 1.
  m_pitch.m_nValue = note.GetEnharmonic() * 256 + note.GetKey();
  m_velocity.m_nValue = std::clamp(note.GetVelocity(), 1, 127);
  m_duration.m_nValue = note.GetNoteDuration();
  // The low four bits count channels from 0, so kind 0x93 shows as channel 4; MakeNote takes the 1
  // off again.
  m_channel.m_nValue = (note.GetKind() & 0x0F) + 1;
  if (TabOn()) {
    m_string.m_nValue = note.GetTabString();
    // String 0 stands for no string, and the fret field then starts disabled. A note that has a
    // string gets a range without 0.
    if (m_string.m_nValue != 0) m_string.SetRange(1, m_pTuning->GetStringCount());
  }
  BindProperty(IDC_NP_TIME, &m_time);
  BindProperty(IDC_NP_PITCH, &m_pitch);
  BindProperty(IDC_NP_VELOCITY, &m_velocity);
  BindProperty(IDC_NP_DURATION, &m_duration);
  BindProperty(IDC_NP_CHANNEL, &m_channel);
  BindProperty(IDC_NP_FRET, &m_fret);
  BindProperty(IDC_NP_STRING, &m_string);
}

BOOL CNotePropsDlg::TabOn() const { return m_pTuning && m_pTuning->m_bTablature && m_pTuning->GetStringCount() > 0; }

// With 24 frets, fret 27 gives the range 0..27 and fret -1 gives -1..24; both set *pbPlayable to
// FALSE.
void CNotePropsDlg::SetFret(int nFret, BOOL* pbPlayable) {
  const int frets = m_pTuning ? m_pTuning->m_nFrets : 24;
  *pbPlayable = nFret >= 0 && nFret <= frets;
  m_fret.m_nValue = nFret;
  // A fret that cannot be played is shown anyway: the range takes it in.
  m_fret.SetRange(std::min(0, nFret), std::max(frets, nFret));
}

void CNotePropsDlg::EnableTab(BOOL bString, BOOL bFret) {
  if (CWnd* w = GetDlgItem(IDC_NP_STRING)) w->EnableWindow(bString);
  if (CWnd* w = GetDlgItem(IDC_NP_FRET)) w->EnableWindow(bFret);
}

BOOL CNotePropsDlg::OnInitDialog() {
  BOOL stringOn = FALSE, fretOn = FALSE;
  if (TabOn()) {
    stringOn = TRUE;
    if (m_string.m_nValue != 0) {
      // The pitch's fret on the note's own string; -1 when it cannot play it.
      BOOL playable = FALSE;
      SetFret(FretForPitch(m_pTuning, m_pitch.m_nValue & 0x7F, m_string.m_nValue), &playable);
      fretOn = playable;
    } else {
      m_fret.m_nValue = 0;
    }
  }
  // The fret is worked out before the base class runs and the texts are captured after it, so they
  // form the first state UndoField can return to.
  const BOOL r = CGenDialog::OnInitDialog();
  EnableTab(stringOn, fretOn);
  for (int i = 0; i < 7; ++i)
    if (CWnd* w = GetDlgItem(kFields[i])) w->GetWindowText(m_shown[i]);
  return r;
}

void CNotePropsDlg::ShowFields() {
  UpdateData(FALSE);
  for (int i = 0; i < 7; ++i)
    if (CWnd* w = GetDlgItem(kFields[i])) w->GetWindowText(m_shown[i]);
}

// Parses into copies and assigns the members together at the end, which is what lets an early
// return leave them untouched.
BOOL CNotePropsDlg::ReadFields() {
  CPropTime time = m_time;
  CPropPitch pitch = m_pitch;
  CPropInt velocity = m_velocity, channel = m_channel, fret = m_fret, string = m_string;
  CPropDur duration = m_duration;
  // Fret and string read without their ranges: a check decides on them.
  fret.SetRange(-1, 127);
  string.SetRange(0, m_pTuning ? m_pTuning->GetStringCount() : 8);
  CProperty* props[7] = {&time, &pitch, &velocity, &duration, &channel, &fret, &string};
  for (int i = 0; i < 7; ++i) {
    CWnd* w = GetDlgItem(kFields[i]);
    // A value whose control is missing keeps what its copy started with.
    if (!w) continue;
    CString text;
    w->GetWindowText(text);
    if (!props[i]->FromString(text, m_pSong)) return FALSE;
  }
  if (velocity.m_nValue < 1 || velocity.m_nValue > 127 || channel.m_nValue < 1 || channel.m_nValue > 16 ||
      string.m_nValue < 0 || string.m_nValue > 8 || time.m_nValue < 0)
    return FALSE;
  m_time = time;
  m_pitch.m_nValue = pitch.m_nValue;
  m_velocity.m_nValue = velocity.m_nValue;
  m_duration = duration;
  m_channel.m_nValue = channel.m_nValue;
  // Just the number is taken over: assigning the whole copy would also replace the member's range
  // with the wide one set for reading.
  m_fret.m_nValue = fret.m_nValue;
  m_string.m_nValue = string.m_nValue;
  return TRUE;
}

void CNotePropsDlg::UndoField(int nId) {
  for (int i = 0; i < 7; ++i)
    if (kFields[i] == nId)
      if (CWnd* w = GetDlgItem(nId)) w->SetWindowText(m_shown[i]);
}

void CNotePropsDlg::OnFretChecked() {
  if (!ReadFields()) {
    UndoField(IDC_NP_FRET);
    return;
  }
  const int pitch = PitchForFret(m_pTuning, m_fret.m_nValue, m_string.m_nValue);
  // A result in 0..127 has nothing above the key bits, so the former spelling becomes 0 here.
  if (pitch >= 0 && pitch <= 127) m_pitch.m_nValue = pitch;
  ShowFields();
}

void CNotePropsDlg::OnStringChecked() {
  m_bStringRefused = FALSE;
  if (!ReadFields()) {
    UndoField(IDC_NP_STRING);
    return;
  }
  const int fret = FretForPitch(m_pTuning, m_pitch.m_nValue & 0x7F, m_string.m_nValue);
  if (fret >= 0) {
    BOOL playable = FALSE;
    SetFret(fret, &playable);
    m_string.SetRange(1, m_pTuning->GetStringCount());
    EnableTab(TRUE, TRUE);
    ShowFields();
    return;
  }
  m_bStringRefused = TRUE;
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_NP_CANNOT_PLAY, 0);
  else AfxMessageBox(IDS_NP_CANNOT_PLAY, MB_ICONEXCLAMATION);
  // ReadFields has already stored the refused string, so both the text and the member must go
  // back.
  UndoField(IDC_NP_STRING);
  // The string shown before is the one the note keeps.
  CString text;
  if (CWnd* w = GetDlgItem(IDC_NP_STRING)) w->GetWindowText(text);
  m_string.FromString(text, m_pSong);
}

void CNotePropsDlg::OnPitchChecked() {
  if (!ReadFields()) {
    UndoField(IDC_NP_PITCH);
    return;
  }
  const int fret = FretForPitch(m_pTuning, m_pitch.m_nValue & 0x7F, m_string.m_nValue);
  // No other string is sought: a pitch the string cannot play turns both
  // fields off.
  if (fret < 0) {
    EnableTab(FALSE, FALSE);
    return;
  }
  BOOL playable = FALSE;
  SetFret(fret, &playable);
  EnableTab(TRUE, TRUE);
  ShowFields();
}

BOOL CNotePropsDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  // The check runs before the base class sees the message. Without tablature, leaving a field
  // triggers no check here.
  if (code == EN_KILLFOCUS && TabOn()) {
    if (id == IDC_NP_FRET) OnFretChecked();
    else if (id == IDC_NP_STRING) OnStringChecked();
    else if (id == IDC_NP_PITCH) OnPitchChecked();
  }
  return CGenDialog::OnCommand(w, l);
}

CEvent CNotePropsDlg::MakeNote() const {
  CEvent e = m_note;
  // Channel 16 becomes 15 in the low bits. The time is clamped before the cast, as a negative
  // value would turn into a huge unsigned one.
  e.Init(CEvent::Note | ((m_channel.m_nValue - 1) & 0x0F), (DWORD)std::clamp(m_time.m_nValue, 0, (int)CEvent::MaxTime));
  e.SetKey(m_pitch.m_nValue & 0x7F);
  e.SetEnharmonic((m_pitch.m_nValue >> 8) & 3);
  e.SetVelocity(m_velocity.m_nValue);
  e.SetNoteDuration((WORD)m_duration.m_nValue);
  // The fret is not kept: it follows from pitch and string.
  e.SetTabString(m_string.m_nValue);
  return e;
}

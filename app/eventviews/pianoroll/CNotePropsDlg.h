// Note Properties (dialog 266): one note's time, pitch, velocity, duration
// and channel (1..16), and on a track with tablature its guitar string and
// fret, kept consistent as fields lose the focus: a fret gives the pitch on
// the string; a string or a pitch gives the fret, and a string that cannot
// play the pitch is refused with "Current pitch cannot be played on this
// string." The dialog changes nothing in the song: the caller reads the
// values after OK and replaces the note.
#pragma once

#include "CEvent.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CTrack;
class CTrackTuning;

class CNotePropsDlg : public CGenDialog {
 public:
  CNotePropsDlg(CTrack* pTrack, const CEvent& note, int nKeySignature, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // The note the dialog's values make: kind 0x90 on the channel, the time,
  // pitch with its spelling, velocity, duration and string of the fields.
  CEvent MakeNote() const;

  CPropTime m_time;
  CPropPitch m_pitch;
  CPropInt m_velocity;
  CPropDur m_duration;
  CPropInt m_channel;
  CPropInt m_fret;
  CPropInt m_string;

  // What a field check did, for the caller's eyes: TRUE when the last
  // string typed was refused.
  BOOL m_bStringRefused = FALSE;

 private:
  BOOL TabOn() const;
  // Reads every field into its value; FALSE (nothing read) when one does
  // not read back.
  BOOL ReadFields();
  void ShowFields();
  void EnableTab(BOOL bString, BOOL bFret);
  // Puts back what the field showed before the user's last change.
  void UndoField(int nId);
  void OnFretChecked();
  void OnStringChecked();
  void OnPitchChecked();
  // A fret outside the tuning's frets is shown anyway, with its field off.
  void SetFret(int nFret, BOOL* pbPlayable);

  CTrack* m_pTrack;
  const CTrackTuning* m_pTuning;
  CEvent m_note;
  CString m_shown[7];  // the fields' texts as last shown
};

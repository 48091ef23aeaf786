// Step Record: notes played on a MIDI keyboard go into a new clip of the
// current track one rhythmic step at a time (a chord is one step, ended
// when its last key is up); the step time moves on after each step,
// optionally following a rhythm pattern of notes and rests. Keep makes the
// take one undo step; Close (Cancel once a step was recorded) drops it.
#pragma once

#include <string>

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CStream;
class CTarvelinDoc;
class CTrack;

class CStepRecordDlg : public CGenDialog {
 public:
  enum ETimeValue {
    Whole, Half, Quarter, TripletQuarter, Eighth, TripletEighth, Sixteenth, TripletSixteenth, ThirtySecond,
    TripletThirtySecond, Other, FollowStepSize
  };
  static constexpr int kMaxPattern = 64;

  CStepRecordDlg(CTarvelinDoc* pDoc, CWnd* pParent = nullptr);
  // Runs the dialog; the song's Now comes back to where it was; after Keep
  // the views hear of the track's new contents.
  INT_PTR DoModal() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  // Ctrl+Page Up, Ctrl+Page Down, Ctrl+Home and Ctrl+End move the step time
  // from anywhere in the dialog, as the scroll bar's page and end codes.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The last key of a step is up (the engine's recorder posted it).
  void OnStepRecorded();
  void OnDelete();
  void OnAdvance();
  // The step time as the dialog shows it; it passes to the recorder and Now.
  void ShowTime();
  void OnTimeChanged();
  // The rules of the pattern text: digits by position are notes, "." (also
  // a blank, "R" or "r") rests, anything else the note of its position; a
  // pattern without notes gains one.
  static std::string NormalizePattern(const std::string& text);
  void OnPatternChanged();
  // A right click on the pattern at a character: the caret goes there and
  // the step turns from rest to note or back (just past the end, a note is
  // added); a double click also cuts the pattern after it.
  void OnPatternRightClick(int nPos, BOOL bDouble);
  // Range 1 to the last event's measure + 1 (at least 2 measures), the
  // thumb on the step time's measure.
  void UpdateScrollBar();

  // Reads the controls and computes the step and duration.
  void ReadControls();
  void SendParams();
  int GetLength(int value) const { return value >= 0 && value < 10 ? m_nLengths[value] : 0; }

  CTarvelinDoc* m_pDoc;
  int m_nLengths[10] = {};
  CPropEnum m_eStepSize, m_eDuration;
  CPropBool m_bDotted, m_bAutoAdvance;
  CPropMBT m_Now;
  int m_nStep = 120, m_nOtherStep = 120, m_nDuration = 120, m_nOtherDuration = 120;
  CTrack* m_pCreatedTrack = nullptr;
  CStream* m_pClip = nullptr;
  BOOL m_bResort = FALSE;
  LONG m_nLastStepTime = 0;
  int m_nTrack = 0;
  int m_nEndOfLastStep = 0, m_nStartOfLastStep = 0;
  int m_nPatternPos = 0;
  BOOL m_bFirstPatternChange = TRUE;
  BOOL m_bFirstStep = TRUE;
  std::string m_strPattern;
  BOOL m_bShowing = FALSE;  // the dialog writes the step time itself
  BOOL m_bKept = FALSE;
  CEdit m_Pattern;

 private:
  void Highlight();
  BOOL PatternRest(int pos) const { return pos >= 0 && pos < (int)m_strPattern.size() && m_strPattern[(size_t)pos] == '.'; }
  void Discard();
  void UpdateDotted();
};

// The song document's Step Record command (the document routes it here).
void RunStepRecord(CTarvelinDoc* pDoc);

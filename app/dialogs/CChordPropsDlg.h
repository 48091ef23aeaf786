// The "Chord Properties" dialog: a chord event's time, name and grid, with
// the chord library's groups to take chords from and store them in. Every
// change of the library is written to its file at once. "&Play" strums the
// chord through the track's output from a timer: the dialog takes no input
// meanwhile, but its thread never waits.
#pragma once

#include <functional>

#include "CChordGridControl.h"
#include "CEvent.h"
#include "CGdiObject.h"
#include "CGenDialog.h"
#include "CPropTime.h"

class CSeq;
class CStream;
class CTrack;

class CChordPropsDlg : public CGenDialog {
 public:
  // The library is the caller's (GetChordLibrary); the track names the
  // output the chord sounds through (may be null: silent).
  CChordPropsDlg(const CEvent& chord, CTrack* pTrack, CSeq* pLibrary, CWnd* pParent = nullptr);
  ~CChordPropsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR nId) override;
  void OnDestroy() override;

  // The buttons.
  void OnSave();
  void OnDelete();
  void OnImport();
  void OnNewGrid();
  void OnRemoveGrid();
  void OnPlay();
  // Enables the buttons by the state of the lists, the chord and the focus.
  void UpdateControls();

  // The strum: one note each 166 ms, their ends 1000 ms after the last.
  static constexpr UINT_PTR kStrumTimer = 1;
  static constexpr UINT kStrumPollMs = 5;
  static constexpr DWORD kStrumStepMs = 166, kStrumHoldMs = 1000;
  BOOL IsStrumming() const { return m_nStrumNext >= 0; }
  // One look at the clock: the notes that are due go out.
  void StepStrum();

  // The progress display of an import (done, total, caption): FALSE when
  // the user cancelled; a total of 0 closes it. Empty: the program's.
  static std::function<BOOL(CWnd*, DWORD, DWORD, LPCSTR)> s_progress;

  CEvent m_chord;  // the edited copy: name and grid
  CPropTime m_time;
  CTrack* m_pTrack;
  CSeq* m_pLibrary;
  CStream* m_pGroup = nullptr;  // the current group's clip, or none
  int m_nFinger = 1;            // 1..4 fingers, 5 thumb, 0 open, -1 muted
  BOOL m_bTypingName = FALSE;   // the name was typed since it was last chosen
  BOOL m_bDeleteGroup = FALSE;  // "&Delete" acts on the group, else on the chord
  BOOL m_bTimeFocus = FALSE;
  // A failed import threw the library away: the caller drops its copy.
  BOOL m_bLibraryDiscarded = FALSE;
  CChordGridControl m_grid;
  CFont m_gridFont;

 private:
  // The group list from the library's tracks (item data: track number); the
  // entry named like the group text becomes current, then the names.
  void FillGroups();
  // The names of the current group's chords (item data: event index).
  void FillNames();
  void OnNameChosen();
  void OnNameTyped();
  void OnNameListShown();
  void OnGroupChosen();
  void OnGroupTyped();
  // The group entry whose name equals the text, ignoring case, or -1.
  int FindGroupEntry(const CString& text) const;
  // A new group of that name in the lowest free track, with its one clip;
  // null (after "Out of memory.") when it cannot be made.
  CStream* MakeGroup(const CString& name);
  // Writes the library; "Cannot save file" when that fails.
  BOOL WriteLibrary();
  // A failed or cancelled import: the library discarded, the dialog ended.
  void AbandonImport();
  void ShowFinger();
  CString ComboText(int nId, int nMax) const;
  // Every strummed string off; with bRestoreInput the dialog takes input
  // again (not while it closes).
  void EndStrum(BOOL bRestoreInput = TRUE);

  int m_nStrumNext = -1;  // the next string of the first pass, 6 while held; -1 idle
  DWORD m_dwStrumLast = 0;
  int m_nStrumLastString = -1;
};

// Edits the chord event in the dialog (the library read on first use);
// on OK the event takes the edited grid, name and time and 1 is returned,
// otherwise 0 and the event is unchanged.
int EditChordEvent(CEvent& chord, CTrack* pTrack, CWnd* pParent);

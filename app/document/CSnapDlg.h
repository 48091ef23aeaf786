// Snap to Grid: a resolution picked from the note values (a range of the
// table, with "<none>" or "Events" before it when the grid offers one) or
// typed as a number of ticks, and the snap mode when the caller has one.
#pragma once

#include "AfxCtrl.h"
#include "CGenDialog.h"

class CSnapDlg : public CGenDialog {
 public:
  // nFirst and nLast index the note-value table (-1: its start, its end);
  // pbMoveTo (may be null) is the caller's mode flag, written on OK; pAt
  // (may be null) the screen point for the dialog's top-left corner.
  CSnapDlg(LONG nLength, BOOL bAllowNone, BOOL bAllowEvents, int nTimebase, int nFirst, int nLast, BOOL* pbMoveTo,
           const POINT* pAt, CWnd* pParent = nullptr);

  // The note values: the length of entry i is timebase x 4000 / value.
  static constexpr int kNoteCount = 12;
  static const int kNoteValues[kNoteCount];
  static const UINT kNoteNames[kNoteCount];
  static LONG NoteLength(int nTimebase, int nIndex) { return (LONG)nTimebase * 4000 / kNoteValues[nIndex]; }

  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CComboBox m_combo;
  LONG m_nLength;  // in and out

 private:
  BOOL m_bAllowNone, m_bAllowEvents;
  int m_nTimebase;
  int m_nFirst, m_nLast;
  BOOL* m_pbMoveTo;
  BOOL m_bHasPosition;
  POINT m_ptAt;
  // The list entry of the first table entry shown (after an extra choice).
  int ExtraCount() const { return m_bAllowNone || m_bAllowEvents ? 1 : 0; }
};

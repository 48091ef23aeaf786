// Kind of Event: the kind of one event as one of seventeen radio buttons,
// for the event list's Kind column.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CEventKindDlg : public CGenDialog {
 public:
  enum EType { Note, KeyAft, Control, Patch, ChanAft, Wheel, RPN, NRPN, SysxBank, SysxData, Text, Lyric, MCIcmd,
               Audio, Exprsn, Hairpin, Chord };

  explicit CEventKindDlg(CWnd* pParent = nullptr);
  // The kind byte without its channel; a kind not listed gives the first.
  void SetKind(int nKind);
  // The chosen kind; a note when the value is none of the list's.
  int GetKind() const;

  CPropEnum m_kind;
};

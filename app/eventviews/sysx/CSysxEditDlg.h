// The hex editor of a system-exclusive bank: the bytes as "%02X " text, 18
// to a line; OK parses the text back into the bank of the active song.
#pragma once

#include <string>

#include "CGenDialog.h"

class CSeq;

class CSysxEditDlg : public CGenDialog {
 public:
  CSysxEditDlg(CSeq* pSeq, int nBank, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Banks above this many bytes are too large to edit as text.
  enum { kMaxEditBytes = 10531, kBytesPerLine = 18 };
  int m_nBank;
  CSeq* m_pSeq;
};

// Edits bank n of the song; TRUE when the dialog ended with OK.
BOOL EditSysxBank(CWnd* pView, CSeq* pSeq, int nBank);

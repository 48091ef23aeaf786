// The Lyric Properties dialog: one lyric event's time and text. The caller
// fills both values, runs the dialog and reads them back.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CSeq;

class CLyricPropsDlg : public CGenDialog {
 public:
  CLyricPropsDlg(LONG nTime, const char* pszText, CSeq* pSeq, CWnd* pParent = nullptr);

  CPropTime m_time;
  CPropText m_text;
};

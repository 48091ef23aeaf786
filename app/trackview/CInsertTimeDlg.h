// Insert Time/Measures: where, how much in which unit, and which kinds of
// material move. It edits the command's own values.
#pragma once

#include "CGenDialog.h"

class CCmdInsertTimeProps;
class CSeq;

class CInsertTimeDlg : public CGenDialog {
 public:
  CInsertTimeDlg(CCmdInsertTimeProps* pProps, CSeq* pSong, CWnd* pParent = nullptr);
};

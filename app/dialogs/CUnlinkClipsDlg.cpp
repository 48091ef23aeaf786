#include "CUnlinkClipsDlg.h"

#include "ClipDialogsRes.h"

CUnlinkClipsDlg& CUnlinkClipsDlg::Get() {
  // Kept to the end of the run (never destroyed after the windowing ends).
  static CUnlinkClipsDlg* dialog = new CUnlinkClipsDlg;
  return *dialog;
}

CUnlinkClipsDlg::CUnlinkClipsDlg(CWnd* pParent) : CGenDialog(IDD_UNLINK_CLIPS, pParent) {
  BindProperty(IDC_UNLINK_NEW_GROUP, &m_method);
}

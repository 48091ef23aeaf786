#include "CCloneDlg.h"

CCloneDlg::CCloneDlg(CPropBool& events, CPropBool& properties, CPropInt& toTrack, CWnd* pParent)
    : CGenDialog(IDD_CLONE, pParent) {
  BindProperty(IDC_CLONE_EVENTS, &events);
  BindProperty(IDC_CLONE_PROPERTIES, &properties);
  BindProperty(IDC_CLONE_TO_TRACK, &toTrack);
}

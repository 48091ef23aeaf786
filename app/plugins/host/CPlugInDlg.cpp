#include "CPlugInDlg.h"

#include "PlugInHostRes.h"

CPlugInDlg::CPlugInDlg(CTarvelinDoc* pDoc, REFCLSID clsid, IUnknown* pPlugIn, LPCSTR pszTitle, CCommand* pAudition,
                       BOOL bMixingPage)
    : CDialog(IDD_PLUGIN_DLG), m_pDoc(pDoc), m_clsid(clsid), m_pPlugIn(pPlugIn), m_strTitle(pszTitle),
      m_pAudition(pAudition), m_bMixingPage(bMixingPage) {}

BOOL CPlugInDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  return TRUE;
}

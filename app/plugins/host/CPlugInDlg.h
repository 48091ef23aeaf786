// The dialog in which the user sets up an effect plug-in before it is
// applied offline (dialog 327): the plug-in's own pages and, for audio
// plug-ins, the Mixing settings of the run.
#pragma once

#include "CDialog.h"
#include "CAudAMFilter.h"
#include "win32/Guid.h"

class CCommand;
class CTarvelinDoc;
struct IUnknown;

// The Mixing settings an audio run reads: how the outputs are placed, the
// first of the two return tracks of a submix, and whether the source audio
// stays when the outputs go to other tracks.
struct MixingTabProps {
  EAMFilterMixMode nMixMode = AMFILTER_MONO_INPLACE;
  int nReturnTrack = 0;
  BOOL bKeepSource = FALSE;
};

class CPlugInDlg : public CDialog {
 public:
  CPlugInDlg(CTarvelinDoc* pDoc, REFCLSID clsid, IUnknown* pPlugIn, LPCSTR pszTitle, CCommand* pAudition,
             BOOL bMixingPage);
  BOOL OnInitDialog() override;

  const MixingTabProps& GetMixing() const { return m_mixing; }
  MixingTabProps& Mixing() { return m_mixing; }

 private:
  CTarvelinDoc* m_pDoc;
  CLSID m_clsid;
  IUnknown* m_pPlugIn;   // borrowed from the command for the dialog's life
  CString m_strTitle;
  CCommand* m_pAudition;
  BOOL m_bMixingPage;
  MixingTabProps m_mixing;
};

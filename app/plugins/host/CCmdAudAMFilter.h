// Applies one audio plug-in, chosen from the plug-in menus, offline to the
// selected audio over the selected range, after the user has set it up in
// the plug-in dialog: in place, onto stereo output tracks, or mixed into a
// pair of return tracks. Sonacore streams the audio through the plug-in.
#pragma once

#include <map>
#include <vector>

#include "CAudAMFilter.h"
#include "CCmdAudBase.h"
#include "CDict.h"
#include "IForEach.h"
#include "win32/Guid.h"

class CAudEvent;
class CAudTrack;
class CPlugInDlg;
class CTarvelinDoc;
class IBaseFilter;

class CCmdAudAMFilter : public CCmdAudBase, public IForEachEvent, public IForEachStream, public IForEachTrack {
 public:
  // Takes the plug-in's reference.
  CCmdAudAMFilter(IBaseFilter* pPlugIn, REFCLSID clsid, UINT nCommandId);
  ~CCmdAudAMFilter() override;
  UINT GetCommandId() override { return m_nCommandId; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // The dialog the body reads its Mixing settings from (a test may set one).
  void SetDialog(CPlugInDlg* pDlg) { m_pDlg = pDlg; }

 private:
  void DeleteScratchTracks();

  IBaseFilter* m_pPlugIn;   // owned until Execute ends
  CLSID m_clsid;
  UINT m_nCommandId;
  int m_nCurTrack;           // the collecting callback's cache; -1 at the start
  int m_nPass;               // 0 collecting, 1 cutting the processed range
  CAudTrack* m_pCurScratch;  // the collecting callback's cache
  CPlugInDlg* m_pDlg;
  CDict<int, CAudTrack*> m_Sources;       // track number -> scratch track (owned)
  CDict<int, CAudTrack*> m_Destinations;  // key -> scratch output track (owned)
  std::vector<int> m_InsertedNumbers;
  std::vector<int> m_CreatedTracks;
  BOOL m_bCollectFailed;
  CTarvelinDoc* m_pDoc;
};

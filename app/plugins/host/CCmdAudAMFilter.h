// Applies one audio plug-in, chosen from the plug-in menus, offline to the
// selected audio over the selected range, after the user has set it up in
// the plug-in dialog: in place, onto stereo output tracks, or mixed into a
// pair of return tracks. Sonacore streams the audio through the plug-in.
#pragma once

#include <map>
#include <string>
#include <utility>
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
  BOOL Do(CTrkEvtSelection* pSel) override;
  BOOL Undo() override;
  BOOL Redo() override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // The dialog the body reads its Mixing settings from (a test may set one).
  void SetDialog(CPlugInDlg* pDlg) { m_pDlg = pDlg; }
  // The document told of the command's changes (Execute sets it).
  void SetDocument(CTarvelinDoc* pDoc) { m_pDoc = pDoc; }

  // Output tracks are made under numbers no song track can have, two per
  // source in stereo mode (left first), and moved into place after the swap.
  enum { FirstTempTrack = 256, LastTrack = 255 };

 private:
  void DeleteScratchTracks();
  // Whether the stereo outputs of the sources fit below track 256 once
  // every track above each source has moved up.
  BOOL StereoPlacementFits(CSeq* pLive) const;
  // The outputs of Apply onto song tracks of the snapshot (stereo, submix).
  BOOL WriteDestinations(CTrkEvtSelection* pDupSel, EAMFilterMixMode mode);
  // Keep-source off: the processed range leaves the source clips, and the
  // clips left empty go.
  BOOL CutSourceRange(CTrkEvtSelection* pDupSel);
  // Stereo outputs from their temporary numbers to their places, and back.
  void PlaceStereoTracks();
  void UnplaceStereoTracks();
  void Notify(int nHint, LPARAM lParam);

  IBaseFilter* m_pPlugIn;   // owned until Execute ends
  CLSID m_clsid;
  UINT m_nCommandId;
  int m_nCurTrack;           // the collecting callback's cache; -1 at the start
  int m_nPass;               // 0 collecting, 1 cutting the processed range
  CAudTrack* m_pCurScratch;  // the collecting callback's cache
  CPlugInDlg* m_pDlg;
  CDict<int, CAudTrack*> m_Sources;       // track number -> scratch track (owned)
  CDict<int, CAudTrack*> m_Destinations;  // key -> scratch output track (owned)
  std::vector<int> m_InsertedNumbers;  // source + 1 and + 2 for each source
  std::vector<int> m_CreatedTracks;
  std::vector<std::string> m_SourceNames;   // one per stereo output
  std::vector<int> m_SourceOfOutput;        // the source's number, one per stereo output
  std::map<CAudEvent*, CStream*> m_EventClips;
  std::vector<std::pair<CStream*, int>> m_CutEvents;  // pass 1: the selected wave events
  std::map<int, std::string> m_TrackNames;  // the sources' names by number
  EAMFilterMixMode m_nMode;
  int m_nReturnTrack;
  BOOL m_bKeepSource;
  BOOL m_bCollectFailed;
  CTarvelinDoc* m_pDoc;
};

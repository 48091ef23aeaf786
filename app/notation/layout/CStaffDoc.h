// The staff state of one song document, shared by all of its staff views:
// the options, the document, the fretboard bar's state, and what the
// layout chose by itself for the shown tracks (automatic clefs and default
// percussion maps), which stays here, never in the song, until the staff
// layout dialog stores it as an undoable change.
#pragma once

#include "CDict.h"
#include "CObject.h"
#include "CStaffOptions.h"

class CPercussionMap;
class CStaffLayout;
class CTrack;
class ISongDocument;

class CStaffDoc : public CObject {
  DECLARE_DYNAMIC(CStaffDoc)
 public:
  explicit CStaffDoc(ISongDocument* pDoc);
  ~CStaffDoc() override;
  CStaffDoc(const CStaffDoc&) = delete;
  CStaffDoc& operator=(const CStaffDoc&) = delete;

  CStaffOptions m_Options;
  ISongDocument* m_pDoc;  // not owned
  BOOL m_bFretBoardState = FALSE;

  // The clef the layout chose for a track whose stored clef is automatic.
  struct AutoClef {
    CTrack* pTrack;
    int nClef;
    int nSplit;
  };
  BOOL LookupAutoClef(const CTrack* pTrack, int* pClef, int* pSplit) const;
  void SetAutoClef(CTrack* pTrack, int nClef, int nSplit);
  // The default percussion map the layout made for a track without one
  // (owned here; null when there is none).
  CPercussionMap* GetAutoPercMap(const CTrack* pTrack) const;
  void SetAutoPercMap(CTrack* pTrack, CPercussionMap* pMap);
  // Forgets what was chosen for the track (it was stored, or it went).
  void ForgetTrack(const CTrack* pTrack);

 private:
  CDict<CTrack*, AutoClef*> m_AutoClefs;
  CDict<CTrack*, CPercussionMap*> m_AutoPercMaps;
};

// The program-wide bindings: documents to their staff state and staff views
// (by their layout engine) to the staff state they use.
CDict<ISongDocument*, CStaffDoc*>& StaffDocsByDocument();
CDict<CStaffLayout*, CStaffDoc*>& StaffDocsByView();
// Binds a view to its document's staff state, creating it for the first
// view; Unbind deletes it with the last view.
CStaffDoc* BindStaffView(CStaffLayout* pView, ISongDocument* pDoc);
void UnbindStaffView(CStaffLayout* pView);
// The view's staff state (whose first member is the options), or null.
CStaffDoc* GetStaffOptions(const CStaffLayout* pView);

// What the base library's views and the view-layout stream need of a song
// document, without knowing its class: its current track, the class
// library's document, its song, its selection and its template. It keeps
// the list of the document's child frames and whether hints reach the views
// (off only while the document's views are being restored from the song).
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CDocument;
class CDocTemplate;
class CSeq;
class CTrkEvtSelection;
class CWnd;

class CBaseDocument {
 public:
  CBaseDocument() = default;
  virtual ~CBaseDocument() = default;
  CBaseDocument(const CBaseDocument&) = delete;
  CBaseDocument& operator=(const CBaseDocument&) = delete;

  virtual int GetCurrentTrack() = 0;
  // Returns the previous current track.
  virtual int SetCurrentTrack(int nTrack) = 0;
  virtual CDocument* GetDocument() = 0;
  virtual CSeq* GetSeq() = 0;
  virtual CTrkEvtSelection* GetSelection() = 0;
  virtual CDocTemplate* GetDocTemplate() = 0;
  // The selection's From and Thru in ticks; FALSE (both 0) without one.
  virtual BOOL GetSelectionRange(LONG* pFrom, LONG* pThru) {
    *pFrom = *pThru = 0;
    return FALSE;
  }

  std::vector<CWnd*> m_frames;  // the document's child frames, oldest first
  BOOL m_bNotifyViews = TRUE;
};

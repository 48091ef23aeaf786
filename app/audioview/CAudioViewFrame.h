// The audio view's MDI child frame: the tool bar of the tools, time formats,
// snapping and envelopes (369), the frame's accelerators (the tools' and
// the formats' letters, with or without Shift), the status text drawn into
// the tool bar right of its last button, the title, the tracks it shows for
// other windows, and the window-layout record. The tools', formats' and
// zoom commands are offered to the view first.
#pragma once

#include "CChildFrame.h"
#include "CSet.h"
#include "CToolBar.h"

class CAudioView;
class CFile;
class CTrack;
struct LayoutChunkHeader;

class CAudioViewFrame : public CChildFrame {
  DECLARE_DYNCREATE(CAudioViewFrame)
 public:
  CAudioViewFrame();
  ~CAudioViewFrame() override;

  CAudioView* GetAudioView() const { return m_pView; }
  // The view tells its frame when it goes (its window may go first).
  void ForgetView(CAudioView* pView) {
    if (m_pView == pView) m_pView = nullptr;
  }
  CToolBar& GetToolBar() { return m_toolBar; }

  // The document's title, " - Audio - ", then "Track %d %s" for one shown
  // track, else "Multiple tracks".
  void GetTitle(CString& strTitle);
  // bAll: every shown track, else the first.
  BOOL GetTracks(BOOL bAll, CSet<CTrack*>* pTracks);
  // The numbers of the shown tracks that the selection selects.
  BOOL GetSelectedTracks(CSet<int>* pNumbers);
  // The view's layout record (the older kind by its chunk's GUID); on
  // success the stored placement is applied. bKeepTracks: the view keeps
  // the tracks it shows.
  BOOL SaveLayout(CFile* pFile);
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, BOOL bKeepTracks);
  // Draws the text right of the tool bar's last button; a shorter text
  // wipes a longer one.
  void ShowStatusText(LPCSTR pszText, int nLength);
  const CString& GetStatusText() const { return m_strStatus; }
  // The smallest frame: the label column and five row units wide, the
  // tool bar, the ruler and seven row units high.
  CSize MinimumSize() const;

  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL CreatePanes(CCreateContext* pContext) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // A right click on the tool bar's Snap to Grid button opens the snap
  // properties below the button.
  void OnContextMenu(CWnd* pWnd, CPoint p) override;

  static BOOL IsViewCommand(UINT id);

 private:
  void LayoutPanes();
  CToolBar m_toolBar;
  CAudioView* m_pView = nullptr;
  HACCEL m_hAccel = nullptr;
  CString m_strStatus;
};

// The file information view: the song's seven information texts (title,
// subtitle, instructions, author, copyright, keywords, comments) in seven
// boxes, the file statistics, printing; reopened with the song when it was
// open at the last save. The texts reach the song when it is saved and
// when the view goes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CAppView.h"
#include "CGdiObject.h"

class CFileInfoView;
class CPrintInfo;
class CSeq;

// A box of the view: Tab and Shift+Tab go round the seven boxes, Escape
// goes back to the view's frame.
class CFileInfoEdit : public CEdit {
 public:
  BOOL PreTranslateMessage(MSG* msg) override;
  CFileInfoView* m_pView = nullptr;
  int m_nIndex = 0;
};

class CFileInfoView : public CAppView {
  DECLARE_DYNCREATE(CFileInfoView)
 public:
  enum { kBoxes = 7, kComments = 6 };
  CFileInfoView();
  ~CFileInfoView() override;

  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  void PrepareToSave() override;

  // The song's seven texts, in box order.
  static std::string* SongText(CSeq* pSeq, int nIndex);
  void FillBoxes();
  void CopyTextsToSong();
  // Focus to the next (+1) or previous (-1) box from a box.
  void FocusBox(int nFrom, int nStep);
  void OnBoxChanged(int nIndex);
  void OnStats();

  // The printed lines of the comments for a width (empty strings are empty
  // lines).
  static std::vector<std::string> CommentLines(const std::string& comments, int nWidth, BOOL bJapanese,
                                               const std::function<int(const char*, int)>& measure);

  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {}
  void OnDraw(CDC* pDC) override {}
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSetFocus(CWnd* pOld) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDestroy() override;

  CStatic m_labels[6];
  CFileInfoEdit m_boxes[kBoxes];
  CButton m_btnStats;
  // The boxes' texts as last seen: the boxes may be gone before the view.
  std::string m_texts[kBoxes];
  CFont m_printFont, m_printFontText;
  BOOL m_bFilling = FALSE;
  BOOL m_bWarnPending = TRUE;
  int m_nLastFocus = 0;
  int m_nLastPage = -1;
  BOOL m_bPrintContinue = FALSE;
  static int s_nLabelWidth;
};

// The markers view: the song's markers as a list (SMPTE time, lock,
// measure:beat:tick, name), with Insert, Delete, Change Marker Properties
// and Lock or Unlock, each one undo step; selecting rows selects the time
// between markers; the list prints on pages with the same heads, the page
// count known once the last marker is placed.
#pragma once

#include "CGdiObject.h"
#include "CMapListView.h"

class CMarkerList;
class CMarkersView;
class CPrintInfo;
struct CMarkerEntry;

// Same time base, same stored time and the same name (case counts).
BOOL MarkersEqual(const CMarkerEntry& a, const CMarkerEntry& b);

class CListBoxMv : public CMapListBox {
 public:
  CListBoxMv();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  CMarkersView* m_pView = nullptr;
};

class CMarkersView : public CMapListView {
  DECLARE_DYNCREATE(CMarkersView)
 public:
  CMarkersView();
  ~CMarkersView() override;

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;

  CMarkerList* Markers() const;
  void Refill();
  void OnInsert();
  void OnDelete();
  void OnProperties();
  void OnLock();
  // The Lock command's check: 0 every selected marker unlocked, 1 every one
  // locked, 2 mixed or nothing selected.
  int LockState() const;
  // The texts of a marker's columns.
  void FormatMarker(const CMarkerEntry& m, CString* pSmpte, CString* pMbt) const;
  // The lock picture, W x W or its own size, at a point.
  static void DrawLock(CDC* pDC, int x, int y, int cx, int cy);

  // --- printing ---
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnConfigurePrintFont();
  BOOL CreatePrintFonts(CDC* pDC);
  CString GetPrintHeader(int nPage);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;

  CListBoxMv m_list;
  // Printing: the fonts (a second one for names in the text character set
  // under the Japanese interface), their LOGFONT, made on first printing.
  CFont m_printFont, m_printFontText;
  LOGFONT m_printLogFont = {};
  int m_nPrintPoints = 10;
  BOOL m_bPrintContinue = FALSE;
  int m_nLastPage = -1;

 private:
  void InstallCommands();
  void MoveCaretToNow(LONG nNow);
};

// What one print job of a view knows: its printer, the pages to print (the
// view narrows them as it finds out), the page being printed and its
// drawing rectangle, whether printing goes on, and whether the pages are
// for the print preview. CView's print path fills it in (CView.h).
#pragma once

#include <memory>

#include "CRect.h"
#include "win32/Win32Types.h"

class QPrinter;

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT n) { m_nMinPage = n; }
  void SetMaxPage(UINT n) { m_nMaxPage = n; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nMinPage; }
  UINT GetToPage() const { return m_nMaxPage; }
  QPrinter* GetPrinter() const { return m_pPrinter.get(); }

  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  CRect m_rectDraw;
  void* m_lpUserData = nullptr;
  // Set by a view whose page could not be printed: the job ends there and
  // counts as failed (no pages), its output discarded.
  BOOL m_bFailed = FALSE;

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  std::unique_ptr<QPrinter> m_pPrinter;
  friend class CView;
};

// Print jobs go to this PDF file without the print dialog (tests, and a
// program asked to print to a file); null or empty: the dialog asks.
void AfxSetPrintToFile(const char* pszPath);

// The list box of a view of one of the song's maps (tempo changes,
// meter/key changes, markers): one owner-drawn row per entry, row numbers
// being entry indices. Enter, Insert and Delete run the view's commands when
// they can be done (posted to the window that routes them, with the view's
// child of the command's id as sender) and beep when they cannot; a double
// click runs the Enter command. Selecting rows selects the time between
// their entries.
#pragma once

#include <functional>
#include <vector>

#include "AfxCtrl.h"

class CTarvelinDoc;
class CView;

class CMapListBox : public CListBox {
 public:
  // The commands of Enter (also the double click), Insert and Delete.
  CMapListBox(UINT nEnterCmd, UINT nInsertCmd, UINT nDeleteCmd);

  // A visible bordered list with a vertical bar in the standard screen font,
  // its rows one line high. bStrings: the rows keep their texts.
  BOOL CreateList(CWnd* pParent, UINT nId, BOOL bStrings);
  // Where the commands go (the list's parent unless set) and the window the
  // command update handlers are asked on (that one unless set).
  void SetCommandTarget(CWnd* pPost, CCmdTarget* pAsk = nullptr) {
    m_pPost = pPost;
    m_pAsk = pAsk;
  }
  // Runs a command through the target when it can be done, else beeps.
  BOOL PostIfCanDo(UINT nCmd);
  std::vector<int> GetSelectedRows() const;
  // The entry tick of each row, for the selection rule below.
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  // Handles LBN_DBLCLK from the view: the Enter command when it can be done.
  void OnDoubleClick();

  // The colours of a row (highlight while selected), the rectangle filled.
  static void PrepareRow(CDC* pDC, const DRAWITEMSTRUCT* dis);
  // A row's text at the rectangle's top-left, tab stops every 32 pixels.
  static void DrawTabbedText(CDC* pDC, const RECT& r, LPCSTR text);
  // The focus rectangle of the focused row.
  static void FinishRow(CDC* pDC, const DRAWITEMSTRUCT* dis);
  // A row of a list that keeps its texts, drawn whole as above.
  void DrawStringRow(const DRAWITEMSTRUCT* dis);

  UINT m_nEnterCmd, m_nInsertCmd, m_nDeleteCmd;

 private:
  CWnd* m_pPost = nullptr;
  CCmdTarget* m_pAsk = nullptr;
};

// A selection change in a map list: the caret row's tick becomes Now unless
// the transport plays; the time range becomes the empty range at that tick
// when no row is selected, else from the first selected entry to one tick
// before the entry after the last selected one (the last entry's range ends
// at the later of its tick and the song's last event); announced with the
// view as sender.
void ApplyMapRowSelection(CTarvelinDoc* pDoc, const CListBox& list, int nCount, const std::function<LONG(int)>& tickOf,
                          CView* pSender);

// For a view that puts its tool bar on a plain song frame: the frame lays
// its bars out and the view below them (the frame alone keeps its one pane
// at its whole size).
void FitUnderFrameBars(CWnd* pView);

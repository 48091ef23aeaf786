/*
 * Shows the song's markers in an owner-drawn list and lets the user insert, delete, edit, lock and
 * print them. The list rows hold no text: drawing and printing look each marker up by its row
 * number in the song's marker list and format it through FormatMarker. Commands change the song
 * through undo objects and then refill the list, while document hints refill it or move its caret.
 * Printing runs from OnPreparePrinting through the fonts to OnPrint, which finds the last page as
 * it goes.
 */
#include "CMarkersView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "AfxAccel.h"
#include "AfxFontDialog.h"
#include "AfxFrame.h"
#include "InsertMarker.h"
#include "CAddMarker.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CDocCommandHooks.h"
#include "CFile.h"
#include "CMarkerList.h"
#include "CMarkersViewFactory.h"
#include "CMeterKeyMap.h"
#include "CModifyMarker.h"
#include "CPrintInfo.h"
#include "CProperty.h"
#include "CRemoveMarker.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "DrawSolidRect.h"
#include "MapsRes.h"
#include "PrintPreview.h"
#include "ResString.h"
#include "TarvelinRes.h"
#include "UndoRes.h"

IMPLEMENT_DYNCREATE(CMarkersView, CMapListView)

namespace {
constexpr UINT kBarButtons[] = {ID_MARKER_INSERT, ID_MARKER_DELETE, ID_MARKER_PROPERTIES, ID_SEPARATOR,
                                ID_MARKER_LOCK};

// Column positions here and in the frame size are multiples of this width, so it is kept at 1 or
// more even if the global still holds 0.
int W() { return std::max(1, g_nAveCharWidth); }
int H() { return std::max(1, g_nLineHeight); }

BOOL Japanese() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bJapanese;
}

// Where a printed page's parts go: the half-inch margin m, the print
// font's average width w and line height h, the column heads' line, the
// first row's top and how many rows fit above the bottom margin.
struct MarkerPrintLayout {
  int m, w, h, headY, firstY, rows;
  MarkerPrintLayout(int pageHeight, int dpi, int charWidth, int headerHeight, int lineHeight) {
    m = dpi / 2;
    w = std::max(1, charWidth);
    h = std::max(1, lineHeight);
    headY = m + headerHeight + headerHeight / 2;
    firstY = headY + h + h / 4;
    rows = 0;
    // With a page height of 6000, 600 dpi, and header and line heights of 100, m is 300, headY 450
    // and firstY 575; rows fit while y is at most 5600, which makes 51. The loop ends because h is
    // at least 1.
    for (int y = firstY; y + h <= pageHeight - m; y += h) rows++;
  }
  int X(double chars) const { return m + (int)(chars * w); }
};
}  // namespace

BOOL MarkersEqual(const CMarkerEntry& a, const CMarkerEntry& b) {
  // The stored times are compared as they are, without conversion, so markers at the same place in
  // different time bases count as different.
  return a.nTimeBase == b.nTimeBase && a.nTime == b.nTime && a.strName == b.strName;
}

// --- the list ---

CListBoxMv::CListBoxMv() : CMapListBox(ID_MARKER_PROPERTIES, ID_MARKER_INSERT, ID_MARKER_DELETE) {}

void CListBoxMv::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis->CtlID != IDC_MARKER_LIST) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  CMarkerList* list = m_pView ? m_pView->Markers() : nullptr;
  const int i = (int)dis->itemID;
  // Windows passes an item of -1 for an empty list box, and a row can outlive its marker until the
  // next refill. Such rows are finished without reading a marker.
  if (!list || i < 0 || i >= list->GetCount()) {
    FinishRow(dc, dis);
    return;
  }
  PrepareRow(dc, dis);
  const CMarkerEntry& m = *list->GetAt(i);
  CString smpte, mbt;
  m_pView->FormatMarker(m, &smpte, &mbt);
  const int x0 = dis->rcItem.left, y = dis->rcItem.top;
  dc->TextOut(x0 + W(), y, smpte, smpte.GetLength());
  if (m.nTimeBase != CMarkerEntry::Ticks) {
    const int rowH = dis->rcItem.bottom - dis->rcItem.top;
    // Centres the 15-pixel-high picture: a row of 19 pixels puts it 2 down, and a lower row starts
    // it at the top. The two zeros ask for its natural size.
    CMarkersView::DrawLock(dc, x0 + 14 * W(), y + std::max(0, (rowH - 15) / 2), 0, 0);
  }
  // Right-aligned so that it ends at column 29. OnDraw places its heading by the same rule, and
  // the two must change together.
  dc->TextOut(x0 + 29 * W() - dc->GetTextExtent(mbt).cx, y, mbt, mbt.GetLength());
  const int n = (int)std::min<size_t>(m.strName.size(), 255);
  if (n > 0) dc->TextOut(x0 + 30 * W(), y, m.strName.c_str(), n);
  FinishRow(dc, dis);
}

// --- the view ---

CMarkersView::CMarkersView() {
  // The list reaches the markers and their formatting through this pointer when it draws a row.
  m_list.m_pView = this;
  InstallCommands();
}
CMarkersView::~CMarkersView() = default;

CBaseAppViewFactory* CMarkersView::GetFactory() { return CMarkersViewFactory::GetInstance(); }
UINT CMarkersView::GetViewId() { return ID_VIEW_MARKERS; }

void CMarkersView::GetFrameTitle(CString& strTitle) { FormatTitle(strTitle, IDS_MARKERS_TITLE); }

CMarkerList* CMarkersView::Markers() const {
  CTarvelinDoc* doc = GetDocument();
  return doc && doc->GetSeq() ? doc->GetSeq()->GetMarkers() : nullptr;
}

void CMarkersView::FormatMarker(const CMarkerEntry& m, CString* pSmpte, CString* pMbt) const {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CMarkerList* list = Markers();
  // Without a song or its markers neither string is written, so callers get back what they passed
  // in.
  if (!seq || !list) return;
  // Both strings come from this one tick position, whichever time base the marker is stored in.
  const LONG ticks = list->GetTicks(m);
  std::string s;
  seq->GetTempoMap()->FormatSmpte(ticks, s);
  if (pSmpte) *pSmpte = s.c_str();
  s.clear();
  seq->GetMeterKeyMap()->FormatMbt(ticks, s, FALSE);
  if (pMbt) *pMbt = s.c_str();
}

void CMarkersView::DrawLock(CDC* pDC, int x, int y, int cx, int cy) {
  CBitmap lock;
  if (!lock.LoadBitmap(IDB_MARKER_LOCK)) return;
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap* old = mem.SelectObject(&lock);
  if (cx > 0 && cy > 0) pDC->StretchBlt(x, y, cx, cy, &mem, 0, 0, 16, 15, SRCCOPY);
  else pDC->BitBlt(x, y, 16, 15, &mem, 0, 0, SRCCOPY);
  // The picture must be out of the memory DC before it is deleted, since GDI does not delete a
  // bitmap that is still selected.
  mem.SelectObject(old);
}

int CMarkersView::OnCreate(LPCREATESTRUCT cs) {
  if (CMapListView::OnCreate(cs) == -1) return -1;
  return CreateBarAndList(IDR_MARKERSVIEW, IDR_MARKERSVIEW, kBarButtons, (int)std::size(kBarButtons), m_list,
                          IDC_MARKER_LIST, FALSE)
             ? 0
             : -1;
}

void CMarkersView::OnInitialUpdate() {
  CMapListView::OnInitialUpdate();
  // Room for 73 and a half characters by 12 lines: a width of 8 and a height of 16 give 588 by
  // 192.
  SizeFrame(73 * W() + W() / 2, 12 * H());
  Refill();
}

void CMarkersView::OnSize(UINT type, int cx, int cy) {
  CMapListView::OnSize(type, cx, cy);
  // The full line left free at the top holds the column heads that OnDraw paints. The last two
  // values add the opposite margins: a character on the right and half a line at the bottom.
  PlaceList(type, W() / 2, H(), W() / 2 + W(), H() / 2 + H());
}

void CMarkersView::OnDraw(CDC* pDC) {
  // The column heads over the list, each at its column plus the list's
  // left offset and border.
  if (g_fontNormal.GetSafeHandle()) pDC->SelectObject(&g_fontNormal);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  const int off = 2 + W() / 2;
  const std::string heads[4] = {AfxLoadResString(IDS_MARKER_HEAD_SMPTE), AfxLoadResString(IDS_MARKER_HEAD_LOCK),
                                AfxLoadResString(IDS_MARKER_HEAD_MBT), AfxLoadResString(IDS_MARKER_HEAD_NAME)};
  pDC->TextOut(off + W(), 0, heads[0].c_str(), (int)heads[0].size());
  pDC->TextOut(off + 14 * W(), 0, heads[1].c_str(), (int)heads[1].size());
  const int mbtW = pDC->GetTextExtent(heads[2].c_str(), (int)heads[2].size()).cx;
  pDC->TextOut(off + 29 * W() - mbtW, 0, heads[2].c_str(), (int)heads[2].size());
  pDC->TextOut(off + 30 * W(), 0, heads[3].c_str(), (int)heads[3].size());
}

// --- the list's contents ---

void CMarkersView::MoveCaretToNow(LONG nNow) {
  CMarkerList* list = Markers();
  if (!list || list->GetCount() == 0 || !m_list.m_hWnd) return;
  // A time before the first marker is brought up to row 0. The early return for an empty list
  // matters here, as clamping to an upper bound of -1 would be undefined.
  const int at = std::clamp(list->FindAtOrBefore(nNow), 0, list->GetCount() - 1);
  // Setting the caret also scrolls it into view, so leaving an unchanged row alone lets the user
  // scroll away in the meantime.
  if (m_list.GetCaretIndex() != at) m_list.SetCaretIndex(at);
}

void CMarkersView::Refill() {
  CMarkerList* list = Markers();
  CTarvelinDoc* doc = GetDocument();
  if (!list || !doc || !m_list.m_hWnd) return;
  CTrkEvtSelection* sel = doc->GetSelection();
  // Drawing is held off while the rows are rebuilt and must be switched on again below, or the
  // list would stay frozen.
  m_list.SetRedraw(FALSE);
  m_list.ResetContent();
  for (int i = 0; i < list->GetCount(); ++i) {
    // Each row is only a place to draw in; DrawItem fetches its contents by index, so there must
    // be exactly as many rows as markers.
    m_list.AddString(nullptr);
    m_list.SetItemData(i, (DWORD_PTR)i);
    // The selection lives in the document and is brought back here, because ResetContent clears
    // the one in the list box.
    if (sel && sel->IsMarkerSelected(i)) m_list.SetSel(i, TRUE);
  }
  if (list->GetCount() > 0) m_list.SetCaretIndex(std::clamp(list->FindAtOrBefore(doc->GetSeq()->GetNow()), 0,
                                                            list->GetCount() - 1));
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

void CMarkersView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  switch (lHint) {
    case HINT_TEMPO:
      // Locked markers keep their real time: their ticks, and so the order,
      // can change.
      if (CMarkerList* list = Markers()) list->Sort();
      Refill();
      break;
    case HINT_MARKERS:
    case HINT_SELECTION_RANGE:
    case HINT_TIMEBASE: Refill(); break;
    case HINT_NOW_TIME:
      // Only the caret follows the song position; the rows and the selection stay as they are.
      if (CTarvelinDoc* doc = GetDocument()) MoveCaretToNow(doc->GetSeq()->GetNow());
      break;
    default: break;
  }
}

// --- the commands ---

void CMarkersView::OnInsert() {
  if (InsertMarkerAtNow(GetDocument(), this)) Refill();
}

void CMarkersView::OnDelete() {
  CTarvelinDoc* doc = GetDocument();
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (!doc || rows.empty()) return;
  auto composite = std::make_unique<CUndoComposite>(IDS_DELETE_MARKER);
  CWaitCursor wait;
  // Going from the last row to the first keeps the remaining row numbers valid: with rows 2 and 5,
  // taking out 5 leaves 2 where it was.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (CRemoveMarker* r = CRemoveMarker::Create(doc->GetSeq(), *it, this)) composite->Add(r);
  // The history takes ownership only if Add succeeds; otherwise the unique_ptr still deletes the
  // composite. One without parts is never added, so no empty undo step appears.
  if (composite->m_parts.GetSize() > 0 && doc->GetUndoHistory().Add(composite.get())) composite.release();
  Refill();
}

void CMarkersView::OnProperties() {
  CTarvelinDoc* doc = GetDocument();
  CMarkerList* list = Markers();
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (!doc || !list || rows.size() != 1 || rows[0] >= list->GetCount()) return;
  // The dialog works on a copy, so cancelling it leaves the song's marker untouched.
  CMarkerEntry m = *list->GetAt(rows[0]);
  const auto& edit = CDocCommandHooks::Get().editMarker;
  if (!edit || !edit(m, doc->GetSeq())) return;
  if (CModifyMarker::DoUndoable(doc->GetSeq(), rows[0], m, this)) Refill();
}

// Returns 1 when all selected markers are locked, 0 when all are unlocked and 2 for a mixture or
// no selection. The lock button takes the value as its check state, where 2 is the indeterminate
// look.
int CMarkersView::LockState() const {
  CMarkerList* list = Markers();
  if (!list || !m_list.m_hWnd) return 2;
  int locked = 0, unlocked = 0;
  for (int i : m_list.GetSelectedRows())
    if (i < list->GetCount()) (list->GetAt(i)->nTimeBase != CMarkerEntry::Ticks ? locked : unlocked)++;
  if (locked && !unlocked) return 1;
  if (unlocked && !locked) return 0;
  return 2;
}

void CMarkersView::OnLock() {
  CTarvelinDoc* doc = GetDocument();
  CMarkerList* list = Markers();
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (!doc || !list || rows.empty()) return;
  // Only a selection that is wholly unlocked gets locked; a mixed one is unlocked, as is one that
  // is wholly locked.
  const BOOL lock = LockState() == 0;
  auto composite = std::make_unique<CUndoComposite>(IDS_CHANGE_MARKER);
  // Row numbers are read from a copy: each change may re-sort the list.
  CMarkerList* copy = list->Clone(doc->GetSeq());
  if (!copy) return;
  for (int row : rows) {
    if (row >= copy->GetCount()) continue;
    const CMarkerEntry wanted = *copy->GetAt(row);
    // The marker is usually still at its old row. If an earlier change has moved it, it is looked
    // up by its contents as the copy recorded them.
    int at = row < list->GetCount() && MarkersEqual(*list->GetAt(row), wanted) ? row : list->Find(wanted);
    if (at < 0) continue;
    CMarkerEntry m = *list->GetAt(at);
    // In a mixed selection, markers that already have the wanted state get no undo part.
    if ((m.nTimeBase != CMarkerEntry::Ticks) == (lock != FALSE)) continue;
    // The ticks must be read before the time base changes, because the stored time is counted in
    // the old base. SetTime then stores the same position in the new one.
    const LONG ticks = list->GetTicks(m);
    m.nTimeBase = lock ? CMarkerEntry::Frames : CMarkerEntry::Ticks;
    list->SetTime(m, ticks);
    if (CModifyMarker* c = CModifyMarker::Create(doc->GetSeq(), at, m, this)) composite->Add(c);
  }
  CMarkerList::Destroy(copy);
  if (composite->m_parts.GetSize() > 0 && doc->GetUndoHistory().Add(composite.get())) composite.release();
  Invalidate();
  Refill();
}

void CMarkersView::InstallCommands() {
  // The commands are installed in the constructor, before the list window exists, so a missing
  // window counts as no selection.
  auto selected = [this] { return m_list.m_hWnd ? m_list.GetSelCount() : 0; };
  OnCommandId(ID_MARKER_INSERT, [this] { OnInsert(); });
  OnUpdateCommandUI(ID_MARKER_INSERT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_MARKER_DELETE, [this] { OnDelete(); });
  OnUpdateCommandUI(ID_MARKER_DELETE, [selected](CCmdUI* ui) { ui->Enable(selected() >= 1); });
  OnCommandId(ID_MARKER_PROPERTIES, [this] { OnProperties(); });
  OnUpdateCommandUI(ID_MARKER_PROPERTIES, [selected](CCmdUI* ui) { ui->Enable(selected() == 1); });
  OnCommandId(ID_MARKER_LOCK, [this] { OnLock(); });
  OnUpdateCommandUI(ID_MARKER_LOCK, [this, selected](CCmdUI* ui) {
    ui->Enable(selected() >= 1);
    ui->SetCheck(LockState());
  });
  OnCommandId(ID_MARKER_PRINT_FONT, [this] { OnConfigurePrintFont(); });
  OnUpdateCommandUI(ID_MARKER_PRINT_FONT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnUpdateCommandUI(ID_FILE_PRINT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { RunPrintPreview(this); });
  OnUpdateCommandUI(ID_FILE_PRINT_PREVIEW, [this](CCmdUI* ui) {
    CMarkerList* list = Markers();
    CAppShell* app = CAppShell::Get();
    // Preview is off while the song plays and when there are no markers to show; plain printing
    // has no such condition.
    ui->Enable(!(app && app->m_bPlaying) && list && list->GetCount() > 0);
  });
  OnControlNotify(IDC_MARKER_LIST, LBN_SELCHANGE, [this] {
    CMarkerList* list = Markers();
    if (!list) return;
    // The callback gives the tick position of a row, so that the shared selection code needs no
    // knowledge of markers.
    ApplyMapRowSelection(GetDocument(), m_list, list->GetCount(),
                         [list](int i) { return list->GetTicks(*list->GetAt(i)); }, this);
  });
  OnControlNotify(IDC_MARKER_LIST, LBN_DBLCLK, [this] { m_list.OnDoubleClick(); });
}

// --- printing ---

BOOL CMarkersView::OnPreparePrinting(CPrintInfo* pInfo) {
  m_nLastPage = -1;
  // The number of pages depends on the printer's font and is not known yet, so this is only an
  // upper limit that OnPrint lowers on the last page. Until then m_nLastPage stays at -1.
  pInfo->SetMaxPage(0xFFFF);
  return DoPreparePrinting(pInfo);
}

BOOL CMarkersView::CreatePrintFonts(CDC* pDC) {
  m_printFont.DeleteObject();
  m_printFontText.DeleteObject();
  LOGFONT lf = m_printLogFont;
  // Converts points to device pixels: 10 points at 600 dpi give 83, and at the 96 used without a
  // DC they give 13. The negative sign asks for character height rather than cell height.
  lf.lfHeight = -MulDiv(m_nPrintPoints, pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96, 72);
  if (!m_printFont.CreateFontIndirect(&lf)) return FALSE;
  // A Shift-JIS print font gets a companion in the text character set for the marker names.
  // Otherwise m_printFontText stays without a handle, which OnPrint takes as the sign to use one
  // font throughout.
  if (lf.lfCharSet == SHIFTJIS_CHARSET) {
    lf.lfCharSet = GetTextCharSet();
    if (!m_printFontText.CreateFontIndirect(&lf)) return FALSE;
  }
  return TRUE;
}

void CMarkersView::OnBeginPrinting(CDC* pDC, CPrintInfo*) {
  // The defaults are filled in only while no face is set, so a font picked in the dialog survives
  // from one print job to the next.
  if (!m_printLogFont.lfFaceName[0]) {
    m_printLogFont = LOGFONT{};
    m_printLogFont.lfWeight = FW_NORMAL;
    m_printLogFont.lfCharSet = Japanese() ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    m_printLogFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(m_printLogFont.lfFaceName, LF_FACESIZE, "%s", GetCachedResString(nullptr, IDS_MARKER_PRINT_FACE));
  }
  m_bPrintContinue = CreatePrintFonts(pDC);
}

void CMarkersView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  if (!pInfo) return;
  // Until the last page is known, printing goes on if the fonts could be made; after that, only up
  // to that page.
  pInfo->m_bContinuePrinting = m_nLastPage >= 0 ? (int)pInfo->m_nCurPage <= m_nLastPage : m_bPrintContinue;
}

CString CMarkersView::GetPrintHeader(int nPage) {
  CString header;
  CTarvelinDoc* doc = GetDocument();
  header.Format(GetCachedResString(nullptr, IDS_MARKER_PAGE_HEADER), doc ? doc->GetTitleString().GetString() : "",
                nPage);
  return header;
}

void CMarkersView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  CMarkerList* list = Markers();
  const int page = (int)pInfo->m_nCurPage;
  CFont* old = pDC->SelectObject(&m_printFont);
  TEXTMETRIC tm = {};
  pDC->GetTextMetrics(&tm);
  const int pageW = pDC->GetDeviceCaps(HORZRES), pageH = pDC->GetDeviceCaps(VERTRES);
  const CString header = GetPrintHeader(page);
  const CSize ext = pDC->GetTextExtent(header);
  // The layout is worked out afresh for each page from the same device and fonts, which keeps the
  // row count equal and the row numbers continuous between pages.
  const MarkerPrintLayout lay(pageH, pDC->GetDeviceCaps(LOGPIXELSY), tm.tmAveCharWidth, ext.cy,
                              tm.tmHeight + tm.tmExternalLeading);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->TextOut((pageW - ext.cx) / 2, lay.m, header, header.GetLength());
  const std::string heads[4] = {AfxLoadResString(IDS_MARKER_HEAD_SMPTE), AfxLoadResString(IDS_MARKER_HEAD_LOCK),
                                AfxLoadResString(IDS_MARKER_PRINT_MBT), AfxLoadResString(IDS_MARKER_HEAD_NAME)};
  const double headAt[4] = {0, 14.5, 19, 33.5}, ruleAt[3] = {13.5, 18, 32.5};
  for (int i = 0; i < 4; ++i) pDC->TextOut(lay.X(headAt[i]), lay.headY, heads[i].c_str(), (int)heads[i].size());
  for (double r : ruleAt) DrawSolidRect(pDC, lay.X(r), lay.headY, lay.X(r) + 1, pageH - lay.m);
  DrawSolidRect(pDC, lay.m, lay.headY + lay.h, pageW - lay.m, lay.headY + lay.h + 1);
  const int count = list ? list->GetCount() : 0;
  if (lay.rows <= 0) {
    // Not one row fits under this font: this page ends the job.
    m_nLastPage = page;
    pInfo->SetMaxPage((UINT)page);
    pDC->SelectObject(old);
    return;
  }
  // With 51 rows per page and 60 markers, page 2 starts at row 51 and ends before 60, which makes
  // it the last. Without a list the count is 0, so the loop never touches the null pointer.
  const int first = (page - 1) * lay.rows, end = std::min(count, first + lay.rows);
  int y = lay.firstY;
  for (int i = first; i < end; ++i, y += lay.h) {
    const CMarkerEntry& m = *list->GetAt(i);
    CString smpte, mbt;
    FormatMarker(m, &smpte, &mbt);
    pDC->TextOut(lay.m, y, smpte, smpte.GetLength());
    // The lock is scaled to a square one character wide, as its natural 16 by 15 pixels would be
    // tiny at printer resolution.
    if (m.nTimeBase != CMarkerEntry::Ticks) DrawLock(pDC, lay.X(15), y, lay.w, lay.w);
    pDC->TextOut(lay.X(31.5) - pDC->GetTextExtent(mbt).cx, y, mbt, mbt.GetLength());
    const BOOL text = m_printFontText.GetSafeHandle() != nullptr;
    if (text) pDC->SelectObject(&m_printFontText);
    pDC->TextOut(lay.X(33.5), y, m.strName.c_str(), (int)std::min<size_t>(m.strName.size(), 255));
    // The next row's times are measured and drawn with the print font, so it has to be back in
    // place.
    if (text) pDC->SelectObject(&m_printFont);
  }
  // An empty song also ends here, after one page with just the header and column heads.
  if (end >= count) {
    m_nLastPage = page;
    pInfo->SetMaxPage((UINT)page);
  }
  // The DC must let go of the print font before OnEndPrinting deletes it.
  pDC->SelectObject(old);
}

void CMarkersView::OnEndPrinting(CDC*, CPrintInfo*) {
  m_printFont.DeleteObject();
  m_printFontText.DeleteObject();
}

void CMarkersView::OnConfigurePrintFont() {
  // Borrows the start of printing to fill in the default font, so the dialog opens with a face
  // already set.
  if (!m_printLogFont.lfFaceName[0]) OnBeginPrinting(nullptr, nullptr);
  LOGFONT lf = m_printLogFont;
  lf.lfHeight = -MulDiv(m_nPrintPoints, 96, 72);
  CHOOSEFONT cf;
  cf.lpLogFont = &lf;
  // The dialog counts in tenths of a point. On the way back the division drops fractions, so 105
  // becomes 10 points, and the result is at least 1.
  cf.iPointSize = m_nPrintPoints * 10;
  cf.Flags = 251971;
  cf.hwndOwner = m_hWnd;
  if (!ChooseFont(&cf)) return;
  const int oldPoints = m_nPrintPoints;
  const LOGFONT oldFont = m_printLogFont;
  m_printLogFont = lf;
  m_nPrintPoints = std::max(1, cf.iPointSize / 10);
  if (Japanese() && lf.lfCharSet != GetTextCharSet()) SetTextCharSet(lf.lfCharSet);
  // A trial run: if the chosen font cannot be created, the previous font and size are put back.
  if (!CreatePrintFonts(nullptr)) {
    m_bPrintContinue = FALSE;
    m_nPrintPoints = oldPoints;
    m_printLogFont = oldFont;
  }
  // The trial fonts were sized for 96 dpi; OnBeginPrinting makes new ones for the printer.
  m_printFont.DeleteObject();
  m_printFontText.DeleteObject();
}

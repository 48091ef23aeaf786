/*
 * Shows the song's tracks as a grid, one row a track and one column a property, working from a
 * column table, a scroll position and a focus cell. OnDraw passes each visible row to DrawRow,
 * which copies a cached picture while MakeRowKey still gives the key it was drawn for, and
 * otherwise has DrawRowCells and DrawCell draw it. Scrolling, focus moves and document hints
 * change the state and then invalidate what they touched. m_nPictureBuilds ties the row frames,
 * and through them the cached rows, to the latest cell pictures.
 */
#include "CTrackView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AfxCtrl.h"
#include "AfxRes.h"
#include "AudGainLaws.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CAudEvent.h"
#include "CBaseApp.h"
#include "CClipsView.h"
#include "CCmdTrackShift.h"
#include "CDC.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CPropTime.h"
#include "CRegKey.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackPropsHeaderView.h"
#include "CTrackViewFrame.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "ScreenColors.h"
#include "SeqPorts.h"
#include "SongCmdRes.h"
#include "TrackViewRes.h"
#include "TransparentMark.h"
#include "VnxDraw.h"

IMPLEMENT_DYNCREATE(CTrackView, CView)

namespace {
constexpr char kTrackViewKey[] = "Track View";
// The value holds the raw column table, so its size follows TRACKCOLUMN; LoadColumnLayout turns a
// value of another size away.
constexpr char kColumnLayoutValue[] = "Column Layout 7.00.01";

// Widths are in characters. One more character is added to each column when the starts are worked
// out.
struct DefaultColumn {
  int nId, nTitle, nWidth, nJapaneseWidth;
};
// In the default order; the Japanese order puts port to volume before the
// offsets.
constexpr DefaultColumn kDefaults[TRACK_COLUMN_COUNT] = {
    {TRKCOL_NUMBER, IDS_TRKCOL_NUMBER, 3, 3},     {TRKCOL_NAME, IDS_TRKCOL_NAME, 12, 8},
    {TRKCOL_MUTE, IDS_TRKCOL_BUTTON, 2, 2},       {TRKCOL_SOLO, IDS_TRKCOL_BUTTON, 2, 2},
    {TRKCOL_ARM, IDS_TRKCOL_BUTTON, 2, 2},        {TRKCOL_SOURCE, IDS_TRKCOL_SOURCE, 7, 7},
    {TRKCOL_KEYPLUS, IDS_TRKCOL_KEYPLUS, 4, 3},   {TRKCOL_VELPLUS, IDS_TRKCOL_VELPLUS, 4, 3},
    {TRKCOL_TIMEPLUS, IDS_TRKCOL_TIMEPLUS, 10, 3}, {TRKCOL_PORT, IDS_TRKCOL_PORT, 6, 5},
    {TRKCOL_CHANNEL, IDS_TRKCOL_CHANNEL, 4, 4},   {TRKCOL_BANK, IDS_TRKCOL_BANK, 5, 5},
    {TRKCOL_PATCH, IDS_TRKCOL_PATCH, 12, 8},      {TRKCOL_VOLUME, IDS_TRKCOL_VOLUME, 4, 3},
    {TRKCOL_PAN, IDS_TRKCOL_PAN, 4, 3},           {TRKCOL_SIZE, IDS_TRKCOL_SIZE, 6, 4},
};
// These are column ids, looked up with DefaultOf, not positions in kDefaults. Each id from 0 to 15
// occurs once, as IsValidColumnTable demands of a table.
constexpr int kJapaneseOrder[TRACK_COLUMN_COUNT] = {0, 1, 2, 14, 15, 3, 7, 8, 9, 10, 11, 4, 5, 6, 12, 13};

// An unknown id gets the number column's entry, so the caller has a title and widths in any case.
const DefaultColumn& DefaultOf(int nId) {
  for (const DefaultColumn& d : kDefaults)
    if (d.nId == nId) return d;
  return kDefaults[0];
}

// Without an application object the answer is FALSE, and the ordinary column order applies.
BOOL IsJapaneseUi() {
  CBaseApp* app = CBaseApp::Get();
  return app && app->IsJapanese();
}

// The colour 25 % of the way from the window colour to the highlight (to
// yellow when the highlight is white).
COLORREF CurrentRowColor() {
  COLORREF w = GetSysColor(COLOR_WINDOW), h = GetSysColor(COLOR_HIGHLIGHT);
  if (h == RGB(255, 255, 255)) h = RGB(255, 255, 0);
  // Whole-number steps for each channel: from 255 towards 0 it gives 255 - 63 = 192, and equal
  // channels stay as they are.
  auto mix = [](int a, int b) { return a + (b - a) * 25 / 100; };
  return RGB(mix(GetRValue(w), GetRValue(h)), mix(GetGValue(w), GetGValue(h)), mix(GetBValue(w), GetBValue(h)));
}

// Highlight at the top left with shadow at the bottom right looks raised; swapping the two looks
// sunken.
void FrameCell(CDC* pDC, const CRect& r, BOOL bSunken) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  pDC->Draw3dRect(&r, bSunken ? sh : hi, bSunken ? hi : sh);
}

// A gradient picture with a 3-D frame (none for the row pictures).
void RenderPicture(COffscreenDC& dc, CDC* pTarget, CSize size, COLORREF c0, COLORREF c1, int nFrame) {
  // A bitmap needs at least one pixel each way. nFrame is 0 for no frame, 1 for raised and 2 for
  // sunken.
  if (size.cx < 1) size.cx = 1;
  if (size.cy < 1) size.cy = 1;
  dc.Begin(pTarget, size.cx, size.cy);
  CRect r(0, 0, size.cx, size.cy);
  GradientFillVert(&dc, &r, c0, c1, c1);
  if (nFrame) FrameCell(&dc, r, nFrame == 2);
}
}  // namespace

// Zero and negative gains have no logarithm and show as -inf dB. A gain of 0.5 gives 20 *
// log10(0.5), shown as -6.0 dB.
CString GainToDbText(double gain) {
  CString s;
  if (gain <= 0.0) s = "-inf dB";
  else s.Format("%.1f dB", 20.0 * std::log10(gain));
  return s;
}

// --- construction ---

CTrackView::CTrackView() {
  // Defaults go in first, because LoadColumnLayout changes the table only when the stored one is
  // complete and valid.
  GetDefaultColumns(m_columns, IsJapaneseUi());
  LoadColumnLayout();
  RecalcColumnPositions();
  CreateViewFont();
  m_bmpDestMidi.LoadBitmap((UINT)IDB_DESTMIDI);
  m_bmpDestAudio.LoadBitmap((UINT)IDB_DESTAUDIO);
  m_markMidi = TransparentMark(m_bmpDestMidi);
  m_markAudio = TransparentMark(m_bmpDestAudio);
  InstallCommands();
}

// The header pane edits m_columns in place, so saving here also keeps what was dragged there. The
// font is deleted only if this view made it; otherwise the shared g_fontNormal was in use.
CTrackView::~CTrackView() {
  SaveColumnLayout();
  if (m_bOwnFont) m_font.DeleteObject();
}

CTarvelinDoc* CTrackView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

// Fills the whole table: ids, titles and widths in the chosen order, then the starts. Widths 3, 12
// and 2 give starts 0, 4 and 17, since each column takes one character more than its width.
void CTrackView::GetDefaultColumns(TRACKCOLUMN* pColumns, BOOL bJapanese) {
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
    const DefaultColumn& d = bJapanese ? DefaultOf(kJapaneseOrder[i]) : kDefaults[i];
    pColumns[i] = TRACKCOLUMN{d.nId, d.nTitle, bJapanese ? d.nJapaneseWidth : d.nWidth, 0};
  }
  int start = 0;
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
    pColumns[i].nStart = start;
    start += pColumns[i].nWidth + 1;
  }
}

// Accepts a table only if it is a reordering of all columns: TRACK_COLUMN_COUNT ids, in range and
// without a repeat, leave none out. The number column must come first because other methods take
// m_columns[0] for it.
BOOL CTrackView::IsValidColumnTable(const TRACKCOLUMN* pColumns) {
  if (pColumns[0].nId != TRKCOL_NUMBER) return FALSE;
  BOOL seen[TRACK_COLUMN_COUNT] = {};
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
    int id = pColumns[i].nId;
    if (id < 0 || id >= TRACK_COLUMN_COUNT || seen[id]) return FALSE;
    seen[id] = TRUE;
    if (pColumns[i].nWidth < 1 || pColumns[i].nWidth > 255) return FALSE;
  }
  return TRUE;
}

// Reads into a local table, so a missing, wrongly sized or invalid value leaves the current layout
// untouched.
BOOL CTrackView::LoadColumnLayout() {
  CRegKey key(kTrackViewKey, FALSE, REGHIVE_CURRENT_USER);
  if (!key.IsOpen()) return FALSE;
  TRACKCOLUMN stored[TRACK_COLUMN_COUNT];
  // A value of another size leaves the buffer alone and reports its size.
  if (key.GetBinary(kColumnLayoutValue, stored, sizeof stored) != sizeof stored) return FALSE;
  if (!IsValidColumnTable(stored)) return FALSE;
  std::memcpy(m_columns, stored, sizeof stored);
  // The titles are the program's own, whatever the value says.
  for (TRACKCOLUMN& c : m_columns) c.nTitle = DefaultOf(c.nId).nTitle;
  // The stored starts were not checked, so they are worked out again from the widths.
  RecalcColumnPositions();
  return TRUE;
}

void CTrackView::SaveColumnLayout() {
  CRegKey key(kTrackViewKey, TRUE, REGHIVE_CURRENT_USER);
  if (key.IsOpen()) key.SetBinary(kColumnLayoutValue, m_columns, sizeof m_columns);
}

void CTrackView::RecalcColumnPositions() {
  int start = 0;
  for (TRACKCOLUMN& c : m_columns) {
    c.nStart = start;
    start += c.nWidth + 1;
  }
}

// A missing id also gives 0, the number column's index; where that matters, ask HasColumn first,
// as GetCellRect does.
int CTrackView::FindColumn(int nId) const {
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i)
    if (m_columns[i].nId == nId) return i;
  return 0;
}

BOOL CTrackView::HasColumn(int nId) const {
  for (const TRACKCOLUMN& c : m_columns)
    if (c.nId == nId) return TRUE;
  return FALSE;
}

// Makes a font of the view's own when the settings name a face; without one, or when the font
// cannot be made, g_fontNormal is used. The line height is measured from whichever applies and is
// at least 8.
void CTrackView::CreateViewFont() {
  CBaseApp* app = CBaseApp::Get();
  CString face = app ? app->GetIniString("FontName", "", kTrackViewKey) : CString();
  if (!face.IsEmpty()) {
    LOGFONT lf{};
    lf.lfHeight = app ? (int)app->GetIniInt("FontHeight", 8, kTrackViewKey) : 8;
    // One byte is held back and lf starts zeroed, so a name that is too long is cut and still ends
    // in a zero.
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    m_bOwnFont = m_font.CreateFontIndirect(&lf);
  }
  CClientDC dc(nullptr);
  CFont* old = dc.SelectObject(m_bOwnFont ? &m_font : &g_fontNormal);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  m_nFontLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading));
  dc.SelectObject(old);
}

// --- geometry ---

int CTrackView::GetCharWidth() { return std::max(1, g_nAveCharWidth); }
// The lower limits here and in GetCharWidth keep sizes and divisors above zero even while the
// global metrics are still 0.
int CTrackView::GetLineHeight() { return std::max(8, g_nLineHeight); }

CTrackViewFrame* CTrackView::GetTrackFrame() const { return dynamic_cast<CTrackViewFrame*>(m_pFrame); }

// Two lines a track unless a track view frame says otherwise.
int CTrackView::GetTrackLines() const {
  CTrackViewFrame* f = GetTrackFrame();
  return f ? f->m_nTrackLines : 2;
}

// Counts whole rows: 100 pixels at 34 a row give 2. A row cut off at the bottom is left out, which
// callers have to allow for.
int CTrackView::GetVisibleRows() const {
  int r = GetRowHeight();
  return r > 0 ? m_rcClient.Height() / r : 0;
}

// The cell in pane pixels with scrolling taken into account, or an empty rectangle for a column
// the table lacks. With 8-pixel characters, rows of 34 and nothing scrolled, track 2 in a column
// at start 4 with width 12 runs from 32, 68 to 136, 103. The bottom takes in the first pixel line
// of the next row.
CRect CTrackView::GetCellRect(int nId, int nTrack) const {
  if (!HasColumn(nId)) return CRect(0, 0, 0, 0);
  const TRACKCOLUMN& c = m_columns[FindColumn(nId)];
  const int W = GetCharWidth(), R = GetRowHeight();
  int left = (c.nStart - m_columns[m_nFirstColumn].nStart) * W;
  int top = R * (nTrack - m_nTopTrack);
  return CRect(left, top, left + (c.nWidth + 1) * W, top + R + 1);
}

void CTrackView::InvalidateTrackRow(CWnd* pPane, int nTrack, BOOL bOneColumn, int nId) {
  if (!pPane || !pPane->m_hWnd) return;
  // The row after the last whole one may be partly visible, so it still counts as shown.
  if (nTrack < m_nTopTrack || nTrack > m_nTopTrack + GetVisibleRows()) return;
  CRect r;
  if (bOneColumn) {
    r = GetCellRect(nId, nTrack);
    if (r.IsRectEmpty()) return;
    // One pixel less on each side leaves the cell's 3-D frame out of the repaint.
    r.DeflateRect(1, 1);
  } else {
    CRect client;
    pPane->GetClientRect(&client);
    int top = GetRowHeight() * (nTrack - m_nTopTrack);
    r = CRect(0, top, client.right, top + GetRowHeight());
  }
  pPane->InvalidateRect(&r, TRUE);
}

// Works on the current track's row. Nothing is erased beforehand, since the row's own drawing
// covers the cell.
void CTrackView::InvalidateCell(int nId) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_hWnd || !HasColumn(nId)) return;
  CRect r = GetCellRect(nId, doc->GetCurrentTrack());
  InvalidateRect(&r, FALSE);
}

void CTrackView::InvalidateNumberColumn() {
  if (!m_hWnd) return;
  CRect r(0, 0, (m_columns[0].nWidth + 1) * GetCharWidth(), m_rcClient.bottom);
  InvalidateRect(&r, FALSE);
}

void CTrackView::RefreshAll() {
  if (m_hWnd) Invalidate(TRUE);
  if (m_pClipsView) m_pClipsView->InvalidateSelection();
}

// --- focus and selection ---

void CTrackView::DrawFocusFrame(CDC* pDC, int nTrack) {
  // DrawFocusRect inverts, so drawing the frame again at the same cell removes it. That is why
  // HideFocusFrame calls this while m_bFocusShown is still TRUE and clears the flag afterwards.
  if (!m_bFocusShown || !pDC) return;
  const TRACKCOLUMN& c = m_columns[m_nFocusColumn];
  CRect cell = GetCellRect(c.nId, nTrack);
  CRect r(cell.left, cell.top, cell.left + (c.nWidth + 1) * GetCharWidth() - 1, cell.top + GetRowHeight() - 1);
  COLORREF oldText = pDC->SetTextColor(RGB(255, 255, 0)), oldBk = pDC->SetBkColor(RGB(255, 255, 255));
  pDC->DrawFocusRect(&r);
  // Rows taller than one line of text get a second frame inside the first.
  if (GetTrackLines() > 1 || GetRowHeight() > GetLineHeight()) {
    r.DeflateRect(1, 1);
    pDC->DrawFocusRect(&r);
  }
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
}

void CTrackView::ShowFocusFrame() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_hWnd) return;
  // Pending repaints must be done before the flag is set: OnDraw draws the frame too once it is
  // set, and a second inversion here would erase it. For the same reason a frame already shown has
  // to be hidden first, as MoveFocus does.
  UpdateWindow();
  m_bFocusShown = TRUE;
  CClientDC dc(this);
  DrawFocusFrame(&dc, doc->GetCurrentTrack());
}

void CTrackView::HideFocusFrame() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_hWnd) return;
  if (m_bFocusShown) {
    CClientDC dc(this);
    DrawFocusFrame(&dc, doc->GetCurrentTrack());
  }
  m_bFocusShown = FALSE;
}

void CTrackView::MoveFocus(int x, int nRow) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  // Hiding comes before any change, because the frame is removed at the current track and focus
  // column, which must still be the ones it was drawn at.
  HideFocusFrame();
  int track = std::clamp(m_nTopTrack + nRow, 0, TRACK_ROW_COUNT - 1);
  if (x != kKeepFocusColumn) {
    // x counts characters from the pane's left edge, as the table does, not pixels. Beyond the
    // last column the last one is taken.
    int first = m_columns[m_nFirstColumn].nStart, column = TRACK_COLUMN_COUNT - 1;
    for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i)
      if (m_columns[i].nStart - first + m_columns[i].nWidth + 1 > x) {
        column = i;
        break;
      }
    if (column != m_nFocusColumn) {
      // The old focus cell loses its frame with the repaint below.
      m_nFocusColumn = column;
    }
  }
  int old = doc->GetCurrentTrack();
  if (track != old) {
    doc->SetCurrentTrack(track);
    // The old track is in the low word and the new one in the high word, which is how OnUpdate
    // takes hint 21 apart. As the sender, this view skips the hint there, so it repaints both rows
    // itself.
    doc->NotifyViews(this, 21, (LPARAM)(DWORD)MAKELONG(old, track));
    InvalidateTrackRow(this, old, FALSE, 0);
    InvalidateTrackRow(this, track, FALSE, 0);
  }
  ShowFocusFrame();
}

// A row without a track cannot be selected; the call then does nothing.
void CTrackView::SelectTrack(int nTrack, BOOL bSelect) {
  CTarvelinDoc* doc = GetDocument();
  if (doc && doc->GetSeq()->GetTrack(nTrack)) doc->GetSelection()->SelectTrack(nTrack, bSelect);
}

BOOL CTrackView::IsTrackSelected(int nTrack) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !doc->GetSeq()->GetTrack(nTrack)) return FALSE;
  return doc->GetSelection()->IsTrackSelected(nTrack, FALSE);
}

void CTrackView::SweepSelect(int nRow, BOOL bFirst) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  int track = m_nTopTrack + nRow;
  // The first row sets the direction of the whole sweep: starting on a selected track unselects,
  // starting on an unselected one or on an empty row selects.
  if (bFirst) m_bSweeping = !IsTrackSelected(track);
  m_nSweepAnchor = track;
  // Tracks already in the wanted state are passed over, so crossing a row twice records no second
  // macro line and sends no second notification.
  if (!doc->GetSeq()->GetTrack(track) || IsTrackSelected(track) == m_bSweeping) return;
  MacroRecordf("(TrackSelect %d %d)", m_bSweeping ? 1 : 0, track);
  SelectTrack(track, m_bSweeping);
  doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  if (m_nFirstColumn == 0 && m_hWnd) {
    CRect r = GetCellRect(TRKCOL_NUMBER, track);
    InvalidateRect(&r, FALSE);
    UpdateWindow();
  }
}

// --- texts ---

void CTrackView::FormatPortText(int nPort, int nChannel, CString& strText) {
  // Ports show from 1, so port 0 with the name X reads 1-X. An instrument other than the default
  // one lends its name in place of the port's; channel -1 skips that lookup.
  strText.Format("%d-", nPort + 1);
  CInstrument* inst = nChannel != -1 ? SeqGetInstrument(nPort, nChannel) : nullptr;
  if (inst && inst != SeqGetDefaultInstrument()) strText += inst->GetName();
  else strText += SeqGetOutputPortName(nPort).c_str();
}

// Returns 0 for an audio input, 1 for a MIDI channel mask, 2 for the current row without a source
// of its own and 3 for other rows without one. pValue gets the input number or the mask, and 0 in
// the last two cases.
int CTrackView::GetTrackSource(int nTrack, DWORD* pValue) {
  CTarvelinDoc* doc = GetDocument();
  CTrack* t = doc ? doc->GetSeq()->GetTrack(nTrack) : nullptr;
  *pValue = 0;
  if (t && t->m_nRecInput != -1) {
    *pValue = (DWORD)t->m_nRecInput;
    return 0;
  }
  if (t && t->m_nRecInputMask != 0) {
    *pValue = t->m_nRecInputMask;
    return 1;
  }
  if (doc && nTrack == doc->GetCurrentTrack()) return 2;
  return 3;
}

// Looks through the whole song: one armed track anywhere blanks the implied source of the current
// row, in GetCellText and DrawCell alike.
BOOL CTrackView::AnyTrackArmed() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return FALSE;
  CSeq* seq = doc->GetSeq();
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i)
    if (seq->m_Tracks.GetValueAt(i)->m_bArmed) return TRUE;
  return FALSE;
}

// Number and source are answered before the track is needed, so rows without a track can show
// them; the other columns give an empty text there. MakeRowKey puts the same texts into its key,
// so a changed text also renews the row's picture.
CString CTrackView::GetCellText(int nId, int nTrack) {
  CString s;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CTrack* t = seq ? seq->GetTrack(nTrack) : nullptr;
  if (nId == TRKCOL_NUMBER) {
    s.Format("%d", nTrack + 1);
    return s;
  }
  if (nId == TRKCOL_SOURCE) {
    DWORD value = 0;
    switch (GetTrackSource(nTrack, &value)) {
      case 0: s = CAudChannels::GetInputDescription((int)value); break;
      case 1:
        // The top bit stands for all channels. Otherwise the low 16 bits name channels counted
        // from 1: mask 5 builds "MIDI Chn. 1, 3," and the Left call cuts the last comma.
        if (value & 0x80000000u) {
          s = "MIDI Omni ";
        } else {
          s = "MIDI Chn.";
          for (int bit = 0; bit < 16; ++bit)
            if (value & (1u << bit)) {
              CString n;
              n.Format(" %d,", bit + 1);
              s += n;
            }
          s = s.Left(s.GetLength() - 1);
        }
        break;
      case 2:
        if (!AnyTrackArmed()) s = "MIDI Omni";
        break;
      default: break;
    }
    return s;
  }
  if (!t) return s;
  auto na = [] { return CString(AfxLoadResString(IDS_NOT_APPLICABLE).c_str()); };
  switch (nId) {
    case TRKCOL_NAME: s = t->m_strName.c_str(); break;
    // An archived track shows A whether or not it is muted as well.
    case TRKCOL_MUTE: s = t->m_bArchive ? "A" : "M"; break;
    case TRKCOL_SOLO: s = "S"; break;
    case TRKCOL_ARM: s = "R"; break;
    case TRKCOL_KEYPLUS:
      if (t->IsAudioTrack()) s = na();
      else s.Format("%d", t->m_nKeyPlus);
      break;
    case TRKCOL_VELPLUS: s.Format("%d", t->m_nVelPlus); break;
    case TRKCOL_TIMEPLUS:
      if (t->IsAudioTrack()) s = na();
      else CPropTimeOfs(t->m_nTimePlus).ToString(s, seq);
      break;
    case TRKCOL_PORT:
      if (t->IsAudioTrack()) s = SeqGetOutputPortName(t->m_nPort).c_str();
      else FormatPortText(t->m_nPort, t->m_nChannel, s);
      break;
    case TRKCOL_CHANNEL:
      if (t->m_nChannel == -1) s = "--";
      else s.Format("%d", t->m_nChannel + 1);
      break;
    case TRKCOL_BANK:
      // A negative bank shows as dashes. Otherwise the name list is added when it has a name: bank
      // 5 reads 5 alone, or 5-X with a list called X.
      if (t->m_nBank < 0) {
        s = "---";
      } else {
        s.Format("%d", t->m_nBank);
        CInstrument* inst = SeqGetInstrument(t->m_nPort, t->m_nChannel);
        CNameList* names = inst ? inst->GetPatchNames(t->m_nBank) : nullptr;
        if (names && *names->GetListName()) {
          s += "-";
          s += names->GetListName();
        }
      }
      break;
    case TRKCOL_PATCH:
      // For audio tracks m_nPatch is read as a material type, for the others as a patch to look up
      // in the bank's name list. Without a name the cell stays empty.
      if (t->IsAudioTrack()) {
        char buf[128] = {};
        if (CAudEvent::GetMaterialTypeName(t->m_nPatch, buf, (int)sizeof buf)) s = buf;
      } else if (t->m_nPatch >= 0) {
        CInstrument* inst = SeqGetInstrument(t->m_nPort, t->m_nChannel);
        CNameList* names = inst ? inst->GetPatchNames(t->m_nBank) : nullptr;
        if (LPCSTR n = names ? names->GetName(t->m_nPatch) : nullptr) s = n;
      }
      break;
    case TRKCOL_VOLUME:
      // Dashes for a negative volume. Audio tracks show decibels when the clips view's option asks
      // for it, and the plain number otherwise.
      if (t->m_nVolume < 0) s = "---";
      else if (t->IsAudioTrack() && CClipsView::GetOptions().bAudioAsDb)
        s = GainToDbText((double)AudMidiVolToGain(t->m_nVolume) * (double)AudMidiVelToGain(103));
      else s.Format("%d", t->m_nVolume);
      break;
    case TRKCOL_PAN:
      if (t->m_nPan < 0) s = "---";
      else s.Format("%d", t->m_nPan);
      break;
    case TRKCOL_SIZE: s.Format("%d", t->GetEventCount()); break;
    default: break;
  }
  return s;
}

// --- scrolling ---

int CTrackView::ScrollColumns(int nFirst, UINT nCode, UINT nPos) {
  // Scrolling goes by whole columns, so a page is one column, just like a line. Codes not listed,
  // such as SB_THUMBPOSITION, leave the column alone; SB_THUMBTRACK has followed the thumb by
  // then. The header pane scrolls by these rules too.
  switch (nCode) {
    case SB_LINELEFT:
    case SB_PAGELEFT: return nFirst > 0 ? nFirst - 1 : nFirst;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: return nFirst < TRACK_COLUMN_COUNT - 1 ? nFirst + 1 : nFirst;
    case SB_THUMBTRACK: return std::clamp((int)nPos, 0, TRACK_COLUMN_COUNT - 1);
    case SB_LEFT: return 0;
    case SB_RIGHT: return TRACK_COLUMN_COUNT - 1;
    default: return nFirst;
  }
}

// The low byte holds the horizontal code and the high byte the vertical one, 0xFF meaning that
// this direction is not scrolled. Returns whether the position changes; with bDoScroll FALSE it
// only answers and moves nothing.
BOOL CTrackView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  const UINT h = LOBYTE(nScrollCode), v = HIBYTE(nScrollCode);
  int first = m_nFirstColumn, top = m_nTopTrack;
  if (h != 0xFF) first = ScrollColumns(first, h, nPos);
  if (v != 0xFF) {
    // max is the top track at which the last rows just fill the pane, or 0 when all of them fit.
    const int rows = GetVisibleRows(), max = std::max(0, TRACK_ROW_COUNT - rows);
    switch (v) {
      case SB_LINEUP:
        if (top > 0) --top;
        break;
      case SB_LINEDOWN:
        if (top < max) ++top;
        break;
      case SB_PAGEUP: top = top >= rows ? top - rows : 0; break;
      // Dragging the thumb can put top beyond max, and paging down from there keeps top rather
      // than jumping back up. With 10 rows, max 90 and top 85, a page down goes to 90.
      case SB_PAGEDOWN: top = top + rows <= max ? top + rows : std::max(top, max); break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: top = std::clamp((int)nPos, 0, TRACK_ROW_COUNT - 1); break;
      case SB_TOP: top = 0; break;
      case SB_BOTTOM: top = std::max(top, max); break;
      default: break;
    }
  }
  BOOL changed = first != m_nFirstColumn || top != m_nTopTrack;
  if (!changed || !bDoScroll) return changed;
  BOOL horz = first != m_nFirstColumn;
  m_nFirstColumn = first;
  m_nTopTrack = top;
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  if (horz) UpdateHScrollBar();
  else UpdateVScrollBar();
  return TRUE;
}

void CTrackView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  OnScroll(MAKEWORD(code, 0xFF), pos, TRUE);
}

void CTrackView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // The splitter moves the clips pane of the row along.
  if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent()))
    if (splitter->IsChildPane(this, nullptr, nullptr)) {
      // DoScroll below is passed the code but not pos, so a thumb's position is put on the bar
      // beforehand.
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        if (CScrollBar* b = GetScrollBarCtrl(SB_VERT)) b->SetScrollPos((int)pos);
      }
      splitter->DoScroll(this, MAKEWORD(0xFF, code), TRUE);
      return;
    }
  OnScroll(MAKEWORD(0xFF, code), pos, TRUE);
}

void CTrackView::UpdateVScrollBar() {
  CScrollBar* bar = GetScrollBarCtrl(SB_VERT);
  // Windows lets the thumb reach nMax - nPage + 1, which is TRACK_ROW_COUNT less the visible rows,
  // the same limit as max in OnScroll.
  if (!bar) return;
  // The page is the rows the pane shows.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, TRACK_ROW_COUNT - 1,
                (UINT)std::max(0, GetVisibleRows()), m_nTopTrack, 0};
  bar->SetScrollInfo(&si, TRUE);
}

void CTrackView::UpdateHScrollBar() {
  if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) bar->SetScrollPos(m_nFirstColumn, TRUE);
}

// --- the application view's slots ---

BOOL CTrackView::GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !pTracks) return FALSE;
  CSeq* seq = doc->GetSeq();
  int current = doc->GetCurrentTrack();
  // The current row must have a track before GetTrack is asked for it. That track is added even
  // when it is not selected; the call fails when there is none or the set already holds it.
  if (!EnsureTrackExists(seq, current, TRUE, TRUE, nullptr)) return FALSE;
  CTrack* t = seq->GetTrack(current);
  if (!t || pTracks->Contains(t)) return FALSE;
  pTracks->Add(t);
  if (bAll)
    for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
      CTrack* other = seq->m_Tracks.GetValueAt(i);
      if (other != t && IsTrackSelected(other->m_nNumber) && !pTracks->Contains(other)) pTracks->Add(other);
    }
  return TRUE;
}

// Adds track numbers, not pointers, to whatever the set already holds; it does not empty the set
// first.
BOOL CTrackView::GetAllTracks(BOOL, CSet<int>* pNumbers) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !pNumbers) return FALSE;
  CSeq* seq = doc->GetSeq();
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) pNumbers->Add(seq->m_Tracks.GetValueAt(i)->m_nNumber);
  return TRUE;
}

// --- commands ---

void CTrackView::PostToFrame(UINT nId, int nCode) {
  // Posted rather than sent, so the frame acts after the current handler has returned. nCode
  // travels in the high word of wParam, where a control would put its notification code.
  if (CWnd* f = GetTrackFrame()) f->PostMessage(WM_COMMAND, MAKEWPARAM(nId, nCode), (LPARAM)m_hWnd);
}

void CTrackView::InstallCommands() {
  OnCommandId(ID_TRKV_CENTER_NOW, [this] {
    if (CTrackViewFrame* f = GetTrackFrame()) f->CenterRulerOnNow();
  });
  OnCommandId(ID_TRKV_ZOOM_IN_BOTH, [this] {
    PostToFrame(ID_TRKV_ZOOM_IN_VERT, 2);
    PostToFrame(ID_TRKV_ZOOM_IN_HORZ, 2);
  });
  OnCommandId(ID_TRKV_ZOOM_OUT_BOTH, [this] {
    PostToFrame(ID_TRKV_ZOOM_OUT_VERT, 2);
    PostToFrame(ID_TRKV_ZOOM_OUT_HORZ, 2);
  });
  OnCommandId(ID_TRKV_ZOOM_BACK, [this] {
    if (CTrackViewFrame* f = GetTrackFrame()) f->ZoomBackBoth();
  });
  OnCommandId(ID_TRKV_SNAP_KEY, [this] { PostToFrame(ID_TRKV_SNAP_TO_GRID, 0); });
  OnCommandId(ID_TRACK_INSERT, [this] {
    if (CTarvelinDoc* doc = GetDocument()) InsertTrackAtCurrent(doc);
  });
  OnCommandId(ID_TRACK_DELETE, [this] {
    if (CTarvelinDoc* doc = GetDocument()) DeleteCurrentTrack(doc);
  });
  OnCommandId(ID_TRKV_TRACK_PROPERTIES, [this] { EditTrackProperties(TRKCOL_SOURCE); });
  OnCommandId(ID_TRKV_LASSO_KEY, [this] {
    // A held key repeats the command; the flag lets only the first press through until OnKeyUp
    // sees Z released.
    if (m_bLassoKey) return;
    m_bLassoKey = TRUE;
    if (CTrackViewFrame* f = GetTrackFrame()) f->SetLassoButton(TRUE);
    PostToFrame(ID_TRKV_LASSO, 0);
  });
}

void CTrackView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (ch == 'Z' && m_bLassoKey) {
    m_bLassoKey = FALSE;
    // While the mouse button is down, only the flag is cleared here; the lasso button and mode
    // stay as they are, so a drag under way is not cut off by the key.
    if (!m_bMouseDown) {
      if (CTrackViewFrame* f = GetTrackFrame()) f->SetLassoButton(FALSE);
      PostToFrame(ID_TRKV_LASSO, 0);
    }
    return;
  }
  CView::OnKeyUp(ch, repeat, flags);
}

// --- drawing ---

BOOL CTrackView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CTrackView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  RebuildCellBitmaps();
  // The range counts columns, not pixels: the thumb's position is the index of the first visible
  // column.
  if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) bar->SetScrollRange(0, TRACK_COLUMN_COUNT - 1, FALSE);
  UpdateVScrollBar();
}

void CTrackView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // Must be set before the scroll bar is updated, since GetVisibleRows measures m_rcClient.
  m_rcClient = CRect(0, 0, cx, cy);
  UpdateVScrollBar();
}

// Redraws the shared cell pictures for the present character width, row height and system colours.
// The two row pictures are one character wide and are stretched across the pane by
// EnsureRowFrames. Raising m_nPictureBuilds changes the frames' key, so the frames are rebuilt and
// the cached rows, whose keys contain it, are drawn anew.
void CTrackView::RebuildCellBitmaps() {
  const int W = GetCharWidth(), R = std::max(1, GetRowHeight());
  CClientDC screen(nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF face70 = ScaleColor(face, 70, 100);
  const CSize number((m_columns[0].nWidth + 1) * W, R), button((m_columns[2].nWidth + 1) * W, R), row(W, R);
  RenderPicture(m_pictures[PIC_NUMBER], &screen, number, face70, face, 1);
  RenderPicture(m_pictures[PIC_BUTTON_UP], &screen, button, face70, face, 1);
  RenderPicture(m_pictures[PIC_MUTE_DOWN], &screen, button, RGB(255, 255, 0), RGB(255, 255, 0xC0), 2);
  RenderPicture(m_pictures[PIC_SOLO_DOWN], &screen, button, RGB(0, 255, 0), RGB(0xC0, 255, 0xC0), 2);
  RenderPicture(m_pictures[PIC_ARM_DOWN], &screen, button, RGB(255, 0, 0), RGB(255, 0xC0, 0xC0), 2);
  RenderPicture(m_pictures[PIC_ROW], &screen, row, hi, ScaleColor(hi, 83, 100), 0);
  RenderPicture(m_pictures[PIC_CURRENT_ROW], &screen, row, GetSysColor(COLOR_WINDOW), CurrentRowColor(), 0);
  m_pictureSizes[PIC_NUMBER] = number;
  for (int i = PIC_BUTTON_UP; i <= PIC_ARM_DOWN; ++i) m_pictureSizes[i] = button;
  m_pictureSizes[PIC_ROW] = m_pictureSizes[PIC_CURRENT_ROW] = row;
  ++m_nPictureBuilds;
  if (m_hWnd) Invalidate(TRUE);
}

// Fills only the space below the last row there can be. The rows paint their full width
// themselves, and erasing them first would make them flicker.
BOOL CTrackView::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  int bottom = GetRowHeight() * (TRACK_ROW_COUNT - m_nTopTrack);
  if (bottom < client.bottom) {
    CRect r(0, bottom, client.right, client.bottom);
    pDC->FillSolidRect(&r, GetSysColor(COLOR_APPWORKSPACE));
  }
  return TRUE;
}

void CTrackView::OnDraw(CDC* pDC) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  // The pictures are as high as a row, so they have to be remade before any row is drawn at a new
  // height.
  if (m_pictureSizes[PIC_ROW].cy != std::max(1, GetRowHeight())) RebuildCellBitmaps();
  CRect clip;
  pDC->GetClipBox(&clip);
  const int R = std::max(1, GetRowHeight());
  pDC->SetBkColor(GetScreenColor(0));
  pDC->SetTextColor(GetScreenColor(1));
  CFont* oldFont = pDC->SelectObject(m_bOwnFont ? &m_font : &g_fontNormal);
  // The row frames are made before the paint shares one painter.
  EnsureRowFrames(m_rcClient.Width() > 0 ? m_rcClient.Width() : clip.right);
  pDC->AfxBeginBatch();
  m_textWidths.Clear();
  m_rowPictures.BeginPass();
  // Covers each row the clip box touches, partly covered ones included, and stops at the end of
  // the grid.
  for (int row = std::max(0, clip.top / R); row <= clip.bottom / R && m_nTopTrack + row < TRACK_ROW_COUNT; ++row)
    DrawRow(pDC, row, clip);
  m_rowPictures.EndPass();
  pDC->SelectObject(oldFont);
  // Drawn last, over the rows: the cached row pictures hold no focus frame, so each paint has to
  // add it again.
  DrawFocusFrame(pDC, doc->GetCurrentTrack());
  pDC->AfxEndBatch();
}

// Falls back to drawing straight into pDC when the row has no key or no bitmap could be made for
// it.
void CTrackView::DrawRow(CDC* pDC, int nRow, const CRect&) {
  std::string key;
  if (MakeRowKey(pDC, nRow, &key)) {
    CRect client;
    GetClientRect(&client);
    const int R = GetRowHeight();
    const CRect rc(0, nRow * R, client.Width(), (nRow + 1) * R);
    BOOL draw = FALSE;
    if (CDC* picture = m_rowPictures.Find((uintptr_t)(m_nTopTrack + nRow), key, rc, pDC->GetImage()->devicePixelRatio(),
                                          pDC, &draw)) {
      if (draw) {
        // The picture has a context of its own, so font, colours and background mode are carried
        // over. They are part of the key as well, so a change of one draws the row again.
        CFont* oldFont = picture->SelectObject(pDC->GetCurrentFont());
        picture->SetBkColor(pDC->GetBkColor());
        picture->SetTextColor(pDC->GetTextColor());
        picture->SetBkMode(pDC->GetBkMode());
        DrawRowCells(picture, nRow);
        picture->SelectObject(oldFont);
      }
      // The picture's viewport origin is set to rc, so the same view coordinates serve as source
      // and target.
      pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), picture, rc.left, rc.top, SRCCOPY);
      // A selected number cell leaves its fill as the background colour.
      if (m_nFirstColumn == 0 && IsTrackSelected(m_nTopTrack + nRow)) pDC->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
      return;
    }
  }
  DrawRowCells(pDC, nRow);
}

// Collects what a row's pixels depend on. Whatever DrawCell comes to show must be added here too,
// or an outdated picture is copied back. FALSE, for a printer or a context without an image, means
// that the row is drawn directly.
BOOL CTrackView::MakeRowKey(CDC* pDC, int nRow, std::string* pKey) {
  QImage* image = pDC->GetImage();
  if (!image || pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) return FALSE;
  CTarvelinDoc* doc = GetDocument();
  const int track = m_nTopTrack + nRow;
  CTrack* t = doc->GetSeq()->GetTrack(track);
  const BOOL current = track == doc->GetCurrentTrack();
  std::string& k = *pKey;
  auto add = [&k](long long v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
  // The closing zero keeps neighbouring texts apart: 1 followed by 23 must not give the same key
  // as 12 followed by 3.
  auto addText = [&k](const char* p) {
    k += p;
    k += '\0';
  };
  CRect client;
  GetClientRect(&client);
  // Brings m_rowFramesKey up to date before it is copied. It carries the pane width, row height,
  // character width, first column, picture build and column widths, but not which column stands
  // where, hence the ids added after it.
  EnsureRowFrames(client.Width());
  for (int v : m_rowFramesKey) add(v);
  for (const TRACKCOLUMN& c : m_columns) add(c.nId);
  add(nRow * GetRowHeight());
  add(m_nFontLineHeight);
  add(current);
  add(t != nullptr);
  add(pDC->GetBkColor());
  add(pDC->GetTextColor());
  add(pDC->GetBkMode());
  add(GetSysColor(COLOR_HIGHLIGHT));
  add(GetSysColor(COLOR_HIGHLIGHTTEXT));
  add(GetSysColor(COLOR_BTNHIGHLIGHT));
  add(GetSysColor(COLOR_BTNSHADOW));
  add(m_markAudio.cacheKey());
  add(m_markMidi.cacheKey());
  for (CFont* f : {pDC->GetCurrentFont(), &g_fontBold}) {
    LOGFONT lf{};
    if (f) f->GetLogFont(&lf);
    k.append(reinterpret_cast<const char*>(&lf), sizeof lf);
  }
  for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i) {
    const int id = m_columns[i].nId;
    // Stops and skips under the same conditions as DrawRowCells, so the key covers the cells that
    // are drawn and no others.
    if (GetCellRect(id, track).left >= client.right) break;
    if (!t && id != TRKCOL_NUMBER && !(current && id == TRKCOL_SOURCE)) continue;
    add(id);
    switch (id) {
      case TRKCOL_NUMBER: add(IsTrackSelected(track)); break;
      // Archived and muted share one button picture, so one flag will do; the letter that tells
      // them apart comes with the text below.
      case TRKCOL_MUTE: add(t->m_bArchive || t->m_bMute); break;
      case TRKCOL_SOLO: add(t->m_bSolo); break;
      case TRKCOL_ARM: add(t->m_bArmed); break;
      case TRKCOL_SOURCE: {
        DWORD value = 0;
        // The kind of source and whether any track is armed decide the cell's mark, its colour and
        // whether it is blank.
        add(GetTrackSource(track, &value));
        add(AnyTrackArmed());
        break;
      }
      case TRKCOL_PORT: add(t->IsAudioTrack()); break;
      default: break;
    }
    addText(GetCellText(id, track));
  }
  return TRUE;
}

void CTrackView::DrawRowCells(CDC* pDC, int nRow) {
  CTarvelinDoc* doc = GetDocument();
  const int track = m_nTopTrack + nRow, R = GetRowHeight();
  const BOOL current = track == doc->GetCurrentTrack();
  CRect client;
  GetClientRect(&client);
  // The background and every cell's frame come in one copy.
  EnsureRowFrames(client.Width());
  pDC->BitBlt(0, nRow * R, client.Width(), R, &m_rowFrames[current ? 1 : 0], 0, 0, SRCCOPY);
  CTrack* t = doc->GetSeq()->GetTrack(track);
  for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i) {
    CRect cell = GetCellRect(m_columns[i].nId, track);
    // GetCellRect reaches one pixel line into the next row; without this step a cell would draw
    // over it.
    cell.bottom -= 1;
    if (cell.left >= client.right) break;
    // A row without a track still shows its number and, if it is the current one, its implied
    // source. DrawCell gets a null track for these two and must not use it there.
    if (!t && m_columns[i].nId != TRKCOL_NUMBER && !(current && m_columns[i].nId == TRKCOL_SOURCE)) continue;
    DrawCell(pDC, i, track, cell, t, current);
  }
}

// Reports in pRight where the mark ends, so that the caller can place the text after it. A null
// mark takes no room and gives back x.
void CTrackView::DrawMark(CDC* pDC, const QImage& mark, int x, const CRect& rcCell, int* pRight) {
  *pRight = x;
  if (mark.isNull()) return;
  // The picture's own size in logical units (a picture at twice the
  // resolution covers the same units).
  const qreal dpr = mark.devicePixelRatio() > 0 ? mark.devicePixelRatio() : 1.0;
  // An image 32 pixels each way at ratio 2 covers 16 units, and in a cell 34 high it starts 9
  // below the top.
  const int w = (int)(mark.width() / dpr), h = (int)(mark.height() / dpr);
  pDC->AfxDrawImage(x, rcCell.top + (rcCell.Height() - h) / 2, mark);
  *pRight = x + w;
}

// Builds two strips as wide as the pane, holding the background and the cell frames, one for
// ordinary rows and one for the current row. They are rebuilt only when something in the key
// differs, so calling this before each use costs little.
void CTrackView::EnsureRowFrames(int cx) {
  const int R = std::max(1, GetRowHeight()), W = GetCharWidth();
  std::vector<int> key{cx, R, W, m_nFirstColumn, m_nPictureBuilds};
  for (const TRACKCOLUMN& c : m_columns) key.push_back(c.nWidth);
  if (key == m_rowFramesKey) return;
  m_rowFramesKey = key;
  CClientDC screen(nullptr);
  for (int k = 0; k < 2; ++k) {
    COffscreenDC& dc = m_rowFrames[k];
    dc.Begin(&screen, std::max(1, cx), R);
    COffscreenDC& pic = m_pictures[k ? PIC_CURRENT_ROW : PIC_ROW];
    dc.StretchBlt(0, 0, std::max(1, cx), R, &pic, 0, 0, m_pictureSizes[PIC_ROW].cx, m_pictureSizes[PIC_ROW].cy, SRCCOPY);
    for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i) {
      // Asking for m_nTopTrack gives a cell at y 0, which is where it belongs in a strip one row
      // high.
      CRect cell = GetCellRect(m_columns[i].nId, m_nTopTrack);
      cell.bottom -= 1;
      if (cell.left >= cx) break;
      FrameCell(&dc, cell, FALSE);
    }
  }
}

void CTrackView::DrawCell(CDC* pDC, int nIndex, int nTrack, const CRect& rcCell, CTrack* pTrack, BOOL bCurrent) {
  const int id = m_columns[nIndex].nId, W = GetCharWidth();
  // Centres the line of text: in a cell 34 high, a line of 14 starts 10 below the top.
  const int ty = rcCell.top + (rcCell.Height() - m_nFontLineHeight) / 2;
  // align is 0 for left, 1 for right and 2 for centred.
  auto text = [&](const CString& s, int align) {
    CRect r = rcCell;
    int x = r.left + W / 2;
    // Text too wide for the cell keeps its left margin and is cut at the right. With W 8 and a
    // cell from 0 to 40, a text 20 wide starts at 16, and one 60 wide at 4 instead of -24.
    if (align == 1) x = std::max(x, r.right - W / 2 - m_textWidths.Width(pDC, s));
    if (align == 2) x = r.left + (r.Width() - m_textWidths.Width(pDC, s)) / 2;
    pDC->ExtTextOut(x, ty, ETO_CLIPPED, &r, s, nullptr);
  };
  auto picture = [&](int nPic) {
    const CSize sz = m_pictureSizes[nPic];
    // Held to the smaller of picture and cell, so that a wide picture does not run into the next
    // column.
    pDC->BitBlt(rcCell.left, rcCell.top, std::min((int)sz.cx, rcCell.Width()), std::min((int)sz.cy, rcCell.Height() + 1),
                &m_pictures[nPic], 0, 0, SRCCOPY);
  };
  // Transparent, so that the text leaves the gradient behind it in place.
  const int oldBkMode = pDC->SetBkMode(TRANSPARENT);
  switch (id) {
    case TRKCOL_NUMBER: {
      if (m_nFirstColumn != 0) break;
      CString s = GetCellText(id, nTrack);
      // Selected wins over current: it gets the highlight fill, a sunken frame and bold text. The
      // current row's number is bold on the row's own background, and the others get the button
      // picture.
      if (IsTrackSelected(nTrack)) {
        pDC->FillSolidRect(&rcCell, GetSysColor(COLOR_HIGHLIGHT));
        FrameCell(pDC, rcCell, TRUE);
        COLORREF old = pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        CFont* f = pDC->SelectObject(&g_fontBold);
        text(s, 2);
        pDC->SelectObject(f);
        pDC->SetTextColor(old);
      } else if (bCurrent) {
        CFont* f = pDC->SelectObject(&g_fontBold);
        text(s, 2);
        pDC->SelectObject(f);
      } else {
        picture(PIC_NUMBER);
        text(s, 2);
      }
      break;
    }
    case TRKCOL_MUTE:
      picture(pTrack->m_bArchive || pTrack->m_bMute ? PIC_MUTE_DOWN : PIC_BUTTON_UP);
      text(GetCellText(id, nTrack), 2);
      break;
    case TRKCOL_SOLO:
      picture(pTrack->m_bSolo ? PIC_SOLO_DOWN : PIC_BUTTON_UP);
      text(GetCellText(id, nTrack), 2);
      break;
    case TRKCOL_ARM:
      picture(pTrack->m_bArmed ? PIC_ARM_DOWN : PIC_BUTTON_UP);
      text(GetCellText(id, nTrack), 2);
      break;
    case TRKCOL_SOURCE: {
      DWORD value = 0;
      int kind = GetTrackSource(nTrack, &value);
      // Nothing to show: no source at all, or an implied one while some track is armed.
      // GetCellText gives an empty text in the same cases.
      if (kind == 3 || (kind == 2 && AnyTrackArmed())) break;
      int right = 0;
      DrawMark(pDC, kind == 0 ? m_markAudio : m_markMidi, rcCell.left + W / 2, rcCell, &right);
      CRect r = rcCell;
      // Red sets the implied source of the current track apart from a source chosen for the track.
      COLORREF old = pDC->SetTextColor(kind == 2 ? RGB(255, 0, 0) : pDC->GetTextColor());
      pDC->ExtTextOut(right + 2, ty, ETO_CLIPPED, &r, GetCellText(id, nTrack), nullptr);
      pDC->SetTextColor(old);
      break;
    }
    case TRKCOL_PORT: {
      CRect inner = rcCell;
      int right = 0;
      DrawMark(pDC, pTrack->IsAudioTrack() ? m_markAudio : m_markMidi, rcCell.left + W / 2, inner, &right);
      pDC->ExtTextOut(right + 2, ty, ETO_CLIPPED, &inner, GetCellText(id, nTrack), nullptr);
      break;
    }
    case TRKCOL_NAME:
    case TRKCOL_BANK:
    case TRKCOL_PATCH: text(GetCellText(id, nTrack), 0); break;
    case TRKCOL_KEYPLUS:
    case TRKCOL_VELPLUS:
    case TRKCOL_TIMEPLUS:
    case TRKCOL_CHANNEL:
    case TRKCOL_VOLUME:
    case TRKCOL_PAN:
    case TRKCOL_SIZE: text(GetCellText(id, nTrack), 1); break;
    default: break;
  }
  pDC->SetBkMode(oldBkMode);
}

void CTrackView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  if (!m_hWnd) return;
  // pHint carries a number here, not an object: a track, -1 for all tracks, or the two packed
  // track numbers of hint 21.
  const LPARAM param = (LPARAM)(intptr_t)pHint;
  const int track = (int)param;
  auto row = [&] {
    if (track == -1) Invalidate(TRUE);
    else InvalidateTrackRow(this, track, FALSE, 0);
  };
  // Repaints the insides of the named cells in one row, or the whole pane for -1.
  auto cells = [&](std::initializer_list<int> ids) {
    if (track == -1) {
      Invalidate(TRUE);
      return;
    }
    for (int id : ids) InvalidateTrackRow(this, track, TRUE, id);
  };
  switch (lHint) {
    // Hints the grid does not answer. They have to be listed, because the default case repaints
    // everything.
    case 2:
    case 3:
    case 4:
    case 13: break;
    case 6: cells({TRKCOL_ARM, TRKCOL_SOLO, TRKCOL_MUTE}); break;
    case 7:
    case 8:
    case 9:
    case 14:
    case 20: row(); break;
    case 10: cells({TRKCOL_VOLUME, TRKCOL_PAN}); break;
    case 12: InvalidateNumberColumn(); break;
    case 21: {
      // MoveFocus has already repainted both rows of its own view.
      if (pSender == this) break;
      const int oldTrack = LOWORD(param), newTrack = HIWORD(param);
      if (m_bFocusShown) {
        // The frame goes with the old current track's row repaint.
        InvalidateTrackRow(this, oldTrack, FALSE, 0);
      }
      InvalidateTrackRow(this, newTrack, FALSE, 0);
      break;
    }
    case 24: RebuildCellBitmaps(); break;
    // A hint not listed above repaints the whole pane, so a new one works without a case of its
    // own, only more slowly.
    default: Invalidate(TRUE); break;
  }
}

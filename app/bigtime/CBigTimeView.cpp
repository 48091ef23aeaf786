/*
 * Shows the song's current time in large digits that fill the view, as measure, beat and tick or
 * as SMPTE time. Font settings come from the registry when the view starts, and SetupFont turns
 * them into a font and a fitting frame size. Change notifications only invalidate; OnDraw then
 * reads the time from the song itself. Minimized, the view draws a small text with measure and
 * beat, and remembers both so that OnUpdate can skip repaints that would show nothing new. A left
 * click switches the format, a right click chooses the font.
 */
#include "CBigTimeView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AfxFontDialog.h"
#include "AfxFrame.h"
#include "AfxRes.h"
#include "BigTimeRes.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CBigTimeViewFactory.h"
#include "CDC.h"
#include "CFile.h"
#include "CMDIFrameWnd.h"
#include "CMeterKeyMap.h"
#include "CPropTime.h"
#include "CProperty.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "TarvelinRes.h"
#include "TimeDisplayFont.h"

IMPLEMENT_DYNCREATE(CBigTimeView, CAppView)

namespace {
constexpr char kKey[] = "Big Time";
// The widest text the view shows: the frame is fitted to it.
constexpr char kWidestText[] = "10000:99:000";
constexpr int kFaceBuffer = 128;
constexpr int kColorBuffer = 16;  // at most 15 characters and the end
}  // namespace

CBigTimeView::CBigTimeView() {
  CAppShell* app = CAppShell::Get();
  // Without an application object the view starts in measure, beat and tick.
  m_nFormat = app && !app->m_bDisplayTimeMBT ? FORMAT_SMPTE : FORMAT_MBT;
}

CBigTimeView::~CBigTimeView() = default;

CBaseAppViewFactory* CBigTimeView::GetFactory() { return GetBigTimeViewFactory(); }
UINT CBigTimeView::GetViewId() { return ID_VIEW_BIGTIME; }

void CBigTimeView::GetFrameTitle(CString& strTitle) {
  CTarvelinDoc* doc = GetDocument();
  strTitle.Format("%s - %s", doc ? doc->GetTitle().GetString() : "", AfxLoadResString(IDS_BIGTIME_TITLE).c_str());
}

BOOL CBigTimeView::SaveLayout(CFile* pFile) { return SavePlacementLayout(pFile); }

BOOL CBigTimeView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int) {
  return LoadPlacementLayout(pFile, pHeader, nLength);
}

// Only reads the settings; no font exists until SetupFont has run.
void CBigTimeView::LoadFontSettings() {
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  const std::string face = AfxLoadResString(IDS_BIGTIME_DEFAULT_FACE);
  char buffer[kFaceBuffer] = {};
  key.GetString("FontName", face.c_str(), buffer, (int)sizeof buffer);
  m_strFace = buffer;
  m_nFontSize = (int)key.GetDword("FontSize", 30);
  char colour[kColorBuffer] = {};
  // The colour is kept as decimal text. The default 255 is pure red, because a COLORREF holds red
  // in its low byte.
  key.GetString("FontColor", "255", colour, (int)sizeof colour);
  m_crFont = (COLORREF)std::strtol(colour, nullptr, 10);
}

void CBigTimeView::SaveFontSettings() const {
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetString("FontName", m_strFace);
  key.SetDword("FontSize", (DWORD)m_nFontSize);
  char colour[kColorBuffer];
  std::snprintf(colour, sizeof colour, "%ld", (long)m_crFont);
  key.SetString("FontColor", colour);
}

// Replaces the font and works out the frame size that fits the widest text. Face and size may come
// back changed to the fallback, and the font dialog then opens on those. bSizeFrame decides
// whether the frame is resized at once or only the size is noted.
void CBigTimeView::SetupFont(BOOL bSizeFrame) {
  if (m_bHaveFont) m_font.DeleteObject();
  CClientDC screen(this);
  m_bHaveFont = CreateTimeDisplayFont(m_font, m_strFace, m_nFontSize, &screen,
                                      AfxLoadResString(IDS_BIGTIME_FALLBACK_FACE).c_str());
  // Measured where the frame will be seen: on the main window.
  CWnd* measureOn = GetMainFrameWnd();
  // Without a main window the view's own device context serves for measuring.
  if (!measureOn || !measureOn->m_hWnd) measureOn = this;
  CClientDC dc(measureOn);
  CFont* old = m_bHaveFont ? dc.SelectObject(&m_font) : nullptr;
  const CSize text = dc.GetTextExtent(kWidestText, (int)std::strlen(kWidestText));
  if (old) dc.SelectObject(old);
  m_sizeFrame.cx = text.cx + 3 * GetSystemMetrics(SM_CXFRAME);
  m_sizeFrame.cy = text.cy + 3 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  CWnd* frame = GetParent();
  // A maximized frame keeps its size. The zeros are no position, since SWP_NOMOVE makes the call
  // ignore them.
  if (bSizeFrame && frame && frame->m_hWnd && !::IsZoomed(frame->m_hWnd))
    frame->SetWindowPos(nullptr, 0, 0, m_sizeFrame.cx, m_sizeFrame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate(FALSE);
}

void CBigTimeView::OnInitialUpdate() {
  // The settings must be loaded before SetupFont, which builds the font from them.
  LoadFontSettings();
  SetupFont(TRUE);
  CAppView::OnInitialUpdate();
}

CString CBigTimeView::FormatTime(LONG lNow) const {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CString text;
  if (m_nFormat == FORMAT_SMPTE)
    CPropHMSF(lNow, 0, 0x7FFFFFFF).ToString(text, seq);
  else
    CPropMBT(lNow, 0, 0x7FFFFFFF).ToString(text, seq);
  return text;
}

// Gives 0 and 0 when there is no song or no meter map. The tick within the beat is worked out too
// but dropped.
void CBigTimeView::MeasureAndBeat(LONG lTicks, int* pnMeasure, int* pnBeat) const {
  *pnMeasure = *pnBeat = 0;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq || !seq->GetMeterKeyMap()) return;
  int tick = 0;
  seq->GetMeterKeyMap()->TicksToMbt(lTicks, pnMeasure, pnBeat, &tick);
}

void CBigTimeView::OnDraw(CDC* pDC) {
  ++m_nPaints;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  const LONG now = seq ? seq->GetNow() : 0;
  CRect client;
  GetClientRect(&client);
  if (m_bMinimized) {
    // Stores what this paint shows; OnUpdate compares later times with it.
    MeasureAndBeat(now, &m_nDrawnMeasure, &m_nDrawnBeat);
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(RGB(0, 0, 0));
    pDC->FrameRect(&client, &frameBrush);
    CRect inside = client;
    inside.DeflateRect(1, 1);
    CString text;
    text.Format(AfxLoadResString(IDS_BIGTIME_MINIMIZED).c_str(), m_nDrawnMeasure, m_nDrawnBeat);
    CFont* old = pDC->SelectObject(&g_fontNormal);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
    const CSize size = pDC->GetTextExtent(text);
    // The alignment centres the text across only, so half its height is taken off to centre it
    // down as well. ETO_OPAQUE fills the inside with white in the same call.
    pDC->ExtTextOut(inside.CenterPoint().x, inside.CenterPoint().y - size.cy / 2, ETO_OPAQUE | ETO_CLIPPED, &inside,
                    text, nullptr);
    pDC->SetTextAlign(oldAlign);
    pDC->SelectObject(old);
    return;
  }
  // An empty client area has nothing to show, and no bitmap of that size is worth creating.
  if (client.IsRectEmpty()) return;
  // Composed off screen and copied once: a playing song repaints this view
  // on every move of Now.
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, client.Width(), client.Height()))
    return;
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  // Black digits get a white ground, and every other colour a black one.
  const COLORREF background = m_crFont == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  // The whole bitmap first takes the background: no stale pixels around the text.
  memory.FillSolidRect(&client, background);
  memory.SetTextColor(m_crFont);
  memory.SetBkColor(background);
  CFont* oldFont = m_bHaveFont ? memory.SelectObject(&m_font) : nullptr;
  CString text = FormatTime(now);
  CRect r = client;
  memory.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) memory.SelectObject(oldFont);
  pDC->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap must leave the DC before the end of the function, where it is destroyed ahead of
  // the DC, being declared after it.
  memory.SelectObject(oldBitmap);
}

// Tempo, meter and timebase changes repaint because the same tick may now read as another time.
// Hints not listed here change nothing on show.
void CBigTimeView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  switch (lHint) {
    case HINT_TEMPO:
    case HINT_METERKEY:
    case HINT_TIMEBASE: Invalidate(FALSE); break;
    case HINT_NOW_TIME: {
      if (!m_bMinimized) {
        Invalidate(FALSE);
        break;
      }
      CTarvelinDoc* doc = GetDocument();
      CSeq* seq = doc ? doc->GetSeq() : nullptr;
      // The song's own time comes first; the time carried by the hint serves only when there is no
      // song.
      const LONG now = seq ? seq->GetNow() : (LONG)(INT_PTR)pHint;
      int measure = 0, beat = 0;
      MeasureAndBeat(now, &measure, &beat);
      // While Now moves within measure 5, beat 2, the icon's text stays the same, so it is
      // repainted only when the beat or measure changes.
      if (measure != m_nDrawnMeasure || beat != m_nDrawnBeat) Invalidate(FALSE);
      break;
    }
    default: break;
  }
}

void CBigTimeView::OnDestroy() {
  if (m_bHaveFont) m_font.DeleteObject();
  // Cleared so that later code neither selects nor deletes the font again.
  m_bHaveFont = FALSE;
  CAppView::OnDestroy();
}

void CBigTimeView::OnSize(UINT type, int cx, int cy) {
  m_bMinimized = type == SIZE_MINIMIZED;
  CAppView::OnSize(type, cx, cy);
}

// Claims the background as erased, which avoids a flash before each paint; OnDraw covers the
// client area itself.
BOOL CBigTimeView::OnEraseBkgnd(CDC*) { return TRUE; }

// The choice of format is not among the values SaveFontSettings writes.
void CBigTimeView::OnLButtonDown(UINT, CPoint) {
  m_nFormat = m_nFormat == FORMAT_MBT ? FORMAT_SMPTE : FORMAT_MBT;
  Invalidate(FALSE);
}

void CBigTimeView::OnRButtonDown(UINT, CPoint) { ChooseBigTimeFont(); }

BOOL CBigTimeView::ChooseBigTimeFont() {
  if (!ChooseTimeDisplayFont(this, m_strFace, m_nFontSize, m_crFont, FALSE)) return FALSE;
  // Saved before SetupFont, which may replace face and size by the fallback, so the registry keeps
  // what the user chose.
  SaveFontSettings();
  // FALSE leaves the frame at the size the user gave it, even if the new digits are larger.
  SetupFont(FALSE);
  return TRUE;
}

/*
 * Places fields and other child windows in the separator gaps of a tool bar, and turns slider
 * input into moves of the sequence's Now. AddSeparator reserves a gap and makes a slot for each
 * part of it; AddField or AddControl then fills a slot, so they do nothing before it. Layout,
 * colours, message routing and the cached field values all go through these slots. OnUpdateCmdUI
 * refreshes the fields through UpdateFields, and ShowValue skips texts that have not changed. For
 * the slider, SliderTarget works out a position and ApplySlider carries it out.
 */
#include "CFieldToolBar.h"

#include "CBaseApp.h"
#include "CCellPropEditCtrl.h"
#include "CMainFrame.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "Transport.h"
#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "DocHints.h"

CFieldToolBar::CFieldToolBar() { m_brushBlack.CreateSolidBrush(RGB(0, 0, 0)); }

CFieldToolBar::~CFieldToolBar() {
  // The fields go before the bar's window.
  for (auto& s : m_slots)
    if (s->field && s->field->m_hWnd) s->field->DestroyWindow();
}

// The order counts: ControlRect needs the buttons that LoadToolBar brings, and AddField and
// AddControl register their tips with m_toolTip, so CreateControls comes last.
BOOL CFieldToolBar::CreateFieldBar(CWnd* pParent, UINT nId, UINT nResource) {
  const DWORD style = WS_CHILD | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  if (!CreateEx(pParent, TBSTYLE_FLAT, style, CRect(1, 2, 1, 2), nId)) return FALSE;
  if (!LoadToolBar(nResource)) return FALSE;
  if (!m_toolTip.Create(this)) return FALSE;
  return CreateControls();
}

// Falls back to 6 pixels a character while no average width is known: 10 characters then take 60
// pixels, and 70 with an average of 7.
int CFieldToolBar::CharWidths(int n) { return n * (g_nAveCharWidth > 0 ? g_nAveCharWidth : 6); }

BOOL CFieldToolBar::IsHighContrast() {
  CMainFrame* f = GetMainFrame();
  return f && f->m_bHighContrast;
}

CSeq* CFieldToolBar::TransportSeq() { return GetTransportSeq(); }

CTarvelinDoc* CFieldToolBar::TransportDoc() { return CTarvelinDoc::FromSeq(GetTransportSeq()); }

CFieldToolBar::Slot* CFieldToolBar::FindSlot(UINT nId) const {
  for (auto& s : m_slots)
    if (s->nId == nId) return s.get();
  return nullptr;
}

CFakeEdit* CFieldToolBar::GetField(UINT nId) const {
  Slot* s = FindSlot(nId);
  return s ? s->field.get() : nullptr;
}

CWnd* CFieldToolBar::GetControl(UINT nId) const {
  Slot* s = FindSlot(nId);
  return s ? s->pWnd : nullptr;
}

// The first id doubles as the id of the separator button, by which ControlRect finds the gap
// again. Three ids give parts 0, 1 and 2 of one gap.
BOOL CFieldToolBar::AddSeparator(int nIndex, int nWidth, std::vector<UINT> ids) {
  if (ids.empty() || !InsertSeparator(nIndex, nWidth, ids.front())) return FALSE;
  for (size_t i = 0; i < ids.size(); ++i) {
    auto s = std::make_unique<Slot>();
    s->nId = ids[i];
    s->nSeparator = ids.front();
    s->nPart = (int)i;
    s->nParts = (int)ids.size();
    m_slots.push_back(std::move(s));
  }
  return TRUE;
}

// Divides the gap evenly and gives the remainder to the last part. A gap from 0 to 100 with three
// parts has w = 33: the parts are 0 to 33, 33 to 66 and 66 to 100, before the one-pixel inset. An
// unknown id or a missing separator gives an empty rectangle.
CRect CFieldToolBar::ControlRect(UINT nId) const {
  Slot* s = FindSlot(nId);
  if (!s) return CRect();
  for (const Button& b : m_buttons) {
    if (!(b.style & TBBS_SEPARATOR) || b.id != s->nSeparator) continue;
    CRect r = b.rect;
    const int w = r.Width() / s->nParts;
    r.left += s->nPart * w;
    r.right = s->nPart + 1 == s->nParts ? b.rect.right : r.left + w;
    // A little air between the parts and above and below.
    r.DeflateRect(1, 1);
    return r;
  }
  return CRect();
}

void CFieldToolBar::PlaceControls() {
  for (auto& s : m_slots) {
    if (!s->pWnd || !s->pWnd->m_hWnd) continue;
    CRect r = ControlRect(s->nId);
    CRect now;
    s->pWnd->GetWindowRect(&now);
    ScreenToClient(&now);
    // Windows already in place are left alone, and a move does not repaint by itself.
    if (now != r) s->pWnd->MoveWindow(&r, FALSE);
  }
}

// The field starts disabled. The slot takes ownership after the window exists, so a failed
// creation leaves the slot empty. pWnd points to the same window, which lets routing and layout
// treat fields and added controls alike.
CFakeEdit* CFieldToolBar::AddField(UINT nId, BOOL bBold, UINT nTip, LPCSTR pszText, const FieldLook& look) {
  Slot* s = FindSlot(nId);
  if (!s) return nullptr;
  auto field = std::make_unique<CFakeEdit>();
  if (!field->CreateEx(WS_EX_CLIENTEDGE, pszText, WS_CHILD | WS_VISIBLE | WS_DISABLED | 1 /* ES_CENTER */, ControlRect(nId), this,
                       nId))
    return nullptr;
  field->SendMessage(WM_SETFONT, (WPARAM)(bBold ? g_fontBold : g_fontNormal).m_hObject, FALSE);
  if (nTip) m_toolTip.AddTool(field.get(), nTip);
  s->look = look;
  s->pWnd = field.get();
  s->field = std::move(field);
  return s->field.get();
}

// The slot borrows this window: the caller keeps owning it and must keep the object alive while
// the slot can be used. GetField returns null for such a slot.
void CFieldToolBar::AddControl(UINT nId, CWnd* pWnd, UINT nTip) {
  Slot* s = FindSlot(nId);
  if (!s || !pWnd) return;
  s->pWnd = pWnd;
  if (nTip) m_toolTip.AddTool(pWnd, nTip);
  CRect r = ControlRect(nId);
  pWnd->MoveWindow(&r, FALSE);
}

void CFieldToolBar::EnableControl(UINT nId, BOOL bEnable) {
  CWnd* w = GetControl(nId);
  // Comparing both sides with FALSE makes any nonzero BOOL count as enabled, so EnableWindow runs
  // on a real change only.
  if (w && w->m_hWnd && (w->IsWindowEnabled() != FALSE) != (bEnable != FALSE)) w->EnableWindow(bEnable);
}

CString CFieldToolBar::MbtText(CSeq* pSeq, LONG nTicks) {
  CString s;
  CPropMBT(nTicks).ToString(s, pSeq);
  return s;
}

CString CFieldToolBar::SmpteText(CSeq* pSeq, LONG nTicks) {
  CString s;
  CPropHMSF(nTicks).ToString(s, pSeq);
  return s;
}

CString CFieldToolBar::TimeText(CSeq* pSeq, LONG nTicks) {
  CString s;
  CPropTime(nTicks).ToString(s, pSeq);
  return s;
}

// Compares the value and the time format, not the text, so a switch to SMPTE rewrites the field at
// the same tick. If the text can change while both stay equal, bShown must be cleared first. TRUE
// means the text was written.
BOOL CFieldToolBar::ShowValue(UINT nFieldId, LONG nValue, const CString& text) {
  Slot* s = FindSlot(nFieldId);
  if (!s || !s->pWnd || !s->pWnd->m_hWnd) return FALSE;
  const int format = g_bTimesAsSmpte ? 1 : 0;
  if (s->bShown && s->nShown == nValue && s->nShownFormat == format) return FALSE;
  s->bShown = TRUE;
  s->nShown = nValue;
  s->nShownFormat = format;
  s->pWnd->SetWindowText(text);
  ++m_nTextWrites;
  return TRUE;
}

void CFieldToolBar::FocusMainWindow() {
  if (CWnd* main = GetMainFrame()) main->SetFocus();
}

// Hides the field while the editor stands in its place, then shows it again whether or not the
// edit was accepted. The end key is zeroed first, so it reads 0 when no editor could open.
BOOL CFieldToolBar::EditInPlace(CWnd* pHost, CFakeEdit* pField, CRect r, CProperty& prop, UINT nEditorId,
                                UINT* pEndKey, const std::function<void(CCellPropEditCtrl&)>& prepare) {
  if (pEndKey) *pEndKey = 0;
  CTarvelinDoc* doc = TransportDoc();
  if (!pHost || !pField || !doc) return FALSE;
  // Around the field's centre, as tall as a line of the screen font.
  const int tall = (g_nLineHeight > 0 ? g_nLineHeight : 13) + 4;
  const int mid = r.CenterPoint().y;
  // With a line height of 13 the editor is 17 tall; around a centre at 20 it runs from 12 to 29.
  r.top = mid - tall / 2;
  r.bottom = r.top + tall;
  pField->ShowWindow(SW_HIDE);
  CCellPropEditCtrl edit(doc, &prop);
  if (prepare) prepare(edit);
  const int spinMode = dynamic_cast<CPropHMSF*>(&prop) ? 2 : 1;
  // AddField gave the field one of two shared fonts, so comparing handles tells which one the
  // editor needs.
  const BOOL bold = pField->m_hFont == (HFONT)g_fontBold.m_hObject;
  const BOOL accepted =
      edit.Edit(pHost, r, WS_BORDER | ES_CENTER, 0, spinMode, bold ? &g_fontBold : &g_fontNormal, nEditorId);
  if (pEndKey) *pEndKey = edit.m_nEndKey;
  pField->ShowWindow(SW_SHOW);
  if (CWnd* main = GetMainFrame()) main->SetFocus();
  return accepted;
}

BOOL CFieldToolBar::EditField(UINT nFieldId, CProperty& prop, UINT* pEndKey) {
  Slot* s = FindSlot(nFieldId);
  if (!s || !s->field) return FALSE;
  // The offset keeps the editor's id apart from that of the field, which still exists while it is
  // hidden.
  const BOOL accepted = EditInPlace(this, s->field.get(), ControlRect(nFieldId), prop, nFieldId + 0x100, pEndKey,
                                    [this](CCellPropEditCtrl& e) { PrepareEditor(e); });
  // What the field shows must be read again.
  s->bShown = FALSE;
  return accepted;
}

void CFieldToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CFlatBar::OnUpdateCmdUI(target, disableIfNoHandler);
  UpdateFields(TransportSeq());
}

// Finds the slot by the child's window handle in the message; what matches no slot goes on to the
// base class.
BOOL CFieldToolBar::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CTLCOLOREDIT) {
    for (auto& s : m_slots) {
      if (!s->pWnd || (LPARAM)s->pWnd->m_hWnd != l) continue;
      CDC* dc = CDC::FromHandle((HDC)w);
      // Outside high contrast the field gets its own text colour on black. In high contrast
      // bPlainInHighContrast leaves everything to the base class, and bBlackInHighContrast changes
      // just the brush; with neither flag the field keeps its normal colours.
      const BOOL high = IsHighContrast();
      // Plain in high contrast: the class library's colours.
      if (high && s->look.bPlainInHighContrast) return CFlatBar::OnWndMsg(msg, w, l, result);
      // The bar's colours, or in high contrast the class library's colours on
      // the black brush.
      if (!high || !s->look.bBlackInHighContrast) {
        dc->SetTextColor(s->look.text);
        dc->SetBkColor(RGB(0, 0, 0));
      }
      *result = (LRESULT)m_brushBlack.m_hObject;
      return TRUE;
    }
  }
  // A nonzero lParam marks a control's notification. Menu and accelerator commands carry zero here
  // and pass through.
  if (msg == WM_COMMAND && l) {
    const UINT id = LOWORD(w);
    for (auto& s : m_slots)
      if (s->nId == id && s->pWnd && (LPARAM)s->pWnd->m_hWnd == l) {
        OnControl(id, HIWORD(w));
        *result = 0;
        return TRUE;
      }
  }
  if (msg == WM_HSCROLL && l) {
    for (auto& s : m_slots)
      if (s->pWnd && (LPARAM)s->pWnd->m_hWnd == l) {
        // The position is a signed 16-bit number, so 0xFFFF arrives as -1.
        OnSlider(LOWORD(w), (short)HIWORD(w), s->pWnd);
        *result = 0;
        return TRUE;
      }
  }
  return CFlatBar::OnWndMsg(msg, w, l, result);
}

BOOL CFieldToolBar::IsPlaying() {
  CTarvelinApp* app = CTarvelinApp::Get();
  return app && app->m_bPlaying;
}

BOOL CFieldToolBar::IsRecording() {
  CTarvelinApp* app = CTarvelinApp::Get();
  return app && app->m_bRecording;
}

// The slider counts in measures and ends one past the last event's measure, but not below 3: a
// last event in measure 1 gives 3, one in measure 40 gives 41.
int CFieldToolBar::SliderMax(CSeq* pSeq) {
  if (!pSeq) return 0;
  const int last = pSeq->GetMeterKeyMap()->TicksToMeasure(pSeq->GetLastEventTime());
  return (last < 2 ? 2 : last) + 1;
}

// Returns the tick to go to, or -1 for no move. Thumb positions are measure numbers, and those
// below 1 count as measure 1.
LONG CFieldToolBar::SliderTarget(CSeq* pSeq, UINT nCode, int nPos, BOOL* pbRewind) {
  *pbRewind = FALSE;
  if (!pSeq) return -1;
  CMeterKeyMap* meters = pSeq->GetMeterKeyMap();
  const LONG now = pSeq->GetNow();
  switch (nCode) {
    case SB_LINELEFT:
    case SB_LINERIGHT: {
      const LONG beat = meters->GetTicksPerBeat(now);
      if (beat <= 0) return -1;
      // The beat Now lies in, counted from its measure's start.
      const LONG bar = meters->MbtToTicks(meters->TicksToMeasure(now), 1, 0);
      // With beats of 120 ticks, a measure starting at 480 and Now at 650, the beat starts at 600:
      // right goes to 720 and left to 600. From exactly 600, left goes to 480. Left stops at tick
      // 0.
      const LONG start = bar + (now - bar) / beat * beat;
      if (nCode == SB_LINERIGHT) return start + beat;
      const LONG prev = start < now ? start : start - beat;
      return prev < 0 ? 0 : prev;
    }
    case SB_PAGELEFT: return meters->PrevMeasure(now);
    case SB_PAGERIGHT: return meters->NextMeasure(now);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return meters->MbtToTicks(nPos < 1 ? 1 : nPos, 1, 0);
    // Flagged apart from an ordinary move to 0, so that ApplySlider calls Rewind instead of
    // SetNow.
    case SB_TOP: *pbRewind = TRUE; return 0;
    case SB_BOTTOM: return pSeq->GetLastEventTime();
    default: return -1;
  }
}

// The inner block ends the suspension before the views are told. They get the position read back
// from the sequence, not the requested one. A negative position is ignored.
void CFieldToolBar::SetNowFromBar(CSeq* pSeq, LONG nNow) {
  if (!pSeq || nNow < 0) return;
  {
    CPlaybackSuspend suspend(pSeq);
    pSeq->SetNow(nNow);
  }
  if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq)) doc->NotifyViews(nullptr, HINT_NOW_TIME, pSeq->GetNow());
}

// Refuses to move during playback. After a move the focus goes back to the main frame, so the
// slider does not keep the keyboard.
BOOL CFieldToolBar::ApplySlider(CSeq* pSeq, UINT nCode, int nPos) {
  if (!pSeq || IsPlaying()) return FALSE;
  BOOL rewind = FALSE;
  const LONG to = SliderTarget(pSeq, nCode, nPos, &rewind);
  if (to < 0) return FALSE;
  if (rewind) {
    {
      CPlaybackSuspend suspend(pSeq);
      pSeq->Rewind();
    }
    if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq)) doc->NotifyViews(nullptr, HINT_NOW_TIME, pSeq->GetNow());
  } else {
    SetNowFromBar(pSeq, to);
  }
  if (CWnd* main = GetMainFrame()) main->SetFocus();
  return TRUE;
}

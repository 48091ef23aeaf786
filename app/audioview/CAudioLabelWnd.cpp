/*
 * Paints the column of track numbers and amplitude scales beside the lanes, and passes mouse input
 * on to the view. ComputeScale turns the chosen unit and the song's bit depth into the scale's two
 * ends, LaneScale turns those ends and a lane's height into labels, and OnPaint draws them above
 * and, mirrored, below the lane's middle. Lane positions, the selection and the current lane are
 * read from the view at paint time. The right button is handled here: its menu's command comes
 * back through OnCommand to SetScaleMode.
 */
#include "CAudioLabelWnd.h"

#include <algorithm>
#include <cmath>

#include "AudioViewRes.h"
#include "CAudioView.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CMenu.h"
#include "CSeq.h"
#include "CTrack.h"
#include "ScreenColors.h"

CAudioLabelWnd::~CAudioLabelWnd() = default;

BOOL CAudioLabelWnd::CreateLabels(CAudioView* pView, CWnd* pParent, UINT nId) {
  m_pView = pView;
  // The scale's own small face: Arial, where the desktop has it, else its
  // sans-serif face stands in.
  m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // The static keeps the class name, so the class is registered once however many label columns
  // are created.
  static LPCSTR cls = CBaseApp::RegisterControlClass("KN:AudioLabels", CS_DBLCLKS, nullptr, nullptr, nullptr);
  return Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nId);
}

template <class Fn>
void CAudioLabelWnd::Forward(Fn fn) {
  if (m_pView) m_pView->AsPane(CAudioView::PaneLabels, fn);
}

// With 16 bits the decibel scale runs from 6 - 96 = -90 to 0, and the sample scale from 0 to 2^15
// = 32768. Without a song 16 bits are assumed.
void CAudioLabelWnd::ComputeScale() {
  CSeq* seq = m_pView ? m_pView->GetSeq() : nullptr;
  const int bits = seq ? seq->GetBitDepth() : 16;
  switch (m_nScaleMode) {
    case ScaleDb:
      m_fScaleMax = 0.0f;
      m_fScaleMin = (float)(6 - 6 * bits);
      break;
    case ScaleSamples:
      m_fScaleMax = (float)std::ldexp(1.0, bits - 1);
      m_fScaleMin = 0.0f;
      break;
    default:
      m_fScaleMax = 100.0f;
      m_fScaleMin = 0.0f;
      break;
  }
}

void CAudioLabelWnd::SetScaleMode(int nMode) {
  if (nMode < ScalePercent || nMode > ScaleSamples) return;
  m_nScaleMode = nMode;
  ComputeScale();
  if (m_hWnd) Invalidate();
}

// Labels stand for the steps between the middle and full scale, both left out. In percent, a lane
// of 200 pixels with 10-pixel text gives n = 10, made odd as 11, and half = 5: the labels are 20,
// 40, 60 and 80, the first with nUp = 0.2 * 190 / 2 + 5 = 24. A very low lane gets no labels,
// since half is then at most 1.
std::vector<CAudioLabelWnd::ScaleLabel> CAudioLabelWnd::LaneScale(int nMode, double fMax, double fMin, int nHp,
                                                                  int nHt) {
  std::vector<ScaleLabel> out;
  if (nHp <= 0) return out;
  int n = nMode == ScaleDb ? (int)(std::log((double)nHp) / std::log(2.0)) : (int)(nHp * 0.05);
  if (n % 2 == 0) n++;
  const int half = n / 2;
  for (int i = 1; i < half; i++) {
    ScaleLabel l;
    // Each step of -6 dB halves the height, so decibel labels crowd towards the middle. In a
    // 200-pixel lane n = 7 and half = 3, which leaves -6 dB at 52 and -12 dB at 28 for 10-pixel
    // text.
    l.fValue = nMode == ScaleDb ? -6.0 * i : (double)i / half * (fMax - fMin) + fMin;
    if (nMode != ScaleDb && nHp > 5000) l.strText.Format("%.1f", l.fValue);
    else l.strText.Format("%.f", l.fValue);
    if (nMode == ScaleDb) {
      l.strText += " dB";
      l.nUp = (int)(std::pow(0.5, i) * (nHp - nHt) / 2 + nHt / 2.0);
    } else {
      if (nMode == ScalePercent) l.strText += " %";
      l.nUp = (int)((double)i / half * (nHp - nHt) / 2 + nHt / 2.0);
    }
    out.push_back(l);
  }
  return out;
}

void CAudioLabelWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_pView) return;
  // -1 marks a scale not computed yet; no mode yields it as its upper end.
  if (m_fScaleMax == -1.0f) ComputeScale();
  CRect client;
  GetClientRect(&client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetScreenColor(1);
  dc.FillSolidRect(&client, face);
  CPen hi(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)), shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* oldPen = dc.SelectObject(&hi);
  dc.MoveTo(0, client.top);
  dc.LineTo(0, client.bottom);
  dc.SelectObject(&shadow);
  dc.MoveTo(client.right - 1, client.top);
  dc.LineTo(client.right - 1, client.bottom);
  CFont* oldFont = dc.SelectObject(&g_fontNormal);
  const CAudioViewAxis& v = m_pView->m_vert;
  const LONG units = CAudioView::kLaneUnits;
  // Dividing the origin by the lane height in units skips the lanes scrolled off above.
  for (int lane = std::max<LONG>(v.m_nOrigin, 0) / units; lane < m_pView->GetLaneCount(); lane++) {
    const int top = v.ToPixel(lane * units), bottom = v.ToPixel((lane + 1) * units);
    if (top >= client.bottom) break;
    const int Hp = bottom - top, mid = top + Hp / 2;
    CTrack* t = m_pView->GetLane(lane)->m_pTrack;
    const BOOL selected = t && m_pView->IsTrackSelected(t->m_nNumber);
    dc.SelectObject(&g_fontNormal);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(selected ? text : face);
    dc.SetTextColor(selected ? face : text);
    CString num;
    if (t) num.Format("%d", t->m_nNumber + 1);
    const int th = dc.GetTextExtent("0", 1).cy;
    // The opaque text call also fills this strip, which gives a selected lane its inverted
    // background even when it has no number to show.
    CRect strip(client.left, top + 2, client.right, bottom);
    dc.ExtTextOut(1, mid - th / 2, ETO_OPAQUE | ETO_CLIPPED, &strip, num, nullptr);
    if (lane == m_pView->m_nCurLane) {
      CBrush brush(text);
      CPen pen(PS_SOLID, 1, text);
      CBrush* ob = dc.SelectObject(&brush);
      CPen* op = dc.SelectObject(&pen);
      const POINT pts[3] = {{client.right - 20, mid - 5}, {client.right - 10, mid}, {client.right - 20, mid + 5}};
      dc.Polygon(pts, 3);
      // The brush and pen are destroyed at the end of this block, and GDI cannot delete an object
      // still selected into a device context.
      dc.SelectObject(ob);
      dc.SelectObject(op);
    }
    dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? face : text);
    const int Ht = dc.GetTextExtent("0", 1).cy;
    for (const ScaleLabel& l : LaneScale(m_nScaleMode, m_fScaleMax, m_fScaleMin, Hp, Ht)) {
      const int y = mid - l.nUp;
      auto right = [&](const CString& s, int at) {
        const int w = dc.GetTextExtent(s, s.GetLength()).cx;
        dc.TextOut(client.right - 1 - w, at, s, s.GetLength());
      };
      right(l.strText, y);
      // A decibel label reads the same on both sides; the other units show the negated value
      // below.
      CString below = l.strText;
      if (m_nScaleMode != ScaleDb) {
        below.Format(Hp > 5000 ? "%.1f" : "%.f", -l.fValue);
        if (m_nScaleMode == ScalePercent) below += " %";
      }
      // Mirrors the text's top about the middle. With mid = 100, Ht = 10 and y = 76 the lower text
      // starts at 190 - 76 + 1 = 115.
      right(below, 2 * (mid - Ht / 2) - y + 1);
    }
    dc.SelectObject(&shadow);
    dc.MoveTo(client.left, bottom - 1);
    dc.LineTo(client.right, bottom - 1);
    dc.MoveTo(client.right * 4 / 5, mid);
    dc.LineTo(client.right, mid);
    dc.SelectObject(&hi);
    dc.MoveTo(client.left, bottom);
    dc.LineTo(client.right, bottom);
  }
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
}

void CAudioLabelWnd::OnLButtonDown(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonDown(f, p); });
}
void CAudioLabelWnd::OnLButtonUp(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonUp(f, p); });
}
void CAudioLabelWnd::OnLButtonDblClk(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonDblClk(f, p); });
}
void CAudioLabelWnd::OnMouseMove(UINT f, CPoint p) {
  Forward([&] { m_pView->OnMouseMove(f, p); });
}

void CAudioLabelWnd::OnRButtonDown(UINT, CPoint p) {
  Forward([&] {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, ID_AUDV_SCALE_PERCENT, "Percentage");
    menu.AppendMenu(MF_STRING, ID_AUDV_SCALE_DB, "dB");
    menu.AppendMenu(MF_STRING, ID_AUDV_SCALE_SAMPLES, "Sample Values");
    // The mode serves as the menu position, so the items above must stay in the order of the mode
    // enum.
    menu.CheckMenuItem((UINT)m_nScaleMode, MF_BYPOSITION | MF_CHECKED);
    CPoint at = p;
    ClientToScreen(&at);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
  });
}

BOOL CAudioLabelWnd::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  if (id >= ID_AUDV_SCALE_PERCENT && id <= ID_AUDV_SCALE_SAMPLES) {
    // The three command ids are consecutive and in the order of the modes, so the difference is
    // the mode.
    SetScaleMode((int)(id - ID_AUDV_SCALE_PERCENT));
    return TRUE;
  }
  return CWnd::OnCommand(w, l);
}

BOOL CAudioLabelWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // The view drops its own mouse action first, then the base class does its default handling.
  if (msg == WM_CANCELMODE && m_pView) {
    Forward([&] { m_pView->OnCancelMode(); });
    CWnd::OnWndMsg(msg, w, l, result);
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

/*
 * Shows the events of one or more tracks as rows of text and lets the user select, edit, insert,
 * delete, hear and print them. m_tracks holds the listed tracks and m_rows the visible events
 * drawn from them; a row number leads through m_rows to a clip and an index in it. Input arrives
 * at EditCell, which changes a copy of the event and hands it to an undoable action, after which
 * the rows are rebuilt or repainted. The cursor may stand one row past the last event, so row
 * numbers run from 0 to Count() inclusive. FormatCell supplies the text for both screen and paper.
 */
#include "CEventView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AfxFontDialog.h"
#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CAudEvent.h"
#include "CBaseApp.h"
#include "CCellPropEditCtrl.h"
#include "CEventListManagerDlg.h"
#include "CEventViewFactory.h"
#include "CEventViewFrame.h"
#include "CEventViewHeader.h"
#include "CEventKindDlg.h"
#include "CEvtSel.h"
#include "CInsertEvent.h"
#include "CInstrument.h"
#include "CMenu.h"
#include "CMeterKeyMap.h"
#include "CModifyEvent.h"
#include "CNameList.h"
#include "CPitchStr.h"
#include "CPlaybackSuspend.h"
#include "CPrintInfo.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CRemoveEvent.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "DocHints.h"
#include "DrawSolidRect.h"
#include "EventListRes.h"
#include "ResString.h"
#include "ScreenColors.h"
#include "SeqEngine.h"
#include "TarvelinRes.h"
#include "TransportRes.h"
#include "UndoRes.h"
#include "VnxDraw.h"
#include "win32/Win32Beep.h"

IMPLEMENT_DYNCREATE(CEventView, CAppView)

namespace {
// Widths in characters; the starts follow from them.
int g_widths[EVL_COLUMNS] = {2, 5, 12, 13, 4, 8, 10, 5, 8};
int g_starts[EVL_COLUMNS] = {0, 3, 9, 22, 36, 41, 50, 61, 67};

// The seventeen kinds: the type, the screen-colour slot of the row's text
// and the command that shows or hides it. The names are strings from
// IDS_EVL_KIND_FIRST in this order.
struct KindRow {
  int nType;
  int nColor;
  UINT nCommand;
};
const KindRow kKinds[17] = {
    {CEvent::Note, 7, ID_EVL_SHOW_NOTE},        {CEvent::KeyAft, 8, ID_EVL_SHOW_KEYAFT},
    {CEvent::Control, 9, ID_EVL_SHOW_CONTROL},  {CEvent::Patch, 10, ID_EVL_SHOW_PATCH},
    {CEvent::ChanAft, 11, ID_EVL_SHOW_CHANAFT}, {CEvent::Wheel, 12, ID_EVL_SHOW_WHEEL},
    {CEvent::SysxBank, 13, ID_EVL_SHOW_SYSXBANK}, {CEvent::Text, 14, ID_EVL_SHOW_TEXT},
    {CEvent::Lyric, 14, ID_EVL_SHOW_LYRIC},     {CEvent::MCIcmd, 14, ID_EVL_SHOW_MCI},
    {CEvent::Audio, 14, ID_EVL_SHOW_AUDIO},     {CEvent::Exprsn, 14, ID_EVL_SHOW_EXPRESSION},
    {CEvent::Hairpin, 14, ID_EVL_SHOW_HAIRPIN}, {CEvent::Chord, 14, ID_EVL_SHOW_CHORD},
    {CEvent::SysxData, 13, ID_EVL_SHOW_SYSXDATA}, {CEvent::RPN, 9, ID_EVL_SHOW_RPN},
    {CEvent::NRPN, 9, ID_EVL_SHOW_NRPN},
};

const char* const kBankMethods[4] = {"Normal", "Controller 0", "Controller 32", "Patch 100.."};

// A typed value over the four bank-select methods.
class CPropBankSel : public CPropEnum {
 public:
  // The value is an index into kBankMethods, so the range 0 to 3 has to match that table's size.
  explicit CPropBankSel(int v) : CPropEnum(v, 0, 3) {}
  CProperty* Clone() const override { return new CPropBankSel(*this); }
  void ToString(CString& out, CSeq*) const override {
    out = GetInt() >= 0 && GetInt() <= 3 ? kBankMethods[GetInt()] : "";
  }
  BOOL FromString(LPCSTR text, CSeq* s) override {
    // A method's name is accepted in upper or lower case; other text goes to the base class to be
    // read.
    for (int i = 0; i < 4; i++)
      if (text && CString(text).CompareNoCase(kBankMethods[i]) == 0) {
        m_int.m_nValue = i;
        return TRUE;
      }
    return CPropEnum::FromString(text, s);
  }
};

// The song's clock becoming audio, taken back with the step it is part of.
class CSetClockAction : public CUndoAction {
 public:
  // Created once the clock has already been switched, so the action starts out as done and the
  // constructor leaves the song alone.
  CSetClockAction(CSeq* pSeq, CSeq::Clock eOld, CSeq::Clock eNew) : m_pSeq(pSeq), m_eOld(eOld), m_eNew(eNew) {}
  LPCSTR GetName() override { return ""; }
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  BOOL Undo() override {
    m_pSeq->SetClock(m_eOld);
    m_bUndone = TRUE;
    return TRUE;
  }
  BOOL Redo() override {
    m_pSeq->SetClock(m_eNew);
    m_bUndone = FALSE;
    return TRUE;
  }

 private:
  CSeq* m_pSeq;
  CSeq::Clock m_eOld, m_eNew;
  BOOL m_bUndone = FALSE;
};

// The kind change that brings audio: its parts as one undo step.
class CKindChangeStep : public CUndoComposite {
 public:
  using CUndoComposite::CUndoComposite;
  // Passes the step to the undo history. On FALSE the step still belongs to the caller, which has
  // to delete it.
  static BOOL Record(CSeq* pSeq, CUndoAction* pStep) { return AddToHistory(pSeq, pStep); }
};

CInstrument* InstrumentOf(CTrack* t, const CEvent& e) {
  if (!t) return nullptr;
  // A track with a channel of its own overrides the channel stored in the event; with a negative
  // track channel the event's own is used.
  return SeqGetInstrument(t->m_nPort, t->m_nChannel >= 0 ? t->m_nChannel : e.GetChannel());
}

// The key signature in force at the tick, transposed by the track's key
// offset when that is not a whole number of octaves.
int SpellingSignature(CSeq* s, CTrack* t, LONG tick) {
  int sig = 0;
  if (s && s->GetMeterKeyMap() && s->GetMeterKeyMap()->GetCount() > 0) {
    // A tick ahead of the first entry can give a negative index; the first entry's key is used
    // then.
    const int i = std::max(0, s->GetMeterKeyMap()->FindIndex(tick));
    sig = (int)s->GetMeterKeyMap()->GetEntry(i)->nKey;
  }
  const int k = t ? t->m_nKeyPlus : 0;
  // Works on a circle of twelve and folds the result into -6 to 5. The 1206 is a multiple of 12
  // plus 6, which the final -6 takes off again, and the extra +12 keeps the remainder from being
  // negative. Signature 0 with offset -1 gives 1201, remainder 1, result -5; an offset of 12 or
  // -12 skips the step.
  if (k % 12 != 0) sig = ((k * 5 + 1206 + sig) % 12 + 12) % 12 - 6;
  return sig;
}
}  // namespace

int EventListColumns::Width(int c) { return c >= 0 && c < EVL_COLUMNS ? g_widths[c] : 0; }
int EventListColumns::Start(int c) { return c >= 0 && c < EVL_COLUMNS ? g_starts[c] : 0; }

// Only the two time columns change width. Each start is the previous start plus its width plus one
// blank character: 0+2+1 = 3, then 3+5+1 = 9. With the wider columns, column 3 moves from 22 to 24
// and column 4 from 36 to 39. The tables are shared by all event lists, so a change reaches each
// of them at its next repaint.
void EventListColumns::Compute(BOOL bJapanese) {
  g_widths[2] = bJapanese ? 14 : 12;
  g_widths[3] = bJapanese ? 14 : 13;
  g_starts[0] = 0;
  for (int c = 1; c < EVL_COLUMNS; c++) g_starts[c] = g_starts[c - 1] + g_widths[c - 1] + 1;
}

// One shared set, built at the first call. Only sendTrackEvent has a default here, so callers test
// a hook before using it.
EventListHooks& EventListHooks::Get() {
  static EventListHooks hooks = [] {
    EventListHooks h;
    h.sendTrackEvent = [](CTrack* t, const CEvent& e, int k, int v) { SeqSendTrackEvent(t, e, k, v); };
    return h;
  }();
  return hooks;
}

// ---- construction and the application view

CEventView::CEventView() : m_rows(&m_tracks) {
  for (const KindRow& k : kKinds) {
    // Copied into a local so that each handler captures its own kind by value.
    const int type = k.nType;
    OnCommandId(k.nCommand, [this, type] { ToggleKindRows(type); });
    OnUpdateCommandUI(k.nCommand, [this, type](CCmdUI* ui) {
      ui->Enable(TRUE);
      // A menu item is checked while its kind is shown; a tool-bar button
      // is pressed while it is hidden.
      const BOOL shown = m_rows.IsKindShown(type);
      ui->SetCheck(ui->m_pOther ? !shown : shown);
    });
  }
  OnCommandId(ID_EVL_MANAGER, [this] {
    CEventListManagerDlg dlg(this, this);
    dlg.DoModal();
    Invalidate();
  });
  OnCommandId(ID_EVL_INSERT, [this] { InsertEvent(); });
  OnCommandId(ID_EVL_DELETE, [this] { DeleteEvent(); });
  OnCommandId(ID_EVL_PICK_TRACK, [this] { PickTrack(); });
  OnUpdateCommandUI(ID_EVL_PICK_TRACK,
                    [](CCmdUI* ui) { ui->Enable(EventListHooks::Get().pickTracks != nullptr); });
  OnCommandId(ID_EVL_PRINT_FONT, [this] { OnConfigurePrintFont(); });
}

CEventView::~CEventView() = default;

CBaseAppViewFactory* CEventView::GetFactory() { return CEventViewFactory::GetInstance(); }
UINT CEventView::GetViewId() { return ID_VIEW_EVENTLIST; }

CTarvelinDoc* CEventView::GetDoc() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }
CSeq* CEventView::GetSeq() const {
  CTarvelinDoc* d = GetDoc();
  return d ? d->GetSeq() : nullptr;
}

void CEventView::GetFrameTitle(CString& strTitle) {
  if (auto* f = dynamic_cast<CEventViewFrame*>(m_pFrame)) f->GetTitle(strTitle);
}

BOOL CEventView::SaveLayout(CFile* pFile) {
  auto* f = dynamic_cast<CEventViewFrame*>(m_pFrame);
  return f ? f->SaveLayout(pFile) : FALSE;
}

BOOL CEventView::LoadLayout(CFile* pFile, const LayoutChunkHeader*, DWORD nLength, int nSource) {
  auto* f = dynamic_cast<CEventViewFrame*>(m_pFrame);
  return f ? f->LoadLayout(pFile, nLength, m_bPlacementOnly) : FALSE;
}

// The flag is set only around the base call. A LoadLayout reached from inside it asks the frame
// for the placement alone, while a later one gets the full layout.
void CEventView::LoadViewData() {
  m_bPlacementOnly = TRUE;
  CAppView::LoadViewData();
  m_bPlacementOnly = FALSE;
}

BOOL CEventView::GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  auto* f = dynamic_cast<CEventViewFrame*>(m_pFrame);
  return f ? f->GetTracks(bAll, pTracks) : FALSE;
}

// ---- geometry

int CEventView::LineHeight() { return std::max(8, g_nLineHeight); }
int CEventView::CharWidth() { return std::max(1, g_nAveCharWidth); }

// Counts whole rows only: a height of 205 with lines of 16 gives 12. A very low window gives 0,
// which is why the key and scroll code raise the result to at least 1.
int CEventView::VisibleRows() const {
  CRect r;
  GetClientRect(&r);
  return r.Height() / LineHeight();
}

// Measured from the first column scrolled into view. With m_nFirstCol at 2 and characters 8 wide,
// column 3 lies at (22 - 9) * 8 = 104, and column 0 at -72, left of the window.
int CEventView::ColumnX(int c) const { return (g_starts[c] - g_starts[m_nFirstCol]) * CharWidth(); }

// ---- kinds

int CEventView::KindIndex(int nType) {
  for (int i = 0; i < 17; i++)
    if (kKinds[i].nType == nType) return i;
  return -1;
}

int CEventView::KindOfIndex(int nIndex) { return nIndex >= 0 && nIndex < 17 ? kKinds[nIndex].nType : -1; }

int CEventView::KindCommand(int nType) {
  const int i = KindIndex(nType);
  return i < 0 ? 0 : (int)kKinds[i].nCommand;
}

int CEventView::KindColorSlot(int nType) {
  const int i = KindIndex(nType);
  return i < 0 ? 1 : kKinds[i].nColor;
}

// ---- cells

int CEventView::FormatCell(CTrack* pTrack, const CEvent& e, int nCol, CString& strText, BOOL* pbRight,
                           BOOL* pbClipped) {
  strText.Empty();
  BOOL right = TRUE, clipped = FALSE;
  // A track brings its own song for the time formats; without one the view's song is used.
  CSeq* seq = pTrack ? pTrack->m_pSeq : GetSeq();
  const int type = e.GetType();
  const LONG tick = (LONG)e.GetTime();
  auto number = [&strText](long v) { strText.Format("%ld", v); };
  switch (nCol) {
    case 0: right = FALSE; break;
    // Track numbers count from 0 inside the program and from 1 on the screen; channels below are
    // treated the same way.
    case 1: number(pTrack ? pTrack->m_nNumber + 1 : 0); break;
    case 2: CPropHMSF(tick, 0, 0x7FFFFFFF).ToString(strText, seq); break;
    case 3: CPropMBT(tick, 0, 0x7FFFFFFF).ToString(strText, seq); break;
    case 4:
      if (e.IsChannelEvent()) number(e.GetChannel() + 1);
      else strText = "n/a";
      break;
    case 5: {
      right = FALSE;
      const int i = KindIndex(type);
      if (i >= 0) strText = GetCachedResString(nullptr, IDS_EVL_KIND_FIRST + i);
      break;
    }
    case 6:
      right = FALSE;
      switch (type) {
        case CEvent::Note:
        case CEvent::KeyAft: {
          clipped = TRUE;
          CInstrument* inst = InstrumentOf(pTrack, e);
          CNameList* list = inst && pTrack ? inst->GetNoteNames(pTrack->m_nBank, pTrack->m_nPatch) : nullptr;
          const int key = e.GetData1() & 0x7F;
          // Without a name list, or with one that stands for plain pitch names, the key is spelled
          // in the key signature at this tick. Otherwise the instrument's own name for the key is
          // shown, for example for a drum.
          if (!list || list->IsPitchNames()) {
            char buf[16] = {};
            g_pitchStr.PitchToString(key, SpellingSignature(seq, pTrack, tick), buf,
                                     (IDiatonicString::EnharmonicSpelling)e.GetEnharmonic());
            strText = buf;
          } else {
            strText = list->GetName(key);
          }
          break;
        }
        case CEvent::Control: {
          clipped = TRUE;
          CInstrument* inst = InstrumentOf(pTrack, e);
          if (inst && inst->GetControllerNames()) strText = inst->GetControllerNames()->GetName(e.GetCtrlNum());
          else number(e.GetCtrlNum());
          break;
        }
        case CEvent::RPN:
        case CEvent::NRPN: {
          clipped = TRUE;
          CInstrument* inst = InstrumentOf(pTrack, e);
          CNameList* list = inst ? (type == CEvent::RPN ? inst->GetRpnNames() : inst->GetNrpnNames()) : nullptr;
          // Only a name the list really holds is taken; other parameter numbers are shown in
          // CPropRPN's number format.
          if (list && list->HasName(e.GetCtrlNum())) strText = list->GetName(e.GetCtrlNum());
          else CPropRPN(e.GetCtrlNum()).ToString(strText, seq);
          break;
        }
        case CEvent::Patch:
          if (e.GetBankSelMethod() >= 0 && e.GetBankSelMethod() <= 3) strText = kBankMethods[e.GetBankSelMethod()];
          break;
        case CEvent::ChanAft: right = TRUE, number(e.GetValue()); break;
        // The 14-bit value is shown around its centre: 8192 appears as 0, 0 as -8192 and 16383 as
        // 8191. EditCell adds the 8192 back.
        case CEvent::Wheel: right = TRUE, number(e.GetValue14() - 8192); break;
        case CEvent::SysxBank: right = TRUE, number(e.GetData1()); break;
        case CEvent::Text:
        case CEvent::MCIcmd:
        case CEvent::Exprsn: strText = e.GetText() ? e.GetText() : ""; break;
        case CEvent::Chord:
          if (CEventChord* c = e.GetChord()) strText = c->m_pszName ? c->m_pszName : "";
          break;
        case CEvent::Lyric: CPropLyric(e.GetText() ? e.GetText() : "", 0x7FFFFFFF).ToString(strText, seq); break;
        case CEvent::Hairpin: strText = e.GetData1() ? "Crescendo" : "Decrescendo"; break;
        case CEvent::Audio:
          if (CAudEvent* a = e.GetAudEvent()) strText = a->GetDescription().c_str();
          break;
        case CEvent::SysxData: CPropSysx(e.GetSysxDataLength(), e.GetSysxData()).ToString(strText, seq); break;
        default: break;
      }
      break;
    case 7:
      switch (type) {
        case CEvent::Note:
        case CEvent::Audio: number(e.GetVelocity()); break;
        case CEvent::KeyAft: number(e.GetValue()); break;
        case CEvent::Control: number(e.GetCtrlValue()); break;
        case CEvent::RPN:
        case CEvent::NRPN: CPropRPN(e.GetCtrlValue()).ToString(strText, seq); break;
        case CEvent::Patch:
          // A bank of 0xFFFF reads as -1 when taken as a short and stands for no bank; it is also
          // what EditEventKind stores in a new patch event.
          if ((short)e.GetBank() == -1) strText = "---";
          else number((short)e.GetBank());
          break;
        default: break;
      }
      break;
    case 8:
      switch (type) {
        case CEvent::Note:
        case CEvent::Hairpin: CPropDur(e.GetNoteDuration()).ToString(strText, seq); break;
        case CEvent::Audio:
          right = FALSE;
          if (CAudEvent* a = e.GetAudEvent()) strText.Format("%ld samples", (long)a->GetDuration());
          break;
        case CEvent::Patch: {
          right = FALSE;
          CInstrument* inst = InstrumentOf(pTrack, e);
          // The names are looked up by the bank in the event itself. Without an instrument or a
          // list for that bank the cell stays empty.
          if (CNameList* list = inst ? inst->GetPatchNames((short)e.GetBank()) : nullptr)
            strText = list->GetName(e.GetPatch());
          break;
        }
        default: break;
      }
      break;
    default: break;
  }
  if (pbRight) *pbRight = right;
  if (pbClipped) *pbClipped = clipped;
  return strText.GetLength();
}

// ---- drawing

BOOL CEventView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetScreenColor(0));
  return TRUE;
}

// The second font is needed only for the text of Text and Lyric events, and only in Japanese mode
// with a text character set other than Shift-JIS. Screen, printing and in-place editing all ask
// here, so they agree on the font.
BOOL CEventView::UsesAnsiTextFont(int nEventType, int nColumn) {
  CAppShell* app = CAppShell::Get();
  return nColumn == 6 && (nEventType == CEvent::Text || nEventType == CEvent::Lyric) && app && app->m_bJapanese &&
         GetTextCharSet() != SHIFTJIS_CHARSET;
}

// Repaints the rows the clip box touches, with one spare row on either side. The cursor comes last
// because it is drawn by inverting what lies under it.
void CEventView::OnDraw(CDC* pDC) {
  const int H = LineHeight(), W = CharWidth();
  CRect clip;
  pDC->GetClipBox(&clip);
  CRect client;
  GetClientRect(&client);
  if (clip.IsRectEmpty()) clip = client;
  pDC->FillSolidRect(&clip, GetScreenColor(0));
  const int first = std::max(0, clip.top / H - 1 + m_nTopRow);
  // The last row may equal Count(): that blank row gets its ruled line too, since the cursor can
  // stand on it.
  const int last = std::min(Count(), clip.bottom / H + 1 + m_nTopRow);
  CFont* oldFont = pDC->SelectObject(&g_fontNormal);
  pDC->SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 1, ScaleColor(GetScreenColor(0), 80, 100));
  CPen* oldPen = pDC->SelectObject(&pen);
  CTrkEvtSelection* sel = GetDoc() ? GetDoc()->GetSelection() : nullptr;
  for (int r = first; r <= last; r++) {
    const int y = (r - m_nTopRow) * H;
    if (r < Count()) {
      CStream* s = nullptr;
      int i = 0;
      if (!m_rows.GetAt(r, &s, &i)) break;
      CEvent e;
      s->GetEvent(e, i);
      CEvtSel* es = sel ? sel->FindEvtSel(s) : nullptr;
      // The selection mark fills the first three characters, which are column 0 and its gap. This
      // column has no text, so the loop below starts at 1 or later.
      if (es && es->Contains(i)) pDC->FillSolidRect(0, y, 3 * W, H, RGB(0, 0, 0));
      pDC->SetTextColor(GetScreenColor(KindColorSlot(e.GetType())));
      CTrack* t = s->GetTrack();
      for (int c = std::max(1, m_nFirstCol); c < EVL_COLUMNS; c++) {
        CString text;
        BOOL right = TRUE, clipped = FALSE;
        if (FormatCell(t, e, c, text, &right, &clipped) == 0) continue;
        const int x = ColumnX(c);
        // Half a character of space goes in front of the text, so that it does not touch the
        // cursor's frame.
        CRect cell(x + W / 2, y, x + W / 2 + g_widths[c] * W, y + H);
        const BOOL ansi = UsesAnsiTextFont(e.GetType(), c);
        if (ansi) pDC->SelectObject(&g_fontNormalAnsi);
        if (right) {
          const CSize ext = pDC->GetTextExtent(text);
          pDC->TextOut(cell.right - ext.cx, y, text, text.GetLength());
        } else if (clipped) {
          // Names of notes, controllers and parameters are cut at the cell's edge because a value
          // follows in the next column. Other left-aligned text may run on to the right.
          pDC->ExtTextOut(cell.left, y, ETO_CLIPPED, &cell, text, nullptr);
        } else {
          pDC->TextOut(cell.left, y, text, text.GetLength());
        }
        if (ansi) pDC->SelectObject(&g_fontNormal);
      }
    }
    pDC->MoveTo(clip.left, y + H - 1);
    pDC->LineTo(clip.right, y + H - 1);
  }
  // The old pen goes back before the local one is destroyed, because a GDI object must not be
  // deleted while it is selected.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldFont);
  // The fill at the top wiped out the cursor within the clip box, so it is drawn again there if it
  // is meant to be visible.
  if (m_bCursorShown) DrawCursor(pDC);
}

// Draws two nested focus rectangles, which invert the pixels beneath them; a second call at the
// same place removes them. The place comes from the current row, column and scroll position, so
// the cursor has to be hidden before any of these change, or the old frame stays on the screen.
void CEventView::DrawCursor(CDC* pDC) {
  const int H = LineHeight(), W = CharWidth();
  const int x = ColumnX(m_nCurCol);
  CRect inner(x - 1, (m_nCurRow - m_nTopRow) * H - 1, x + (g_widths[m_nCurCol] + 1) * W,
              (m_nCurRow - m_nTopRow) * H - 1 + H + 1);
  const COLORREF oldText = pDC->SetTextColor(0xFFFF00);
  const COLORREF oldBk = pDC->SetBkColor(0xFFFFFF);
  pDC->DrawFocusRect(&inner);
  CRect outer = inner;
  outer.InflateRect(1, 1);
  pDC->DrawFocusRect(&outer);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
}

void CEventView::ShowCursor(BOOL bShow) {
  // Without a window only the wish is kept, and the first OnDraw acts on it.
  if (!m_hWnd) {
    m_bCursorShown = bShow;
    return;
  }
  if (bShow == m_bCursorShown) return;
  // Pending repaints run first, while the flag still says hidden, so that the frame is inverted
  // onto finished pixels.
  if (bShow) UpdateWindow();
  // Drawn twice the cursor is gone: XOR.
  CDC* dc = GetDC();
  if (dc) {
    DrawCursor(dc);
    ReleaseDC(dc);
  }
  m_bCursorShown = bShow;
}

// The two extra pixels above and below take in the outer cursor frame, which reaches beyond the
// row itself. InvalidateCell leaves the same margin.
void CEventView::InvalidateRow(int nRow) {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  r.top = (nRow - m_nTopRow) * LineHeight() - 2;
  r.bottom = r.top + LineHeight() + 4;
  InvalidateRect(&r, TRUE);
}

void CEventView::InvalidateCell(int nRow, int nCol) {
  if (!m_hWnd) return;
  const int H = LineHeight(), W = CharWidth();
  CRect r(ColumnX(nCol) - 2, (nRow - m_nTopRow) * H - 2, ColumnX(nCol) + (g_widths[nCol] + 2) * W,
          (nRow - m_nTopRow) * H + H + 2);
  InvalidateRect(&r, TRUE);
}

// Reaches down to the window's bottom edge, because an inserted or removed row shifts all rows
// after it.
void CEventView::InvalidateFrom(int nRow) {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  r.top = std::max(0, (nRow - m_nTopRow) * LineHeight() - 2);
  InvalidateRect(&r, TRUE);
}

void CEventView::InvalidateMark(int nRow) {
  if (!m_hWnd) return;
  CRect r(0, (nRow - m_nTopRow) * LineHeight(), 3 * CharWidth(), (nRow - m_nTopRow + 1) * LineHeight());
  InvalidateRect(&r, TRUE);
}

void CEventView::Beep() { MessageBeep(0); }

BOOL CEventView::IsPlaying() const {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

void CEventView::ShowMessage(UINT nId) {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(nId, 0);
  else AfxMessageBox(nId, MB_ICONEXCLAMATION);
}

CTrack* CEventView::TrackOf(CStream* pClip) const { return pClip ? pClip->GetTrack() : nullptr; }

// Finds the event under the cursor. On the blank last row it fails unless bLast is set, which
// takes the last event in its place. The outputs are optional and are written only on success.
BOOL CEventView::CurrentEvent(CStream** ppClip, int* pIndex, CEvent* pEvent, BOOL bLast) {
  int row = m_nCurRow;
  if (row >= Count()) {
    if (!bLast || Count() == 0) return FALSE;
    row = Count() - 1;
  }
  CStream* s = nullptr;
  int i = 0;
  if (!m_rows.GetAt(row, &s, &i)) return FALSE;
  if (ppClip) *ppClip = s;
  if (pIndex) *pIndex = i;
  if (pEvent) s->GetEvent(*pEvent, i);
  return TRUE;
}

// ---- rows, the cursor and scrolling

void CEventView::ComputeTopRow(BOOL bCentred) {
  const int V = VisibleRows();
  const int n = bCentred ? (V - 1) / 2 : V - 1;
  m_nTopRow = m_nCurRow > n ? m_nCurRow - n + 1 : 0;
  if (m_nTopRow < 0) m_nTopRow = 0;
}

void CEventView::SetScrollBars() {
  // One more than the events, so that the blank row at the end can be scrolled to.
  if (auto* f = dynamic_cast<CEventViewFrame*>(m_pFrame)) f->SetScrollBars(Count() + 1, VisibleRows(), m_nTopRow,
                                                                             m_nFirstCol);
}

// Keeps the cursor's row number, not its event: if rows were added or removed above it, it stands
// on another event afterwards. The number is limited to Count(), the blank row.
void CEventView::Rebuild() {
  m_rows.Reset(0);
  m_nCurRow = std::min(m_nCurRow, Count());
  ComputeTopRow(FALSE);
  Invalidate();
  SetScrollBars();
}

void CEventView::OnInitialUpdate() {
  CAppView::OnInitialUpdate();
  CSet<CTrack*> chosen;
  // The track view, when there is one, fills the set with its chosen tracks.
  if (CTarvelinDoc* doc = GetDoc()) SendToTrackViewAppView(doc, TRUE, &chosen);
  for (int i = 0; i < chosen.GetCount(); i++) m_tracks.SetAt(chosen[i]->m_nNumber, chosen[i]);
  CSeq* s = GetSeq();
  // Without a track view the current track is listed.
  if (m_tracks.IsEmpty() && s) {
    const int current = GetDoc()->GetCurrentTrack();
    if (CTrack* t = s->GetTrack(current >= 0 ? current : 0)) m_tracks.SetAt(t->m_nNumber, t);
    else if (s->m_Tracks.GetCount() > 0) m_tracks.SetAt(s->m_Tracks.GetKeyAt(0), s->m_Tracks.GetValueAt(0));
  }
  // Reset returns the row that belongs to the given time, so the list opens at the song's current
  // position.
  m_nCurRow = s ? m_rows.Reset(s->GetNow()) : m_rows.Reset(0);
  if (auto* f = dynamic_cast<CEventViewFrame*>(m_pFrame)) f->LayoutPanes();
  ComputeTopRow(FALSE);
  SetScrollBars();
  RenewFrameTitle();
}

void CEventView::OnSize(UINT type, int cx, int cy) {
  CAppView::OnSize(type, cx, cy);
  SetScrollBars();
}

void CEventView::RenewFrameTitle() {
  if (auto* f = dynamic_cast<CFrameWnd*>(m_pFrame)) f->OnUpdateFrameTitle(TRUE);
}

void CEventView::CloseFrame() {
  // Posted and not sent, so the notification that led here can finish before the frame and this
  // view are destroyed.
  if (m_pFrame && m_pFrame->m_hWnd) m_pFrame->PostMessage(WM_CLOSE);
}

// Answers a change elsewhere with the smallest response that is enough: repaint, rebuild, follow
// the time, close, or nothing. The pHint argument carries a plain number or a clip's address, not
// an object. Hints without a case of their own rebuild the list, so a new hint needs a case only
// when a rebuild is too much.
void CEventView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  const LPARAM param = (LPARAM)pHint;
  // For the hints that use it the parameter is a track number, and -1 stands for all tracks.
  auto listed = [this, param] { return param == -1 || m_tracks.Lookup((int)param); };
  switch (lHint) {
    case HINT_TEMPO: {
      CRect r;
      GetClientRect(&r);
      // Tempo changes what a tick means in clock time only, so just column 2 is repainted.
      r.left = ColumnX(2) - 2;
      r.right = ColumnX(2) + (g_widths[2] + 2) * CharWidth();
      InvalidateRect(&r);
      return;
    }
    case HINT_METERKEY:
    case 4:
    case HINT_SELECTION_RANGE:
    case 25: Invalidate(); return;
    case 5:
      if (listed()) RenewFrameTitle();
      return;
    case 7:
    case 8:
    case 9:
    case 11:
    case HINT_INSTRUMENTS:
      if (listed()) Invalidate();
      return;
    case HINT_NOW_TIME: FollowNow((LONG)param); return;
    case HINT_TRACK_CONTENTS:
      if (listed()) Rebuild();
      return;
    case HINT_CLIP_REMOVED: {
      auto* clip = reinterpret_cast<CStream*>(param);
      for (int i = 0; i < m_tracks.GetCount(); i++) {
        CTrack* t = m_tracks.GetValueAt(i);
        // The window closes when the clip that goes is the only one of a listed track. The pointer
        // is only compared here and never followed.
        if (clip && t && t->GetClipCount() == 1 && t->GetClip(0) == clip) {
          CloseFrame();
          return;
        }
      }
      return;
    }
    case HINT_TRACK_REMOVED:
      if (m_tracks.Lookup((int)param)) CloseFrame();
      return;
    case HINT_TRACK_SETTINGS:
    case 10:
    case HINT_TRACKS_SHIFTED:
    case HINT_TRACKS_RENUMBERED:
    case 20:
    case 21:
    case 22: return;
    default: Rebuild(); return;
  }
}

// Brings the cursor to the row at the song's time, whether playing or moved by another view.
// Depending on what is visible it moves the cursor, scrolls the list beneath it, or centres the
// list on the new row.
void CEventView::FollowNow(LONG nTick) {
  if (Count() == 0) return;
  const BOOL atEnd = m_nCurRow >= Count();
  CEvent e;
  {
    CStream* s = nullptr;
    int i = 0;
    if (!m_rows.GetAt(atEnd ? Count() - 1 : m_nCurRow, &s, &i)) return;
    s->GetEvent(e, i);
  }
  const int nowRow = m_rows.RowAtTime(nTick);
  // An event already at this tick keeps the cursor, so on the third of several simultaneous events
  // it is not pulled back to the first. The exception is a cursor on the blank row when the last
  // event lies at time 0.
  if (((LONG)e.GetTime() == nTick || m_nCurRow == nowRow) && !(atEnd && e.GetTime() == 0)) return;
  const int V = VisibleRows();
  const BOOL wasVisible = m_nTopRow <= m_nCurRow && m_nCurRow < m_nTopRow + V - 1;
  const BOOL nowVisible = m_nTopRow <= nowRow && nowRow < m_nTopRow + V - 1;
  // The list does not scroll after the time while a mouse drag is running here or Scroll Lock is
  // on; the low bit of GetKeyState is the key's toggle state.
  const BOOL following = CWnd::GetCapture() != this && !(GetKeyState(VK_SCROLL) & 1);
  const BOOL minimised = m_pFrame && m_pFrame->m_hWnd && IsIconic(m_pFrame->m_hWnd);
  if (nowVisible || !following) {
    // Has to come before the top or current row changes, since erasing draws the frame at the
    // place these two give.
    if (!minimised && wasVisible) ShowCursor(FALSE);
    if (following && wasVisible && nowVisible && m_nCurRow < nowRow) {
      // The list moves up under the cursor, which keeps its place on the screen.
      m_nTopRow += nowRow - m_nCurRow;
      Invalidate();
    }
    m_nCurRow = nowRow;
    if (nowVisible || !wasVisible) ShowCursor(TRUE);
    else m_bCursorShown = TRUE, Invalidate();
  } else {
    m_nCurRow = nowRow;
    ComputeTopRow(TRUE);
    if (!minimised) Invalidate();
  }
  SetScrollBars();
}

// Moves the cursor to the cell at a point and, when not playing, the song's position to that
// event. Returns FALSE outside the cells. The blank row counts as a cell, so row may equal
// Count().
BOOL CEventView::SelectCellAt(int x, int y, CRect* pCell) {
  const int H = LineHeight(), W = CharWidth();
  if (x < 0 || y < 0) return FALSE;
  const int chars = x / W + g_starts[m_nFirstCol];
  int col = -1;
  for (int c = m_nFirstCol; c < EVL_COLUMNS; c++)
    if (g_starts[c] + g_widths[c] + 1 > chars) {
      col = c;
      break;
    }
  const int row = m_nTopRow + y / H;
  if (col < 0 || row > Count()) return FALSE;
  if (pCell) *pCell = CRect(ColumnX(col), (row - m_nTopRow) * H, ColumnX(col) + (g_widths[col] + 1) * W,
                            (row - m_nTopRow + 1) * H);
  // Clicking the current cell again succeeds without moving the song's position.
  if (col == m_nCurCol && row == m_nCurRow) return TRUE;
  ShowCursor(FALSE);
  m_nCurCol = col;
  m_nCurRow = row;
  ShowCursor(TRUE);
  CSeq* s = GetSeq();
  if (!IsPlaying() && Count() > 0 && s) {
    LONG tick = 0;
    // On the blank row the time of the last event is taken.
    if (m_rows.GetEventRef(std::min(row, Count() - 1), &tick)) {
      s->SetNow(tick);
      // The list keeps its cursor on this event, not the first at the tick.
      if (CTarvelinDoc* d = GetDoc()) d->NotifyViews(this, HINT_NOW_TIME, tick);
    }
  }
  return TRUE;
}

// Works out a new column, scroll position and screen line s, then moves the cursor there in one
// place at the end. Keys that scroll a page leave s as it is, so the cursor keeps its height in
// the window.
void CEventView::DoNavigationKey(UINT nKey) {
  const int V = std::max(1, VisibleRows());
  int s = m_nCurRow - m_nTopRow;
  // If the cursor has been scrolled out of sight, the first key only brings it back into view and
  // does not move it.
  if (s < 0 || s > V) {
    ComputeTopRow(FALSE);
    SetScrollBars();
    Invalidate();
    return;
  }
  int col = m_nCurCol;
  CRect client;
  GetClientRect(&client);
  switch (nKey) {
    case VK_PRIOR:
      if (m_nTopRow < V) {
        if (m_nCurRow == 0) return;
        m_nTopRow = 0;
        s = 0;
        Invalidate();
      } else {
        // A page is one row shorter than the window, so that one row stays visible as a link
        // between the pages.
        m_nTopRow = std::max(0, m_nTopRow - (V - 1));
        Invalidate();
      }
      break;
    case VK_NEXT:
    case VK_END:
      // Page Down short of a page from the end acts as End.
      if (nKey == VK_NEXT && m_nCurRow + V < Count()) {
        m_nTopRow += V - 1;
        Invalidate();
        break;
      }
      if (m_nCurRow == Count()) return;
      ShowCursor(FALSE);
      m_nCurRow = Count();
      ComputeTopRow(FALSE);
      s = m_nCurRow - m_nTopRow;
      Invalidate();
      break;
    case VK_HOME:
      if (m_nCurRow == 0) return;
      m_nTopRow = 0;
      s = 0;
      Invalidate();
      break;
    case VK_LEFT:
      if (col == 0) return;
      col--;
      if (col < m_nFirstCol) {
        m_nFirstCol = col;
        Invalidate();
        if (m_pFrame) m_pFrame->Invalidate();
      }
      break;
    case VK_RIGHT:
      if (col >= EVL_COLUMNS - 1) return;
      col++;
      // Columns scroll away on the left until the new one fits. The test against col ends the loop
      // when a single column is wider than the window.
      while (ColumnX(col) + (g_widths[col] + 1) * CharWidth() > client.Width() && m_nFirstCol < col) {
        m_nFirstCol++;
        Invalidate();
        if (m_pFrame) m_pFrame->Invalidate();
      }
      break;
    case VK_UP:
      if (m_nCurRow == 0) return;
      // Away from the top of the list one line is kept above the cursor, so the list scrolls
      // before the cursor reaches the window's first line.
      if (s - 1 < 1 && m_nTopRow > 0) {
        m_nTopRow--;
        Invalidate();
      } else {
        s--;
      }
      break;
    case VK_DOWN:
      if (m_nCurRow >= Count()) return;
      if (s + 1 >= V && m_nTopRow < Count()) {
        m_nTopRow++;
        Invalidate();
      } else {
        s++;
      }
      break;
    default: return;
  }
  // Through the cell under the new place, as a click would.
  const int row = std::min(Count(), m_nTopRow + s);
  if (row != m_nCurRow || col != m_nCurCol) {
    ShowCursor(FALSE);
    m_nCurRow = row;
    m_nCurCol = col;
    ShowCursor(TRUE);
    CSeq* seq = GetSeq();
    LONG tick = 0;
    if (!IsPlaying() && Count() > 0 && seq && m_rows.GetEventRef(std::min(row, Count() - 1), &tick)) {
      seq->SetNow(tick);
      if (CTarvelinDoc* d = GetDoc()) d->NotifyViews(this, HINT_NOW_TIME, tick);
    }
  }
  SetScrollBars();
}

void CEventView::ToggleKindRows(int nKind) { ShowKindRows(nKind, !m_rows.IsKindShown(nKind), TRUE); }

// With bRebuild FALSE only the kind's state is recorded. A caller that changes several kinds
// passes TRUE with the last one; until then the rows do not match the states.
void CEventView::ShowKindRows(int nKind, BOOL bShow, BOOL bRebuild) {
  m_rows.ShowKind(nKind, bShow);
  if (!bRebuild) return;
  CSeq* s = GetSeq();
  m_rows.Reset(s ? s->GetNow() : 0);
  m_nCurRow = std::min(m_nCurRow, Count());
  m_nTopRow = 0;
  Invalidate();
  SetScrollBars();
}

// Replaces the listed tracks and skips numbers without a track. FALSE means that none was left.
// The rows are not rebuilt here; that is up to the caller.
BOOL CEventView::SetTrackNumbers(const CSet<int>& numbers) {
  CSeq* s = GetSeq();
  m_tracks.RemoveAll();
  for (int i = 0; s && i < numbers.GetCount(); i++)
    if (CTrack* t = s->GetTrack(numbers[i])) m_tracks.SetAt(numbers[i], t);
  return !m_tracks.IsEmpty();
}

void CEventView::PickTrack() {
  EventListHooks& hooks = EventListHooks::Get();
  CSeq* s = GetSeq();
  if (!hooks.pickTracks || !s) return;
  CSet<int> numbers;
  for (int i = 0; i < m_tracks.GetCount(); i++) numbers.Add(m_tracks.GetKeyAt(i));
  // The hook receives the present numbers and changes the set in place; FALSE leaves the list as
  // it was.
  if (!hooks.pickTracks(GetDoc(), numbers)) return;
  m_tracks.RemoveAll();
  for (int i = 0; i < numbers.GetCount(); i++) {
    // A chosen number may have no track yet. It is made here, and a number for which this fails is
    // passed over.
    if (!EnsureTrackExists(s, numbers[i], TRUE, TRUE, nullptr)) continue;
    if (CTrack* t = s->GetTrack(numbers[i])) m_tracks.SetAt(numbers[i], t);
  }
  m_nCurRow = m_rows.Reset(s->GetNow());
  ComputeTopRow(FALSE);
  SetScrollBars();
  Invalidate();
  RenewFrameTitle();
}

// Takes the horizontal code in the low byte and the vertical one in the high byte; 0xFF matches no
// case and leaves that direction alone. Returns whether the position changes, and with bDoScroll
// FALSE only answers that question without scrolling.
BOOL CEventView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  const UINT h = nScrollCode & 0xFF, v = (nScrollCode >> 8) & 0xFF;
  int first = m_nFirstCol, top = m_nTopRow;
  const int V = std::max(1, VisibleRows());
  // The top row at which the end of the list, blank row included, is in view: 100 events and 20
  // visible rows give 81, which shows rows 81 to 100.
  const int m = std::max(0, Count() - (V - 1));
  switch (h) {
    case SB_LINELEFT:
    case SB_PAGELEFT: first = std::max(0, first - 1); break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: first = std::min(EVL_COLUMNS - 1, first + 1); break;
    case SB_THUMBTRACK: first = std::clamp((int)nPos, 0, EVL_COLUMNS - 1); break;
    case SB_LEFT: first = 0; break;
    case SB_RIGHT: first = EVL_COLUMNS - 1; break;
    default: break;
  }
  switch (v) {
    case SB_LINEUP:
      if (top >= 1) top--;
      break;
    case SB_LINEDOWN:
      if (top <= m) top++;
      break;
    case SB_PAGEUP:
      if (top >= V - 1) top -= V - 1;
      else if (top > 0) top = 0;
      break;
    case SB_PAGEDOWN:
      if (top <= m) top += V - 1;
      else if (top < m) top = m;
      break;
    case SB_THUMBTRACK: top = std::max(0, (int)nPos); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = m; break;
    default: break;
  }
  if (first == m_nFirstCol && top == m_nTopRow) return FALSE;
  if (!bDoScroll) return TRUE;
  if (first != m_nFirstCol && m_pFrame) m_pFrame->Invalidate();
  m_nFirstCol = first;
  m_nTopRow = top;
  Invalidate();
  UpdateWindow();
  SetScrollBars();
  return TRUE;
}

void CEventView::OnVScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(MAKEWORD(0xFF, code), pos, TRUE); }
void CEventView::OnHScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(MAKEWORD(code, 0xFF), pos, TRUE); }

// ---- the selection

void CEventView::ToggleSelection(int nRow, BOOL* pbSelected) {
  CTrkEvtSelection* sel = GetDoc() ? GetDoc()->GetSelection() : nullptr;
  CStream* s = nullptr;
  int i = 0;
  if (!sel || !m_rows.GetAt(nRow, &s, &i)) return;
  CEvtSel* es = sel->FindEvtSel(s);
  const BOOL was = es && es->Contains(i);
  if (was) sel->DeselectEvent(s, i);
  else sel->SelectEvent(s, i);
  if (pbSelected) *pbSelected = !was;
  InvalidateMark(nRow);
  GetDoc()->GetSelectionHolder().NotifyRangeChanged(this);
}

// Adds the rows between the old and the new cursor position. It only ever selects, so going back
// with Shift held does not deselect rows passed before. Starting from the blank row it does
// nothing.
void CEventView::ExtendSelection(int nOldRow, int nNewRow) {
  CTrkEvtSelection* sel = GetDoc() ? GetDoc()->GetSelection() : nullptr;
  if (!sel || nOldRow >= Count() || Count() == 0) return;
  nNewRow = std::min(nNewRow, Count() - 1);
  for (int r = std::min(nOldRow, nNewRow); r <= std::max(nOldRow, nNewRow); r++) {
    CStream* s = nullptr;
    int i = 0;
    if (m_rows.GetAt(r, &s, &i)) sel->SelectEvent(s, i);
    InvalidateMark(r);
  }
  GetDoc()->GetSelectionHolder().NotifyRangeChanged(this);
}

// Extends a drag in the mark column to the pointer's height. A pointer above or below the window
// scrolls by one line for each mouse move.
void CEventView::MarkDragTo(int y) {
  CRect client;
  GetClientRect(&client);
  const int H = LineHeight();
  if (y < 0 && m_nTopRow > 0) OnScroll(MAKEWORD(0xFF, SB_LINEUP), 0, TRUE);
  else if (y >= client.bottom) OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, TRUE);
  y = std::clamp(y, 0, std::max(0, (int)client.bottom - 1));
  const int row = std::clamp(m_nTopRow + y / H, 0, std::max(0, Count() - 1));
  CTrkEvtSelection* sel = GetDoc() ? GetDoc()->GetSelection() : nullptr;
  if (!sel || Count() == 0) return;
  BOOL changed = FALSE;
  // Starts from the row of the previous move, so a fast drag that jumps several rows leaves none
  // of them out.
  for (int r = std::min(m_nMarkRow, row); r <= std::max(m_nMarkRow, row); r++) {
    CStream* s = nullptr;
    int i = 0;
    if (!m_rows.GetAt(r, &s, &i)) continue;
    CEvtSel* es = sel->FindEvtSel(s);
    const BOOL in = es && es->Contains(i);
    // Events already in the wanted state are passed over, and other views are told only when
    // something changed.
    if (in == m_bMarkSelects) continue;
    if (m_bMarkSelects) sel->SelectEvent(s, i);
    else sel->DeselectEvent(s, i);
    InvalidateMark(r);
    changed = TRUE;
  }
  m_nMarkRow = row;
  if (changed) GetDoc()->GetSelectionHolder().NotifyRangeChanged(this);
}

// ---- keyboard and mouse

void CEventView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Keys are ignored during a drag, which depends on the current cell staying where it is.
  if (CWnd::GetCapture() == this) return;
  const int oldRow = m_nCurRow;
  const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (ch) {
    case VK_LEFT:
    case VK_RIGHT: DoNavigationKey(ch); return;
    default: break;
  }
  // Moving between columns is possible during playback; everything below moves the song's position
  // or edits, and waits until it stops.
  if (IsPlaying()) return;
  switch (ch) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: DoNavigationKey(ch); break;
    case VK_INSERT: InsertEvent(); break;
    case VK_DELETE: DeleteEvent(); break;
    case VK_SPACE:
      // Bit 0x4000 is the key's previous state, so the repeats of a held key do not sound the
      // event again.
      if (shift && !(flags & 0x4000)) {
        if (Audition(FALSE)) m_bAuditionPending = TRUE;
      }
      return;
    // The plus and minus of the number pad step the value at once, while those of the main
    // keyboard open the cell with the sign as its first character.
    case VK_ADD: EditCell('+', 0); return;
    case VK_SUBTRACT: EditCell('-', 0); return;
    case VK_OEM_PLUS: EditCell(VK_RETURN, '+'); return;
    case VK_OEM_MINUS: EditCell(VK_RETURN, '-'); return;
    default: return;
  }
  if (shift && m_nCurRow != oldRow) ExtendSelection(oldRow, m_nCurRow);
}

void CEventView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (!m_bAuditionPending) return;
  if (ch == VK_SPACE) {
    // The release comes before the move down, because Audition reads the event under the cursor
    // and has to end the note it started.
    Audition(TRUE);
    DoNavigationKey(VK_DOWN);
  } else if (ch == VK_SHIFT) {
    m_bAuditionPending = FALSE;
    // Back onto the last event heard.
    DoNavigationKey(VK_UP);
  }
}

void CEventView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (CWnd::GetCapture() == this) return;
  // Ctrl+Enter arrives as a line feed. It marks the event and is allowed during playback.
  if (ch == '\n') {
    if (m_nCurRow < Count()) ToggleSelection(m_nCurRow);
    return;
  }
  if (IsPlaying()) {
    Beep();
    return;
  }
  const BOOL ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (ch) {
    case '\t': DoNavigationKey((GetKeyState(VK_SHIFT) & 0x8000) ? VK_LEFT : VK_RIGHT); return;
    case '\r': EditCell(VK_RETURN, 0); return;
    case '[':
    case ']': EditCell(ch, 0); return;
    // OnKeyDown has dealt with these keys already, so their characters are dropped here and not
    // typed into a cell a second time.
    case ' ':
    case '+':
    case '-':
    case '=':
    case '_': return;
    default: break;
  }
  // Escape (27), Backspace (8) and Ctrl combinations do not begin an edit, nor does typing in the
  // Kind column, which is edited in a dialog. Any other character opens the cell and becomes its
  // first one.
  if (ctrl || ch == 27 || ch == 8 || m_nCurCol == 5) {
    Beep();
    return;
  }
  EditCell(VK_RETURN, ch);
}

// Starts one of four actions. The left strip toggles marks, Shift selects a range, Ctrl sounds the
// event, and a plain click selects a cell and starts a drag that changes its value. m_nDragMode is
// 2 for marks and 1 for values.
void CEventView::OnLButtonDown(UINT flags, CPoint p) {
  m_nChordGate++;
  if (IsPlaying()) {
    Beep();
    return;
  }
  SetFocus();
  const int W = CharWidth(), H = LineHeight();
  const int row = m_nTopRow + p.y / H;
  if (p.x < 3 * W) {
    if (row >= Count()) {
      Beep();
      return;
    }
    BOOL selected = FALSE;
    ToggleSelection(row, &selected);
    // The first row's new state sets the direction of the whole drag: starting on a marked row
    // clears, starting on an unmarked one selects.
    m_bMarkSelects = selected;
    m_nMarkRow = row;
    m_nDragMode = 2;
    SetCapture();
    return;
  }
  if (flags & MK_SHIFT) {
    CTrkEvtSelection* sel = GetDoc() ? GetDoc()->GetSelection() : nullptr;
    if (!sel || row >= Count() || m_nCurRow >= Count()) {
      Beep();
      return;
    }
    // Shift replaces the selection with the rows between the cursor and the click; the cursor
    // stays, so a further Shift click measures from the same row.
    sel->DeselectAllEvents();
    for (int r = std::min(row, m_nCurRow); r <= std::max(row, m_nCurRow); r++) {
      CStream* s = nullptr;
      int i = 0;
      if (m_rows.GetAt(r, &s, &i)) sel->SelectEvent(s, i);
    }
    Invalidate();
    GetDoc()->GetSelectionHolder().NotifyRangeChanged(this);
    return;
  }
  CRect cell;
  if (!SelectCellAt(p.x, p.y, &cell)) return;
  if (flags & MK_CONTROL) {
    if (Audition(FALSE)) {
      // Held until the button comes up.
      while (GetAsyncKeyState(VK_LBUTTON) & 0x8000) AfxWaitAndPumpMessages();
      Audition(TRUE);
    }
    return;
  }
  m_nDragMode = 1;
  m_cellRect = cell;
  // The value -1 means no reference height yet; the first move only records one.
  m_nLastDragY = -1;
  SetCapture();
  CRect screen = cell;
  ClientToScreen(&screen);
  // The pointer is confined to the cell for the drag; OnCancelMode sets it free again.
  ClipCursor(&screen);
}

// Turns vertical movement into steps of the cell's value: up raises, down lowers, and with the
// right button held as well the bracket keys' step is used.
void CEventView::OnMouseMove(UINT flags, CPoint p) {
  if (CWnd::GetCapture() != this) return;
  if (m_nDragMode == 2) {
    MarkDragTo(p.y);
    return;
  }
  if (m_nDragMode != 1) return;
  if (m_nLastDragY == -1) {
    m_nLastDragY = p.y;
    return;
  }
  const BOOL right = (flags & MK_RBUTTON) != 0;
  if (p.y < m_nLastDragY) {
    EditCell(right ? ']' : '+', 0);
    // The pointer is put back one pixel short of where it moved. From 50 to 49 gives one step and
    // returns it to 50; the move this causes finds the same height and does nothing. So a drag can
    // go on without end inside a cell one row high.
    m_nLastDragY = p.y + 1;
  } else if (p.y > m_nLastDragY) {
    EditCell(right ? '[' : '-', 0);
    m_nLastDragY = p.y - 1;
  } else {
    return;
  }
  CPoint back(m_cellRect.right, m_nLastDragY);
  ClientToScreen(&back);
  SetCursorPos(back.x, back.y);
}

// The common end of both drags, also used when the button comes up. The pointer's confinement is
// lifted only for a value drag, which is the one that set it.
void CEventView::OnCancelMode() {
  if (m_nDragMode == 1) ClipCursor(nullptr);
  m_nDragMode = 0;
  if (CWnd::GetCapture() == this) ReleaseCapture();
}

void CEventView::OnLButtonUp(UINT flags, CPoint p) {
  m_nChordGate++;
  OnCancelMode();
}

void CEventView::OnLButtonDblClk(UINT flags, CPoint p) {
  if (IsPlaying()) {
    Beep();
    return;
  }
  // The first click of the pair has already selected the cell, so the edit goes to the current
  // one. Mark strip and Ctrl clicks have meanings of their own.
  if (p.x < 3 * CharWidth() || (flags & MK_CONTROL)) return;
  EditCell(VK_RETURN, 0);
}

void CEventView::OnRButtonDown(UINT flags, CPoint p) {
  m_nChordGate++;
  // While the left button is down the right one only changes the step of a value drag, so no menu
  // opens.
  if (flags & MK_LBUTTON) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_EVENTLIST_MENU)) return;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return;
  CPoint screen = p;
  ClientToScreen(&screen);
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, m_pFrame ? m_pFrame : this);
}

void CEventView::OnRButtonUp(UINT flags, CPoint p) { m_nChordGate++; }

// ---- editing

BOOL CEventView::EditCellValue(UINT nKey, UINT nFirstChar, CProperty& value, BOOL bWide) {
  CSeq* seq = GetSeq();
  BOOL changed = FALSE;
  if (nKey == VK_RETURN) {
    const int H = LineHeight(), W = CharWidth();
    CRect client;
    GetClientRect(&client);
    CRect r(ColumnX(m_nCurCol), (m_nCurRow - m_nTopRow) * H, ColumnX(m_nCurCol) + (g_widths[m_nCurCol] + 1) * W,
            (m_nCurRow - m_nTopRow + 1) * H);
    if (bWide) r.right = client.right;
    ShowCursor(FALSE);
    CFont* font = &g_fontNormal;
    CStream* s = nullptr;
    int i = 0;
    if (m_rows.GetAt(m_nCurRow, &s, &i)) {
      CEvent e;
      s->GetEvent(e, i);
      if (UsesAnsiTextFont(e.GetType(), m_nCurCol)) font = &g_fontNormalAnsi;
    }
    CCellPropEditCtrl* edit = new CCellPropEditCtrl(GetDoc(), &value);
    changed = edit->Edit(this, r, 0x800080, nFirstChar, 2, font, 1);
    const UINT endKey = edit->m_nEndKey;
    delete edit;
    ShowCursor(TRUE);
    // The key that ended the edit is posted and not handled at once, because the caller has yet to
    // store the value in the current cell. The cursor moves only after that.
    if (changed && (endKey == VK_TAB || endKey == VK_LEFT || endKey == VK_UP || endKey == VK_RIGHT ||
                    endKey == VK_DOWN))
      PostMessage(WM_KEYDOWN, endKey, 0);
  } else {
    if (!value.CanStep()) {
      Beep();
      return FALSE;
    }
    CString before, after;
    value.ToRawString(before, seq);
    value.Step(nKey, seq);
    value.ToRawString(after, seq);
    // Comparing the text before and after catches a step that had no effect, such as one at the
    // end of the range, so no empty undo step is made.
    changed = before != after;
  }
  if (changed && GetDoc()) GetDoc()->SetModifiedFlag(TRUE);
  return changed;
}

// Replaces an event through an undoable action, in its own clip or in another. The action may give
// the event a new index, so the old clip and index must not be used after success; pnNewIndex
// holds the current one.
BOOL CEventView::ModifyEvent(CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& e, int* pnNewIndex) {
  CTrkEvtSelection* sel = GetDoc() ? GetDoc()->GetSelection() : nullptr;
  CEvtSel* es = sel ? sel->FindEvtSel(pClip) : nullptr;
  const BOOL wasSelected = es && es->Contains(nIndex);
  CEvent old;
  pClip->GetEvent(old, nIndex);
  int newIndex = -1;
  if (!CModifyEvent::DoUndoable(pClip, nIndex, pNewClip, e, this, TRUE, &newIndex, nullptr)) return FALSE;
  if (pnNewIndex) *pnNewIndex = newIndex;
  // A selected event stays selected at its new place. The check beforehand avoids selecting it
  // twice.
  if (wasSelected && sel && newIndex >= 0) {
    CEvtSel* ns = sel->FindEvtSel(pNewClip);
    if (!ns || !ns->Contains(newIndex)) sel->SelectEvent(pNewClip, newIndex);
  }
  // If the new kind is hidden and the old one shown, or the reverse, the number of rows changes
  // and the list is rebuilt.
  if (m_rows.IsKindShown(old.GetType()) != m_rows.IsKindShown(e.GetType())) {
    CSeq* s = GetSeq();
    m_nCurRow = m_rows.Reset(s ? s->GetNow() : 0);
    ComputeTopRow(FALSE);
    SetScrollBars();
    Invalidate();
  }
  return TRUE;
}

// For edits that leave the event in its row: only the current cell is repainted. Edits of time and
// track use their own methods, because the row may change.
void CEventView::Commit(CStream* pClip, int nIndex, const CEvent& e) {
  if (!ModifyEvent(pClip, nIndex, pClip, e)) {
    ShowMessage(IDS_OUT_OF_MEMORY);
    return;
  }
  InvalidateCell(m_nCurRow, m_nCurCol);
  UpdateWindow();
}

void CEventView::TimeEdit(CStream* pClip, int nIndex, CEvent& e, LONG nNewTick) {
  CSeq* s = GetSeq();
  if ((LONG)e.GetTime() == nNewTick || !s) return;
  // Set before the event is changed, so views that react to the change find the song at the new
  // time.
  s->SetNow(nNewTick);
  e.SetTime((DWORD)nNewTick);
  int newIndex = -1;
  if (!ModifyEvent(pClip, nIndex, pClip, e, &newIndex)) {
    ShowMessage(IDS_OUT_OF_MEMORY);
    return;
  }
  m_rows.Reset(nNewTick);
  // Looked up by clip and index and not by time, since several events may share the new tick.
  const int row = m_rows.FindRow(pClip, newIndex);
  if (row == m_nCurRow) {
    InvalidateRow(m_nCurRow);
    return;
  }
  m_nCurRow = row;
  ComputeTopRow(FALSE);
  Invalidate();
  SetScrollBars();
  if (CTarvelinDoc* d = GetDoc()) d->NotifyViews(this, HINT_TRACK_CONTENTS, -1);
}

// Moves the event to the next or previous listed track and wraps round: with three tracks, plus on
// index 2 goes to 0 and minus on index 0 goes to 2. Keys other than the plus, minus and bracket
// ones only beep.
void CEventView::TrackEdit(CStream* pClip, int nIndex, CEvent& e, UINT nKey) {
  if (m_tracks.GetCount() < 2) {
    ShowMessage(IDS_EVL_ONE_TRACK);
    return;
  }
  const int at = m_tracks.FindIndex(pClip->GetTrack()->m_nNumber);
  const int n = m_tracks.GetCount();
  int to;
  if (nKey == '+' || nKey == ']') to = (at + 1) % n;
  else if (nKey == '-' || nKey == '[') to = (at + n - 1) % n;
  else {
    Beep();
    return;
  }
  CTrack* target = m_tracks.GetValueAt(to);
  // The clip at the event's time is preferred, then the track's first clip, and for a track
  // without clips a new one is made.
  CStream* clip = target->FindClipAt((LONG)e.GetTime());
  if (!clip && target->GetClipCount() > 0) clip = target->GetClip(0);
  if (!clip) clip = CStream::Create(target, 1, 1);
  int newIndex = -1;
  if (!clip || !ModifyEvent(pClip, nIndex, clip, e, &newIndex)) {
    ShowMessage(IDS_OUT_OF_MEMORY);
    return;
  }
  m_rows.Reset((LONG)e.GetTime());
  const int row = m_rows.FindRow(clip, newIndex);
  if (row != m_nCurRow || e.GetType() == CEvent::Patch) {
    if (row != m_nCurRow) {
      m_nCurRow = row;
      ComputeTopRow(FALSE);
    }
    Invalidate();
    SetScrollBars();
    if (CTarvelinDoc* d = GetDoc()) d->NotifyViews(this, HINT_TRACK_CONTENTS, -1);
  } else if (e.GetType() == CEvent::Note || e.GetType() == CEvent::KeyAft) {
    // The name of a key depends on the track's instrument and key offset, so the whole row is
    // repainted and not just the track number.
    InvalidateRow(m_nCurRow);
  } else {
    InvalidateCell(m_nCurRow, m_nCurCol);
  }
}

// Changes the event's kind through the dialog. Kinds other than audio take the normal way through
// Commit; audio needs a file, perhaps a second event and the audio clock, which together form one
// undo step.
BOOL CEventView::EditEventKind(CStream* pClip, int nIndex, CEvent& e) {
  // A value drag may have started this, and the dialog needs the mouse.
  if (CWnd::GetCapture() == this) ReleaseCapture();
  CEventKindDlg dlg(this);
  dlg.SetKind(e.GetType());
  if (dlg.DoModal() != IDOK) return FALSE;
  const int kind = dlg.GetKind();
  if (kind == e.GetType()) return FALSE;
  CSeq* s = GetSeq();
  const int oldType = e.GetType();
  e.SetKind(kind);
  CTrack* t = TrackOf(pClip);
  if (kind == CEvent::Patch) {
    // A new patch event starts without a bank and with the instrument's own bank-select method,
    // kept in byte 5.
    e.SetBank(0xFFFF);
    CInstrument* inst = InstrumentOf(t, e);
    e.SetByte(5, (BYTE)(inst ? inst->GetBankSelMethod() : 0));
  }
  if (kind == CEvent::Patch || oldType == CEvent::Patch) Invalidate();
  if (kind != CEvent::Audio) {
    Commit(pClip, nIndex, e);
    return TRUE;
  }
  // Audio: a wave file into the event, a stereo file's second channel into
  // a second event on the next track; nothing is committed without it.
  CEvent second;
  second.Init(CEvent::Audio, e.GetTime());
  auto& read = EventListHooks::Get().readWaveFileInfo;
  // The event here is a copy, so a cancelled or failed read leaves the song as it was.
  if (!read || !read(s, e, second, nullptr)) return FALSE;
  CUndoComposite* step = new CKindChangeStep(IDS_MODIFY_EVENT);
  {
    CPlaybackSuspend suspend(s);
    CAudEvent* a2 = second.GetAudEvent();
    // A second event with a length above 0 means that the file had a second channel; a mono file
    // skips this part.
    if (a2 && a2->GetDuration() > 0 && t) {
      const int number = t->m_nNumber + 1;
      CTrack* next = nullptr;
      if (EnsureTrackExists(s, number, TRUE, TRUE, nullptr)) next = s->GetTrack(number);
      CStream* clip = next ? next->FindClipAt((LONG)e.GetTime()) : nullptr;
      if (!clip && next && next->GetClipCount() > 0) clip = next->GetClip(0);
      // Inserting ahead of the first event at or after this time keeps the clip in time order.
      CInsertEvent* ins = clip ? CInsertEvent::Create(clip, clip->FindFirstAtOrAfter((LONG)e.GetTime()), second, this)
                               : nullptr;
      if (!ins) {
        delete step;
        ShowMessage(IDS_OUT_OF_MEMORY);
        return FALSE;
      }
      step->Add(ins);
    }
    CAppShell* app = CAppShell::Get();
    const BOOL busy = app && (app->m_bPlaying || app->m_bRecording);
    // The clock is switched only from the internal one, and not during playback or recording. A
    // song already on another clock keeps it, and nothing is added to the step.
    if (!busy && s->m_eClock == CSeq::ClockInternal) {
      s->SetClock(CSeq::ClockAudio);
      step->Add(new CSetClockAction(s, CSeq::ClockInternal, CSeq::ClockAudio));
      if (GetDoc()) GetDoc()->SetModifiedFlag(TRUE);
    }
    InvalidateRow(m_nCurRow);
    CModifyEvent* mod = CModifyEvent::Create(pClip, nIndex, pClip, e, this, TRUE, nullptr, nullptr);
    if (!mod) {
      step->DeleteAll();
      delete step;
      ShowMessage(IDS_OUT_OF_MEMORY);
      return FALSE;
    }
    step->Add(mod);
  }
  // Once recorded, the step belongs to the history; if it is refused it is deleted here.
  if (!CKindChangeStep::Record(s, step)) delete step;
  m_rows.Reset(s->GetNow());
  m_nCurRow = std::min(m_nCurRow, Count());
  ComputeTopRow(FALSE);
  Invalidate();
  SetScrollBars();
  return TRUE;
}

// Edits the cell under the cursor according to its column and the event's kind. VK_RETURN opens an
// edit field, with nFirstChar as its first character when not 0; other keys step the value. Each
// case works on the copy e and commits it only after a change. A case that has handled the key
// returns; one that breaks reaches the beep at the end, which signals a cell that cannot be
// edited.
void CEventView::EditCell(UINT nKey, UINT nFirstChar) {
  CStream* clip = nullptr;
  int index = 0;
  CEvent e;
  if (!CurrentEvent(&clip, &index, &e)) {
    Beep();
    return;
  }
  CSeq* seq = GetSeq();
  CTrack* track = TrackOf(clip);
  const int type = e.GetType();
  const BOOL enter = nKey == VK_RETURN;
  // Writes to out only when the value changed, so the caller's variable is valid only after TRUE.
  auto intEdit = [&](int value, int lo, int hi, BOOL wide, int* out) {
    CPropInt p(value, lo, hi);
    if (!EditCellValue(nKey, nFirstChar, p, wide)) return FALSE;
    *out = p.m_nValue;
    return TRUE;
  };
  // Enter without a character on a patch cell: the patch dialog edits the
  // method (0), bank (1) or patch (2). TRUE when it handled the edit.
  auto patchDialog = [&](int field) {
    auto& patch = EventListHooks::Get().editPatchEvent;
    if (!enter || nFirstChar || !patch) return FALSE;
    // A cancelled dialog also counts as handled; otherwise the edit field would open right after
    // it.
    if (patch(seq, track ? track->m_nNumber : 0, e, field)) {
      InvalidateRow(m_nCurRow);
      Commit(clip, index, e);
    }
    return TRUE;
  };
  int v = 0;
  switch (m_nCurCol) {
    // On Enter the typed character serves as the key, so a plus typed on the main keyboard steps
    // the track as well.
    case 1: TrackEdit(clip, index, e, enter ? nFirstChar : nKey); return;
    case 2: {
      CPropHMSF p((int)e.GetTime(), 0, 0x7FFFFFFF);
      if (EditCellValue(nKey, nFirstChar, p, FALSE)) TimeEdit(clip, index, e, p.m_nValue);
      return;
    }
    case 3: {
      CPropMBT p((int)e.GetTime(), 0, 0x7FFFFFFF);
      if (EditCellValue(nKey, nFirstChar, p, FALSE)) TimeEdit(clip, index, e, p.m_nValue);
      return;
    }
    case 4:
      if (!e.IsChannelEvent()) break;
      if (intEdit(e.GetChannel() + 1, 1, 16, FALSE, &v)) {
        e.SetChannel(v - 1);
        Commit(clip, index, e);
      }
      return;
    case 5: EditEventKind(clip, index, e); return;
    case 6:
      switch (type) {
        case CEvent::Note:
        case CEvent::KeyAft: {
          // Key and spelling travel in one number, the spelling from bit 8 up: key 60 with
          // spelling 2 is 572, which is taken apart below into 60 and 2.
          CPropPitch p(e.GetKey() | (e.GetEnharmonic() << 8), SpellingSignature(seq, track, (LONG)e.GetTime()));
          if (!EditCellValue(nKey, nFirstChar, p, FALSE)) return;
          e.SetKey(p.m_nValue & 0x7F);
          e.SetByte(5, (BYTE)(e.GetByte(5) & 0x7F));
          e.SetEnharmonic((p.m_nValue >> 8) & 0xFF);
          Commit(clip, index, e);
          return;
        }
        case CEvent::Control:
          if (intEdit(e.GetCtrlNum(), 0, 127, FALSE, &v)) e.SetCtrlNum(v), Commit(clip, index, e);
          return;
        case CEvent::RPN:
        case CEvent::NRPN: {
          CPropRPN p(e.GetCtrlNum());
          if (EditCellValue(nKey, nFirstChar, p, FALSE)) e.SetCtrlNum(p.m_nValue), Commit(clip, index, e);
          return;
        }
        case CEvent::Patch: {
          if (patchDialog(0)) return;
          CPropBankSel p(e.GetBankSelMethod());
          if (EditCellValue(nKey, nFirstChar, p, TRUE)) e.SetByte(5, (BYTE)p.GetInt()), Commit(clip, index, e);
          return;
        }
        case CEvent::ChanAft:
          if (intEdit(e.GetValue(), 0, 127, FALSE, &v)) e.SetValue(v), Commit(clip, index, e);
          return;
        case CEvent::Wheel:
          if (intEdit(e.GetValue14() - 8192, -8192, 8191, FALSE, &v)) {
            // Split into two 7-bit parts: 100 on the screen is 8292, which gives 64 for byte 5 and
            // 100 for byte 4.
            const int w = v + 8192;
            e.SetByte(5, (BYTE)((w / 128) & 0x7F));
            e.SetByte(4, (BYTE)(w % 128));
            Commit(clip, index, e);
          }
          return;
        case CEvent::SysxBank:
          if (intEdit(e.GetData1(), 0, 255, FALSE, &v)) e.SetByte(4, (BYTE)v), Commit(clip, index, e);
          return;
        case CEvent::Text:
        case CEvent::MCIcmd:
        case CEvent::Exprsn: {
          CPropText p(e.GetText() ? e.GetText() : "", 0x7FFFFFFF);
          if (EditCellValue(nKey, nFirstChar, p, TRUE)) e.SetText(p.m_strText), Commit(clip, index, e);
          return;
        }
        case CEvent::Lyric: {
          CPropLyric p(e.GetText() ? e.GetText() : "", 0x7FFFFFFF);
          if (EditCellValue(nKey, nFirstChar, p, TRUE)) e.SetText(p.m_strText), Commit(clip, index, e);
          return;
        }
        case CEvent::Audio:
          // Not during a value drag, where each mouse step would ask for the view again.
          if (m_nDragMode != 1 && GetDoc()) OpenViewOfKind(GetDoc(), ID_VIEW_AUDIO);
          return;
        case CEvent::Hairpin:
          // There are only two directions, so any key or drag step simply switches to the other.
          e.SetFlag4(e.GetData1() == 0);
          Commit(clip, index, e);
          return;
        case CEvent::Chord: {
          auto& chord = EventListHooks::Get().editChordEvent;
          if (!chord) break;
          // Once between two button changes; a later edit in the same
          // gesture commits the chord as it is.
          if (m_nChordOpened != m_nChordGate) {
            m_nChordOpened = m_nChordGate;
            if (!chord(e, track, this)) return;
          }
          Commit(clip, index, e);
          return;
        }
        case CEvent::SysxData: {
          CPropSysx p(e.GetSysxDataLength(), e.GetSysxData());
          if (EditCellValue(nKey, nFirstChar, p, TRUE)) {
            // Storing the data can fail for want of memory; the event in the song is then left
            // untouched.
            if (!e.SetSysxData(p.m_data, p.m_nLength)) {
              ShowMessage(IDS_OUT_OF_MEMORY);
              return;
            }
            Commit(clip, index, e);
          }
          return;
        }
        default: break;
      }
      break;
    case 7:
      switch (type) {
        case CEvent::Note:
        case CEvent::Audio:
          if (intEdit(e.GetVelocity(), 0, 127, FALSE, &v)) e.SetVelocity(v), Commit(clip, index, e);
          return;
        case CEvent::KeyAft:
          if (intEdit(e.GetValue(), 0, 127, FALSE, &v)) e.SetValue(v), Commit(clip, index, e);
          return;
        case CEvent::Control:
          if (intEdit(e.GetCtrlValue(), 0, 127, FALSE, &v)) e.SetCtrlValue(v, 0), Commit(clip, index, e);
          return;
        case CEvent::RPN:
        case CEvent::NRPN: {
          CPropRPN p(e.GetCtrlValue());
          if (EditCellValue(nKey, nFirstChar, p, FALSE)) e.SetCtrlValue(p.m_nValue, 0), Commit(clip, index, e);
          return;
        }
        case CEvent::Patch: {
          if (patchDialog(1)) return;
          // The lowest value, -1, becomes 0xFFFF when stored and is shown as "---", meaning no
          // bank.
          if (intEdit((short)e.GetBank(), -1, 16383, TRUE, &v)) e.SetBank((WORD)v), Commit(clip, index, e);
          return;
        }
        default: break;
      }
      break;
    case 8:
      switch (type) {
        case CEvent::Note:
        case CEvent::Hairpin: {
          CPropDur p(e.GetNoteDuration());
          if (EditCellValue(nKey, nFirstChar, p, FALSE)) e.SetNoteDuration((WORD)p.m_nValue), Commit(clip, index, e);
          return;
        }
        case CEvent::Patch: {
          if (patchDialog(2)) return;
          if (intEdit(e.GetPatch(), 0, 127, TRUE, &v)) e.SetByte(4, (BYTE)v), Commit(clip, index, e);
          return;
        }
        default: break;
      }
      break;
    default: break;
  }
  Beep();
}

// Inserts a new event based on what is there. On an event it inserts a copy at the same place; on
// the blank row a copy of the last event at the song's current time; in an empty list a default
// note in the first listed track.
void CEventView::InsertEvent() {
  CSeq* s = GetSeq();
  if (!s) return;
  CEvent e;
  CStream* clip = nullptr;
  int index = 0;
  if (m_nCurRow < Count()) {
    if (!CurrentEvent(&clip, &index, &e)) return;
  } else if (Count() > 0) {
    if (!CurrentEvent(&clip, &index, &e, TRUE)) return;
    e.SetTime((DWORD)s->GetNow());
    // The time has changed, so the last event's index no longer fits and the place is searched
    // again.
    index = clip->FindFirstAtOrAfter(s->GetNow());
  } else {
    if (m_tracks.IsEmpty()) return;
    CTrack* t = m_tracks.GetValueAt(0);
    const LONG now = s->GetNow();
    e.Init(CEvent::Note, (DWORD)now);
    // The default note is key 60 with velocity 100 and a length of one timebase.
    e.SetKey(60);
    e.SetByte(5, (BYTE)(e.GetByte(5) & 0x7F));
    e.SetVelocity(100);
    e.SetNoteDuration((WORD)s->m_nTimebase);
    // The clip that covers Now and starts last.
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* k = t->GetClip(c);
      if (k->GetStartTime() <= now && now <= k->GetEndTime() && (!clip || k->GetStartTime() >= clip->GetStartTime()))
        clip = k;
    }
    if (!clip) {
      if (!EnsureTrackExists(s, t->m_nNumber, TRUE, TRUE, nullptr) || t->GetClipCount() == 0) return;
      clip = t->GetClip(0);
    }
    index = clip->FindFirstAtOrAfter(now);
  }
  if (!CInsertEvent::DoUndoable(clip, index, e, this)) {
    ShowMessage(IDS_OUT_OF_MEMORY);
    return;
  }
  m_rows.Reset((LONG)e.GetTime());
  // The cursor keeps its row number, and the rows above it need no repaint.
  InvalidateFrom(m_nCurRow);
  UpdateWindow();
  SetScrollBars();
}

void CEventView::DeleteEvent() {
  CStream* clip = nullptr;
  int index = 0;
  if (!CurrentEvent(&clip, &index, nullptr)) {
    Beep();
    return;
  }
  CRemoveEvent::DoUndoable(clip, index, this);
  CSeq* s = GetSeq();
  m_rows.Reset(s ? s->GetNow() : 0);
  // The row number stays, so the cursor falls on the event that followed the deleted one, or on
  // the blank row after the last.
  m_nCurRow = std::min(m_nCurRow, Count());
  InvalidateFrom(m_nCurRow);
  UpdateWindow();
  SetScrollBars();
}

// Sounds the event under the cursor with the track's key and velocity offsets, and ends it when
// bRelease is set. FALSE tells the caller that nothing was sent and no release is due.
BOOL CEventView::Audition(BOOL bRelease) {
  CStream* clip = nullptr;
  CEvent e;
  if (!CurrentEvent(&clip, nullptr, &e)) {
    Beep();
    return FALSE;
  }
  CTrack* t = TrackOf(clip);
  auto& send = EventListHooks::Get().sendTrackEvent;
  if (!t || !send) return FALSE;
  if (!bRelease) {
    send(t, e, t->m_nKeyPlus, t->m_nVelPlus);
  } else if (e.GetType() == CEvent::Note) {
    e.SetVelocity(0);
    send(t, e, t->m_nKeyPlus, t->m_nVelPlus);
    m_bAuditionPending = FALSE;
  }
  return TRUE;
}

// ---- printing

namespace {
// Where the rows of a printed page go: the half-inch margin, the line
// height of the print font (from the page header's extent), the title line
// and the first row's top; rows follow one line apart while they fit above
// the bottom margin.
struct PrintLayout {
  int m, h, titleY, firstY, rows;
  // All sizes are in device pixels. A page 6600 high at 600 dpi with lines of 100 gives a margin
  // of 300, the titles at 450, the first row at 575 and 57 rows. The count is 0 when the font is
  // too large for the page.
  PrintLayout(int pageHeight, int dpi, int lineHeight) {
    m = dpi / 2;
    h = std::max(1, lineHeight);
    titleY = m + h + h / 2;
    firstY = titleY + h / 4 + h;
    rows = 0;
    for (int y = firstY; y + h <= pageHeight - m; y += h) rows++;
  }
};
}  // namespace

// Makes the fonts for the given device, or for 96 dpi without one: 10 points at 600 dpi become a
// height of -83, where the minus sign asks for character height. Earlier fonts are deleted first,
// so repeated calls are fine.
BOOL CEventView::CreatePrintFonts(CDC* pDC) {
  DeletePrintFonts();
  LOGFONT lf = m_printLogFont;
  lf.lfHeight = -MulDiv(m_nPrintPoints, pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96, 72);
  if (!m_printFont.CreateFontIndirect(&lf)) return FALSE;
  CAppShell* app = CAppShell::Get();
  if (app && app->m_bJapanese) {
    lf.lfCharSet = GetTextCharSet();
    if (!m_printFontAnsi.CreateFontIndirect(&lf)) return FALSE;
  }
  return TRUE;
}

void CEventView::DeletePrintFonts() {
  m_printFont.DeleteObject();
  m_printFontAnsi.DeleteObject();
}

BOOL CEventView::OnPreparePrinting(CPrintInfo* pInfo) {
  // The number of pages depends on the printer's font and is not known yet. The limit starts high,
  // and OnPrint lowers it when it reaches the last page.
  m_nLastPage = -1;
  pInfo->SetMaxPage(0xFFFF);
  // A list without events prints nothing.
  if (Count() == 0) return FALSE;
  return DoPreparePrinting(pInfo);
}

void CEventView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (!m_bPrintFontChosen) {
    m_printLogFont = LOGFONT{};
    m_printLogFont.lfWeight = FW_NORMAL;
    CAppShell* app = CAppShell::Get();
    m_printLogFont.lfCharSet = app && app->m_bJapanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    m_printLogFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(m_printLogFont.lfFaceName, LF_FACESIZE, "%s", GetCachedResString(nullptr, IDS_EVL_PRINT_FACE));
  }
  // A failure to make the fonts is kept in this flag, and OnPrepareDC then ends the job before the
  // first page.
  m_bPrintContinue = CreatePrintFonts(pDC);
}

void CEventView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // Without print information the call is for drawing on the screen.
  if (!pInfo) return;
  // Until the last page is known the job goes on as long as the fonts could be made; after that
  // only up to that page.
  pInfo->m_bContinuePrinting =
      m_nLastPage >= 0 ? (int)pInfo->m_nCurPage <= m_nLastPage : m_bPrintContinue;
}

// Prints one page on its own: the rows follow from the page number and the font, not from the page
// before, so a range of pages can be printed alone.
void CEventView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int page = (int)pInfo->m_nCurPage;
  CFont* old = pDC->SelectObject(&m_printFont);
  TEXTMETRIC tm = {};
  pDC->GetTextMetrics(&tm);
  const int w = std::max(1, (int)tm.tmAveCharWidth);
  const int pageW = pDC->GetDeviceCaps(HORZRES), pageH = pDC->GetDeviceCaps(VERTRES);
  const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  const CString header = GetPrintHeader(page);
  const CSize ext = pDC->GetTextExtent(header);
  const PrintLayout lay(pageH, dpi, ext.cy);
  if (lay.rows <= 0) {
    // Not one row fits under this font: this page ends the job.
    m_nLastPage = page;
    pInfo->SetMaxPage((UINT)page);
    pDC->SelectObject(old);
    return;
  }
  // With 57 rows to a page, page 3 starts at row 114.
  const int firstRow = (page - 1) * lay.rows;
  const int endRow = std::min(Count(), firstRow + lay.rows);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->TextOut((pageW - ext.cx) / 2, lay.m, header, header.GetLength());
  const int thick = std::max(1, dpi / 150);
  for (int c = 1; c < EVL_COLUMNS; c++) {
    // Column 0 holds only the selection mark and is not printed, so positions are measured from
    // column 1.
    const int x = (g_starts[c] - g_starts[1]) * w + lay.m;
    LPCSTR title = CEventViewHeader::GetColumnTitle(c);
    pDC->TextOut(x, lay.titleY, title, (int)std::strlen(title));
    if (c < EVL_COLUMNS - 1) {
      const int lx = x + g_widths[c] * w + w / 2;
      DrawSolidRect(pDC, lx, lay.titleY, lx + thick, pageH - lay.m);
    }
  }
  DrawSolidRect(pDC, lay.m, lay.titleY + lay.h + 1, pageW - lay.m, lay.titleY + lay.h + 1 + thick);
  int y = lay.firstY;
  for (int r = firstRow; r < endRow; r++, y += lay.h) {
    CStream* s = nullptr;
    int i = 0;
    if (!m_rows.GetAt(r, &s, &i)) break;
    CEvent e;
    s->GetEvent(e, i);
    for (int c = 1; c < EVL_COLUMNS; c++) {
      CString text;
      BOOL right = TRUE;
      if (FormatCell(s->GetTrack(), e, c, text, &right, nullptr) == 0) continue;
      const int x = (g_starts[c] - g_starts[1]) * w + lay.m;
      const BOOL ansi = UsesAnsiTextFont(e.GetType(), c) && m_printFontAnsi.GetSafeHandle();
      if (ansi) pDC->SelectObject(&m_printFontAnsi);
      if (right) pDC->TextOut(x + g_widths[c] * w - pDC->GetTextExtent(text).cx, y, text, text.GetLength());
      else pDC->TextOut(x, y, text, text.GetLength());
      if (ansi) pDC->SelectObject(&m_printFont);
    }
  }
  // The last row has been reached, so this is the last page and the limit set at the start can be
  // lowered to it.
  if (endRow >= Count()) {
    m_nLastPage = page;
    pInfo->SetMaxPage((UINT)page);
  }
  pDC->SelectObject(old);
}

void CEventView::OnEndPrinting(CDC*, CPrintInfo*) { DeletePrintFonts(); }

CString CEventView::GetPrintHeader(int nPage) {
  CString header;
  header.Format(GetCachedResString(nullptr, IDS_EVL_PAGE_HEADER), GetDoc() ? GetDoc()->GetTitleString().GetString() : "",
                nPage);
  return header;
}

void CEventView::OnConfigurePrintFont() {
  CHOOSEFONT cf;
  LOGFONT lf = m_printLogFont;
  // No font has been set so far, so the dialog opens with the same default face that printing
  // would use.
  if (!lf.lfFaceName[0]) {
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", GetCachedResString(nullptr, IDS_EVL_PRINT_FACE));
  }
  lf.lfHeight = -MulDiv(m_nPrintPoints, 96, 72);
  cf.lpLogFont = &lf;
  // The dialog counts in tenths of a point, so the size is multiplied by ten here and divided
  // again below.
  cf.iPointSize = m_nPrintPoints * 10;
  cf.Flags = 0x3D843;
  cf.hwndOwner = m_hWnd;
  if (!ChooseFont(&cf)) return;
  const int oldPoints = m_nPrintPoints;
  m_printLogFont = lf;
  m_nPrintPoints = std::max(1, cf.iPointSize / 10);
  m_bPrintFontChosen = TRUE;
  CAppShell* app = CAppShell::Get();
  if (app && app->m_bJapanese && lf.lfCharSet != GetTextCharSet()) SetTextCharSet(lf.lfCharSet);
  // A trial at screen resolution that shows whether the font can be made. The fonts are deleted at
  // once, because each print job makes its own for the printer.
  if (CreatePrintFonts(nullptr)) {
    DeletePrintFonts();
    if (CView* active = ::GetActiveView()) active->Invalidate();
  } else {
    m_bPrintContinue = FALSE;
    m_nPrintPoints = oldPoints;
  }
}

/*
 * Edits a property's value as text, with stepping by keys or the spin control, a marker picker for
 * times and note entry from a remote keyboard for pitches. Stepping, reformatting and note entry
 * work on a clone of the property, which is filled, turned back into text and deleted. The
 * property itself is not changed here; the field's text is the only result. The key handler deals
 * with plus and minus, and OnChar drops the characters that follow.
 */
#include "CPropEditCtrl.h"

#include <climits>

#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CMarkerPickDlg.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "SeqRecordSwitches.h"
#include "win32/Win32Beep.h"

CPropEditCtrl::RemoteNoteFn CPropEditCtrl::s_pfnGetLastRemoteNote = &SeqGetLastRemoteNote;

namespace {
constexpr UINT_PTR kPitchTimer = 1;
constexpr UINT kPitchPeriodMs = 200;
constexpr UINT kSpinId = 0xFFFF;
}  // namespace

CPropEditCtrl::CPropEditCtrl(CProperty* prop, BOOL reformat) : m_pProp(prop), m_spin(this), m_bReformat(reformat) {}

CPropEditCtrl::~CPropEditCtrl() {
  // The spin control is a child of the field's parent, so it does not go with the field's own
  // window.
  if (m_spin.m_hWnd) m_spin.DestroyWindow();
}

BOOL CPropEditCtrl::CanStep() const { return m_pProp && m_pProp->CanStep(); }

void CPropEditCtrl::SetTextSelected(const CString& text) {
  SetWindowText(text);
  SetSel(0, -1);
}

void CPropEditCtrl::ReplaceSelWith(char ch) {
  char s[2] = {ch, 0};
  SendMessage(EM_REPLACESEL, TRUE, (LPARAM)s);
}

void CPropEditCtrl::PlaceSpin(BOOL shrink) {
  CWnd* parent = GetParent();
  if (!parent) return;
  int w = 2 * g_nAveCharWidth;
  CRect r;
  GetWindowRect(&r);
  parent->ScreenToClient(&r);
  if (shrink) {
    // Each call with shrink set narrows the field again by the spin's width.
    r.right -= w;
    MoveWindow(&r, TRUE);
  }
  CRect spin(r.right, r.top, r.right + w, r.bottom);
  int tall = g_nLineHeight * 3 / 2;
  // The spin is at least one and a half lines high. With a line height of 16 and a field 18 high
  // it grows by 6 to 24, starts 3 higher, and is then moved back inside the parent if it sticks
  // out.
  if (spin.Height() < tall) {
    int grow = tall - spin.Height();
    spin.top -= grow / 2;
    spin.bottom = spin.top + tall;
    CRect client;
    parent->GetClientRect(&client);
    if (spin.top < 0) spin.OffsetRect(0, -spin.top);
    else if (spin.bottom > client.bottom) spin.OffsetRect(0, client.bottom - spin.bottom);
  }
  if (m_spin.m_hWnd) m_spin.MoveWindow(&spin, TRUE);
  else m_spin.Create(spin, parent, kSpinId);
}

void CPropEditCtrl::StepBy(UINT key) {
  if (!CanStep()) return;
  CSeq* song = GetActiveSeq();
  CProperty* clone = m_pProp->Clone();
  CString text;
  GetWindowText(text);
  // Stepping starts from the text as typed, not from the property's stored value.
  clone->FromString(text, song);   // a refused text leaves the clone as cloned
  clone->Step(key, song);
  clone->ToString(text, song);
  delete clone;
  SetTextSelected(text);
}

BOOL CPropEditCtrl::OnMarkerPick(CBaseDocument* doc) {
  if (!m_pProp || !m_pProp->IsTime() || !doc) return FALSE;
  CMarkerPickDlg dlg(doc, this);
  // OK without a selected line leaves the time at -1, and the text stays as it was.
  if (dlg.DoModal() != IDOK || dlg.GetPickedTime() < 0) return FALSE;
  CPropTime picked(dlg.GetPickedTime(), 0, INT_MAX);
  CString text;
  picked.ToString(text, doc->GetSeq());
  SetTextSelected(text);
  return TRUE;
}

BOOL CPropEditCtrl::PreTranslateMessage(MSG* msg) {
  // The field keeps the editing shortcuts from the program's accelerators.
  if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0) {
    UINT edit = 0;
    switch (msg->wParam) {
      case 'C': edit = WM_COPY; break;
      case 'V': edit = WM_PASTE; break;
      case 'X': edit = WM_CUT; break;
      case 'Z': edit = WM_UNDO; break;
      default: break;
    }
    if (edit) {
      ::SendMessage(msg->hwnd, edit, 0, 0);
      // Returning TRUE ends the handling of the key here, so no accelerator sees it.
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

void CPropEditCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_ADD: StepBy('+'); return;
    case VK_SUBTRACT: StepBy('-'); return;
    case VK_F5: OnMarkerPick(GetActiveBaseDocument()); break;
    case VK_OEM_PLUS:
      // Shift tells plus from the equals sign on this key; unshifted it goes on to the edit
      // control.
      if (GetKeyState(VK_SHIFT) < 0) {
        if (m_pProp && m_pProp->IsValidChar('+')) ReplaceSelWith('+');
        return;
      }
      break;
    case VK_OEM_MINUS:
      // Here the unshifted key is the minus, the reverse of the case above.
      if (GetKeyState(VK_SHIFT) >= 0) {
        if (m_pProp && m_pProp->IsValidChar('-')) ReplaceSelWith('-');
        return;
      }
      break;
    default: break;
  }
  CEdit::OnKeyDown(ch, repeat, flags);
}

void CPropEditCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_BACK) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  if (ch == '+' || ch == '-') return;   // typed or stepped by the key handler
  if (ch == '[' || ch == ']') {
    StepBy(ch);
    return;
  }
  // Control characters below 0x20 pass without a check; printable ones need a property that
  // accepts them.
  if (ch >= 0x20 && (!m_pProp || !m_pProp->IsValidChar((int)ch))) return;
  CEdit::OnChar(ch, repeat, flags);
}

void CPropEditCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  switch (code) {
    case SB_LINEUP: StepBy('+'); break;
    case SB_LINEDOWN: StepBy('-'); break;
    case SB_PAGEUP: StepBy(']'); break;
    case SB_PAGEDOWN: StepBy('['); break;
    // Other scroll codes change nothing, so OnSpun is not called for them.
    default: return;
  }
  OnSpun();
}

void CPropEditCtrl::OnSetFocus(CWnd* old) {
  CEdit::OnSetFocus(old);
  if (dynamic_cast<CPropPitch*>(m_pProp)) {
    int key = 0;
    // The value read is dropped on purpose: a note played earlier must not overwrite the text at
    // the first tick.
    if (s_pfnGetLastRemoteNote) s_pfnGetLastRemoteNote(&key);   // forget what came before the focus
    SetTimer(kPitchTimer, kPitchPeriodMs);
    m_bPitchTimer = TRUE;
  }
}

void CPropEditCtrl::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  if (m_bPitchTimer) {
    KillTimer(kPitchTimer);
    m_bPitchTimer = FALSE;
  }
  if (m_bReformat && m_pProp) {
    CSeq* song = GetActiveSeq();
    CProperty* clone = m_pProp->Clone();
    CString text;
    GetWindowText(text);
    // A refused text stays in the field as typed, with a beep.
    if (clone->FromString(text, song)) {
      clone->ToString(text, song);
      SetWindowText(text);
    } else {
      MessageBeep(MB_OK);
    }
    delete clone;
  }
}

void CPropEditCtrl::OnTimer(UINT_PTR id) {
  // A tick already queued can still arrive after KillTimer, so the flag is tested as well.
  if (id != kPitchTimer || !m_bPitchTimer) {
    CEdit::OnTimer(id);
    return;
  }
  int key = 0;
  if (!s_pfnGetLastRemoteNote || !s_pfnGetLastRemoteNote(&key)) return;
  CProperty* clone = m_pProp->Clone();
  try {
    // The exception is caught here so that the clone is still deleted; the text is rewritten from
    // the clone either way.
    clone->SetValue(COleVariant((long)key));
  } catch (COleException&) {
  }
  CString text;
  clone->ToString(text, GetActiveSeq());
  delete clone;
  SetTextSelected(text);
}

// A widget re-pointed at another track or output from use mode: a plain
// number is replaced, an alias gets the new value (so every widget using
// it follows), any other binding cannot be changed here.
#include <string>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CDependent.h"
#include "CPanel.h"
#include "CPanelWindow.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "PanelDialogsRes.h"
#include "PanelItemDialog.h"
#include "PanelWidgetLists.h"
#include "SeqEngine.h"

namespace {

// Shared between AssignWidget and its dialog procedure through g_assign. Tracks count from 1;
// ports are negative for audio outputs and from 0 up for MIDI outputs.
struct AssignState {
  CPanel* panel = nullptr;
  CDependent* binding = nullptr;
  bool portMode = false;
  bool anyOutput = false;
  int track = 0, port = 0;
};
// Points into the stack frame of the AssignWidget call now running, and is null when none is.
AssignState* g_assign = nullptr;

CComboBox* List(HWND dlg, int id) {
  CWnd* d = CWnd::FromHandle(dlg);
  return d ? static_cast<CComboBox*>(d->GetDlgItem(id)) : nullptr;
}

void Refuse(HWND dlg, CComboBox* list, const std::string& text) {
  MessageBox(dlg, text.c_str(), "Error", MB_OK | MB_ICONSTOP);
  if (list) list->SetFocus();
}

// The number the list names: a chosen entry's, else the text typed.
bool ChosenNumber(HWND dlg, CComboBox* list, int* value) {
  CString text;
  list->GetWindowText(text);
  // The text is looked up, not the current selection, so typing an entry's full name counts as
  // choosing it. A start of -1 searches the whole list.
  const int i = (int)list->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.GetString());
  if (i >= 0 && g_assign) {
    if (!g_assign->portMode && i < g_assign->panel->GetTrackCount()) return *value = TrackOfEntry(g_assign->panel, i), true;
    const int outputs = SeqGetAudioOutputCount() + SeqGetMidiOutPortCount();
    // Audio outputs head the list. With two of them, entry 0 is port -2, entry 1 is port -1 and
    // entry 2 is MIDI port 0.
    if (g_assign->portMode && i < outputs) return *value = i - SeqGetAudioOutputCount(), true;
  }
  return ParseWholeNumber(text.GetString(), value);
}

INT_PTR AssignProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  AssignState* s = g_assign;
  if (!s) return ItemDialogDefaultProc(dlg, msg, wp, lp);
  CComboBox* tracks = List(dlg, IDC_ASSIGN_TRACK);
  CComboBox* ports = List(dlg, IDC_ASSIGN_PORT);
  if (msg == WM_INITDIALOG && tracks && ports) {
    // With a binding that is neither a number nor an alias, or with no output to choose, the list
    // is still shown but disabled.
    const bool usable = s->binding && (s->binding->IsConstant() || s->binding->IsVariable()) &&
                        (!s->portMode || s->anyOutput);
    CComboBox* shown = s->portMode ? ports : tracks;
    CComboBox* hidden = s->portMode ? tracks : ports;
    hidden->ShowWindow(SW_HIDE);
    hidden->EnableWindow(FALSE);
    if (CWnd* label = CWnd::FromHandle(dlg)->GetDlgItem(IDC_ASSIGN_LABEL))
      label->SetWindowText(s->portMode ? "Port:" : "Track:");
    if (s->portMode) {
      FillPortList(ports, s->panel, false);
      SelectPortEntry(ports, 0, s->port);
    } else {
      FillTrackList(s->panel, tracks, false);
      SelectTrackEntry(s->panel, tracks, 0, s->track);
    }
    shown->EnableWindow(usable);
  } else if (msg == WM_COMMAND && LOWORD(wp) == IDOK && tracks && ports) {
    // The state takes the number only once it has passed its range check. Returning TRUE after a
    // refusal skips the default handling of OK, so the dialog stays open with the focus on the
    // list.
    int n = 0;
    if (!s->portMode) {
      if (!ChosenNumber(dlg, tracks, &n) || n < 1 || n > 256) {
        Refuse(dlg, tracks, "Track number must be in the range 1...256!");
        return TRUE;
      }
      s->track = n;
    } else if (s->anyOutput) {
      // With two audio outputs and three MIDI ports the range is -2...2.
      const int lo = -SeqGetAudioOutputCount(), hi = SeqGetMidiOutPortCount() - 1;
      if (!ChosenNumber(dlg, ports, &n) || n < lo || n > hi) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "Port number must be in the range %d...%d!", lo, hi);
        Refuse(dlg, ports, buf);
        return TRUE;
      }
      s->port = n;
    }
  }
  return ItemDialogDefaultProc(dlg, msg, wp, lp);
}

}  // namespace

BOOL CPanel::AssignWidget(CPanelWindow* window, CWidget* w) {
  if (!w) return FALSE;
  AssignState s;
  s.panel = this;
  s.portMode = w->IsDirectToPort() != FALSE;
  s.anyOutput = SeqGetAudioOutputCount() + SeqGetMidiOutPortCount() > 0;
  if (s.portMode) {
    s.binding = w->GetPortBinding();
    s.port = w->GetPort();
  } else {
    s.binding = w->GetTrackBinding();
    s.track = w->GetTrackNumber();
  }
  // The previous pointer is put back after the dialog, so a nested call leaves the outer one's
  // state in force.
  AssignState* outer = g_assign;
  g_assign = &s;
  PANELDLGITEM items[] = {PANELDLGITEM::None(IDC_ASSIGN_TRACK), PANELDLGITEM::None(IDC_ASSIGN_PORT)};
  const int ok = RunItemDialog(window ? window->GetHwnd() : nullptr, "WIDGETASSIGN", items, 2, AssignProc);
  g_assign = outer;
  if (!ok) return FALSE;
  BeginUpdate();
  if (CDependent* b = s.binding) {
    // A plain number belongs to this widget alone, so it is written to the widget and the other
    // kind of destination is cleared; a widget has either a track or a port.
    if (b->IsConstant()) {
      if (!s.portMode) {
        w->SetTrackNumber(s.track);
        w->SetPort(nullptr);
      } else if (s.anyOutput) {
        w->SetTrack(nullptr);
        w->SetPortNumber(s.port);
      }
    } else if (b->IsVariable()) {
      // For an alias only the variable's value changes. The widget's own track or port text is
      // left alone, so it goes on naming the alias.
      if (!s.portMode) b->SetValue(s.track, FALSE, nullptr, 0);
      else if (s.anyOutput) b->SetValue(s.port, FALSE, nullptr, 0);
    }
  }
  EndUpdate();
  // A widget may have no control, and then there is no frame to repaint.
  if (CWidgetCtl* ctl = w->GetCtl()) RepaintPanelRect(ctl->m_rcFrame);
  MarkModified();
  return TRUE;
}

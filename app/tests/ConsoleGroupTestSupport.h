// What the console groups' and controls' tests share: a console with plain
// strips that finds its controls by strip kind, control id and strip number,
// a song document, the frame the console fills, and fader and button kinds
// whose changes come back to them as their strip passes them on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "Afx.h"
#include "CBaseConsoleControl.h"
#include "CBaseConsoleGroupMgr.h"
#include "CBaseConsoleStrip.h"
#include "CBaseConsoleView.h"
#include "CBaseDocument.h"
#include "CDocument.h"

namespace fmtest {

class CStandInStrip : public CBaseConsoleStrip {
public:
  CStandInStrip(CBaseConsoleView* view, int kind, int number) : CBaseConsoleStrip(view, kind), m_nNumber(number) {}
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int, int) override { return FALSE; }
  void GetFaderControls(CPtrList* list) override {
    for (CBaseConsoleControl* c : m_controls)
      if (!dynamic_cast<CBaseConsoleButton*>(c)) list->AddTail(c);
  }
  void GetAllControls(CPtrList* list) override {
    for (CBaseConsoleControl* c : m_controls) list->AddTail(c);
  }
  int GetStripNumber() override { return m_nNumber; }
  int GetTrackNumber() override { return m_nNumber; }
  // A control's right press asks for its menu, as the strips do.
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (HIWORD(w) != 0x0204) return TRUE;
    for (CBaseConsoleControl* c : m_controls)
      if (CWnd* wnd = dynamic_cast<CWnd*>(c); wnd && (LPARAM)wnd->m_hWnd == l) {
        CRect rc;
        wnd->GetWindowRect(&rc);
        ShowControlContextMenu(&rc, c, dynamic_cast<CBaseConsoleButton*>(c) != nullptr);
      }
    return TRUE;
  }
  int m_nNumber;
  std::vector<CBaseConsoleControl*> m_controls;
};

class CStandInConsole : public CBaseConsoleView {
public:
  UINT GetViewCommandId() override { return 1; }
  UINT GetAcceleratorId() override { return 0; }
  CBaseAppViewFactory* GetViewFactory() override { return nullptr; }
  void GetTitle(CString& t) override { t = "Stand-in console"; }
  void GetMinimumContentSize(CSize* s) override { *s = CSize(0, 0); }
  void OnStripContextMenu(CBaseConsoleStrip*, int, int) override {}
  void BuildStrips() override {}
  void OnPlayStart() override {}
  void OnStop() override {}
  void StartInputMonitoring(BOOL) override {}
  void StopInputMonitoring() override {}
  void OnDestroy() override {
    StopMeterTimer();
    Default();
  }
  void OnTimer(UINT_PTR) override { Default(); }
  CBaseConsoleControl* FindStripControl(int kind, int id, int number) override {
    for (CBaseConsoleControl* c : m_controls)
      if (c->m_pStrip && c->m_pStrip->GetKind() == kind && c->m_nId == id && c->m_pStrip->GetStripNumber() == number)
        return c;
    return nullptr;
  }
  // A strip of a kind and number, made once.
  CStandInStrip* Strip(int kind, int number) {
    for (auto& s : m_strips)
      if (s->GetKind() == kind && s->m_nNumber == number) return s.get();
    m_strips.push_back(std::make_unique<CStandInStrip>(this, kind, number));
    return m_strips.back().get();
  }
  // The control joins the console as a strip's control with an id.
  void Register(CBaseConsoleControl* c, int kind, int number, int id) {
    CStandInStrip* s = Strip(kind, number);
    c->m_pStrip = s;
    c->m_nId = id;
    s->m_controls.push_back(c);
    m_controls.push_back(c);
  }
  void Forget(CBaseConsoleControl* c) {
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
      if (*it == c) {
        m_controls.erase(it);
        return;
      }
  }
  std::vector<CBaseConsoleControl*> m_controls;
  std::vector<std::unique_ptr<CStandInStrip>> m_strips;
};

class CStandInSong : public CDocument, public CBaseDocument {
public:
  CStandInSong() { m_bAutoDelete = FALSE; }
  int GetCurrentTrack() override { return 0; }
  int SetCurrentTrack(int) override { return 0; }
  CDocument* GetDocument() override { return this; }
  CSeq* GetSeq() override { return m_pSeq; }
  CTrkEvtSelection* GetSelection() override { return nullptr; }
  CDocTemplate* GetDocTemplate() override { return nullptr; }
  CSeq* m_pSeq = nullptr;
};

// A fader of the base library whose changes reach its group as the strip
// passes them on (OnValueChanged after every change), counting the moves
// it is given.
class CEchoFader : public CBaseConsoleFader {
public:
  CEchoFader(float lo, float hi, float value) {
    SetRange(lo, hi);
    SetNormalRange(lo, hi);
    SetPos(value, FALSE);
  }
  float SetValue(float v, int source) override {
    ++m_nSets;
    const float r = CBaseConsoleFader::SetValue(v, source);
    OnValueChanged(r);
    return r;
  }
  // A user's move: the widget takes it, the strip tells the control.
  void Move(float v) {
    SetPos(v, FALSE);
    OnValueChanged(GetPos());
  }
  int m_nSets = 0;
};

class CEchoButton : public CBaseConsoleButton {
public:
  explicit CEchoButton(int state) {
    SetRange(0, 1);
    SetNormalRange(0, 1);
    SetCheck(state);
  }
  float SetValue(float v, int source) override {
    const float r = CBaseConsoleButton::SetValue(v, source);
    OnValueChanged(r);
    return r;
  }
  void Press() {
    SetCheck(GetCheck() ? 0 : 1);
    OnValueChanged((float)GetCheck());
  }
};

inline std::pair<float, float> NormalRange(CBaseConsoleControl* c) {
  float a, b;
  c->GetNormalRange(&a, &b);
  return {a, b};
}

}  // namespace fmtest

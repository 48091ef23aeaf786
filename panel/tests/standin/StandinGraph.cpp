// The stand-in of the layer the widgets build on: actions, enough for the
// panel's tests.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "CAction.h"
#include "CEvent.h"
#include "CWidget.h"
#include "CExpression.h"
#include "CFile.h"
#include "CPanel.h"
#include "PanelNodes.h"

// ---------------------------------------------------------------------------
// Actions

std::vector<CAction::Sent> CAction::s_sent;

// An action is a graph node that enters its panel's index here and leaves it in the destructor.
// Values reach it through the update pass, and EndUpdate notes them in s_sent; Send is a separate
// path that runs scripts, bindings and MCI strings.
CAction::CAction(CPanel* panel, CWidget* owner, DWORD kind) : CDependent(panel), m_pOwner(owner), m_nKind(kind) {
  if (m_pPanel) PanelEnterNode(m_pPanel, this);
}
CAction::~CAction() {
  if (m_pPanel) PanelLeaveNode(m_pPanel, this);
}

void CAction::SetAction(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD binding, DWORD param) {
  m_nKind = kind;
  m_texts[0] = t1 ? t1 : "";
  m_texts[1] = t2 ? t2 : "";
  m_texts[2] = t3 ? t3 : "";
  m_numbers[0] = binding;
  m_numbers[1] = param;
  // The number is taken once: the stand-in does not follow aliases in it.
  m_nController = -1;
  CExpression* e = nullptr;
  char* end = nullptr;
  // Text that strtol reads to its end is the number itself and needs no panel. "10+10" stops at
  // the plus and goes to the expression parser, which gives 20; text that does not compile leaves
  // -1.
  long plain = strtol(m_texts[1].c_str(), &end, 10);
  if (kind == kController && !m_texts[1].empty() && end && !*end) {
    m_nController = (int)plain;
  } else if (kind == kController && m_pPanel && CExpression::Parse(m_pPanel, m_texts[1].c_str(), &e)) {
    m_nController = e->GetValue();
    delete e;
  }
}

void CAction::CopyFrom(const CAction& o) {
  // Panel and owner stay this action's own, so a controller number given as an expression is
  // evaluated again against this panel.
  SetAction(o.m_nKind, o.GetText(0), o.GetText(1), o.GetText(2), o.m_numbers[0], o.m_numbers[1]);
  m_nValue = o.m_nValue;
}

int CAction::GetControllerNumber() const { return m_nKind == kController ? m_nController : -1; }

BOOL CAction::EndUpdate(long now) {
  // Taken before the base call, which may change these flags. Kind 0 and kNone are never noted.
  BOOL queued = m_bQueued || m_bUpdating;
  CDependent::EndUpdate(now);
  if (queued && m_nKind != 0 && m_nKind != kNone) s_sent.push_back({this, m_nValue, now});
  return TRUE;
}

BOOL CAction::MatchEvent(const CEvent& e, int channel) const {
  if (m_nKind != kController || e.GetType() != CEvent::Control) return FALSE;
  // A negative channel matches any.
  if (channel >= 0 && e.GetChannel() != channel) return FALSE;
  return e.GetCtrlNum() == GetControllerNumber();
}

void CAction::ValueFromEvent(const CEvent& e) {
  if (m_pOwner) m_pOwner->SetValue(e.GetCtrlValue(), TRUE, nullptr, 0);
}

BOOL CAction::BuildEvent(CEvent& e, BOOL* more) const {
  *more = FALSE;
  if (m_nKind != kController) return FALSE;
  // The owner's current value goes before the action's own. Channel and time are left to the
  // caller.
  e.InitChannel(CEvent::Control, GetControllerNumber(), m_pOwner ? m_pOwner->GetValue() : m_nValue);
  return TRUE;
}

BOOL ActionKindUsesTrack(DWORD k) {
  switch (k) {
    // 0xB0 is kController and 0x104 kTrackParam; kMci, kBinding, kKsl and kNone fall to FALSE.
    case 1: case 2: case 8: case 0x60: case 0x70: case 0x90: case 0xA0: case 0xB0: case 0xC0: case 0xD0:
    case 0xE0: case 0xF0: case 0x104:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CAction::Send() {
  if (!m_pPanel) return FALSE;
  switch (m_nKind) {
    case kKsl: return m_pPanel->RunScript(m_texts[1].c_str()) != 0;
    case kBinding: return m_pPanel->RunBinding(m_numbers[0]) != 0;
    case kMci: return m_pPanel->RunMci(m_texts[1].c_str());
    // Controllers end here too: Send puts out no event for them.
    default: return FALSE;
  }
}


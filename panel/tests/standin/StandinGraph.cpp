// The stand-ins of the layers the widgets build on: shared images and
// actions, enough for the panel's tests.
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
#include "CSharedBitmap.h"
#include "PanelNodes.h"

// ---------------------------------------------------------------------------
// Shared images

DWORD CSharedBitmap::s_nNextKey = 0x1000;
namespace {
// Never destroyed: images held by static objects go after it at exit.
std::set<DWORD>& LiveKeys() {
  static auto* keys = new std::set<DWORD>;
  return *keys;
}
}

CSharedBitmap::Image::~Image() { LiveKeys().erase(key); }

CSharedBitmap CSharedBitmap::FromDib(std::vector<BYTE> dib, DWORD wantedKey) {
  DWORD key = wantedKey && !LiveKeys().count(wantedKey) ? wantedKey : 0;
  while (!key || LiveKeys().count(key)) key = s_nNextKey++;
  LiveKeys().insert(key);
  CSharedBitmap b;
  b.m_p = std::make_shared<Image>(std::move(dib), key);
  return b;
}

const std::vector<BYTE>& CSharedBitmap::GetDib() const {
  static const std::vector<BYTE> none;
  return m_p ? m_p->dib : none;
}

BOOL CSharedBitmap::ReadBmp(CFile* file, DWORD nLimit, DWORD nWantedKey) {
  BYTE fh[14];
  if (nLimit < 14 + 40 || file->Read(fh, 14) != 14 || fh[0] != 'B' || fh[1] != 'M') return FALSE;
  DWORD total;
  memcpy(&total, fh + 2, 4);
  if (total < 14 + 40 || total > nLimit) return FALSE;
  std::vector<BYTE> dib(total - 14);
  if (file->Read(dib.data(), (UINT)dib.size()) != dib.size()) return FALSE;
  DWORD header;
  memcpy(&header, dib.data(), 4);
  if (header != 40) return FALSE;
  *this = FromDib(std::move(dib), nWantedKey);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Actions

std::vector<CAction::Sent> CAction::s_sent;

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
  long plain = strtol(m_texts[1].c_str(), &end, 10);
  if (kind == kController && !m_texts[1].empty() && end && !*end) {
    m_nController = (int)plain;
  } else if (kind == kController && m_pPanel && CExpression::Parse(m_pPanel, m_texts[1].c_str(), &e)) {
    m_nController = e->GetValue();
    delete e;
  }
}

void CAction::CopyFrom(const CAction& o) {
  SetAction(o.m_nKind, o.GetText(0), o.GetText(1), o.GetText(2), o.m_numbers[0], o.m_numbers[1]);
  m_nValue = o.m_nValue;
}

int CAction::GetControllerNumber() const { return m_nKind == kController ? m_nController : -1; }

BOOL CAction::EndUpdate(long now) {
  BOOL queued = m_bQueued || m_bUpdating;
  CDependent::EndUpdate(now);
  if (queued && m_nKind != 0 && m_nKind != kNone) s_sent.push_back({this, m_nValue, now});
  return TRUE;
}

BOOL CAction::MatchEvent(const CEvent& e, int channel) const {
  if (m_nKind != kController || e.GetType() != CEvent::Control) return FALSE;
  if (channel >= 0 && e.GetChannel() != channel) return FALSE;
  return e.GetCtrlNum() == GetControllerNumber();
}

void CAction::ValueFromEvent(const CEvent& e) {
  if (m_pOwner) m_pOwner->SetValue(e.GetCtrlValue(), TRUE, nullptr, 0);
}

BOOL CAction::BuildEvent(CEvent& e, BOOL* more) const {
  *more = FALSE;
  if (m_nKind != kController) return FALSE;
  e.InitChannel(CEvent::Control, GetControllerNumber(), m_pOwner ? m_pOwner->GetValue() : m_nValue);
  return TRUE;
}

BOOL ActionKindUsesTrack(DWORD k) {
  switch (k) {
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
    default: return FALSE;
  }
}


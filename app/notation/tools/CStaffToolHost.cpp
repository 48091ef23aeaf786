/*
 * Owns and frees what the staff tools share: the current tool, the palette entry, the cursors and
 * the event templates. The templates are static and so common to all hosts; the first constructor
 * fills them and later calls return at once. The constructor loads no cursors, so until
 * LoadCursors has run ShowCursor falls back to the arrow. The tick helpers turn the options into
 * values of at least 1, fit to divide by.
 */
#include "CStaffToolHost.h"

#include <algorithm>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CStaffOptions.h"
#include "CStaffPalette.h"
#include "CStaffTool.h"
#include "StaffToolRes.h"

const char* const g_szStaffCursorNames[STAFF_CURSOR_COUNT] = {
    "NODROP", "DRAGMOVE", "DRAGCOPY", "TABLETOP", "MARKERDRAG", "MARKERCOPY", "MARKERMOVE", "XHAIR", "XHAIRCOPY",
    "XHAIRMOVE"};

CEvent CStaffToolHost::s_LastChord, CStaffToolHost::s_LastHairpin, CStaffToolHost::s_LastPedal,
    CStaffToolHost::s_LastPedalDown;

void CStaffToolHost::InitTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  s_LastChord.InitText(CEvent::Chord, "C");
  s_LastHairpin.Init(CEvent::Hairpin, 0);
  s_LastPedalDown.InitChannel(CEvent::Control, 64, 127);
}

CStaffToolHost::CStaffToolHost() { InitTemplates(); }

CStaffToolHost::~CStaffToolHost() {
  delete m_pTool;
  m_pTool = nullptr;
  delete m_pPalette;
  FreeCursors();
}

void CStaffToolHost::SetPalette(CStaffPaletteButton* pEntry) {
  // Setting the entry already held must not reach the delete, or m_pPalette would point to a
  // destroyed object.
  if (pEntry == m_pPalette) return;
  delete m_pPalette;
  m_pPalette = pEntry;
}

int CStaffToolHost::PaletteKind() const {
  if (m_pTool && m_pTool->IsDrawTool() && m_pPalette) return m_pPalette->GetEventKind();
  return CEvent::Note;
}

// A timebase of 480 gives 60 ticks; one below 8 divides to 0 and is raised to 1.
int CStaffToolHost::TicksPer32() const { return std::max<int>(Options().m_nTimebase / 8, 1); }

int CStaffToolHost::ResolutionTicks() const { return std::max<int>(Options().m_nResTicks, 1); }

void CStaffToolHost::LoadCursors() {
  for (int i = 0; i < STAFF_CURSOR_COUNT; i++)
    if (!m_hCursors[i])
      m_hCursors[i] = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STAFF_NODROP + i));
}

void CStaffToolHost::FreeCursors() {
  for (HCURSOR& h : m_hCursors) {
    if (!h) continue;
    if (GetCursor() == h) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    DestroyCursor(h);
    h = nullptr;
  }
}

void CStaffToolHost::ShowCursor(StaffCursor c) const {
  HCURSOR h = c >= 0 && c < STAFF_CURSOR_COUNT ? m_hCursors[c] : nullptr;
  SetCursor(h ? h : LoadCursor(nullptr, IDC_ARROW));
}

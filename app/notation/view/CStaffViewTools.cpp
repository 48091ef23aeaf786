// The staff view's editing commands: the tool choice, the palette's note
// lengths, dot and triplet, the text and symbol modes, Fill and Trim
// Durations, the point-size zoom, Snap to Grid and Pick Tracks; and the
// hooks its tools call.
#include <algorithm>

#include "CAppShell.h"
#include "CDC.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffPalette.h"
#include "CStaffTimeRulerWnd.h"
#include "CStaffTool.h"
#include "CStaffView.h"
#include "CStaffViewFrame.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "ResString.h"
#include "StaffHitTest.h"
#include "StaffTextEntry.h"
#include "StaffToolRes.h"
#include "StaffViewRes.h"
#include "TarvelinRes.h"
#include "TransportRes.h"

// Returns FALSE when the user backs out; otherwise the set it was given holds the chosen track
// numbers. While the function is empty, the menu item is disabled and PickTracks returns at once.
std::function<BOOL(CTarvelinDoc*, CSet<int>&)> CStaffView::s_pickTracks;
std::function<BOOL(CEvent&, CTrack*, CWnd*)> CStaffView::s_editChordEvent;

namespace {
void Prompt(UINT nId) {
  CString text;
  if (text.LoadString(nId)) SetStatusText("%s", (LPCSTR)text);
}

// Ties a mode's menu command to the event kind it puts on the palette and the prompt shown for it.
// InstallToolCommands walks the table to register commands, and ChooseMode walks it to find the
// prompt.
struct ModeEntry {
  UINT nCommand;
  int nKind;
  UINT nPrompt;
};
const ModeEntry kModes[] = {
    {ID_STAFF_LYRIC, STAFF_KIND_LYRIC, IDS_STAFF_PROMPT_LYRIC},
    {ID_STAFF_CHORD, STAFF_KIND_CHORD, IDS_STAFF_PROMPT_CHORD},
    {ID_STAFF_EXPRESSION, STAFF_KIND_EXPRESSION, IDS_STAFF_PROMPT_EXPRESSION},
    {ID_STAFF_HAIRPIN, STAFF_KIND_HAIRPIN, IDS_STAFF_PROMPT_HAIRPIN},
    {ID_STAFF_PEDAL, STAFF_KIND_PEDAL, IDS_STAFF_PROMPT_PEDAL},
};
// Parallel to kToolOfCommand: the same index must name the same tool in both, and
// InstallToolCommands loops over exactly four.
const UINT kToolCommands[] = {ID_STAFF_SELECT, ID_STAFF_DRAW, ID_STAFF_ERASE, ID_STAFF_SCRUB};
const int kToolOfCommand[] = {STAFF_TOOL_SELECT, STAFF_TOOL_DRAW, STAFF_TOOL_ERASE, STAFF_TOOL_SCRUB};
// The index is the duration code, from 0 for a whole note to 5 for a thirty-second. ChooseLength
// and EntryOf cast that code straight to StaffPaletteEntry, so the order must match the plain
// entries there.
const UINT kLengthCommands[] = {ID_STAFF_WHOLE,     ID_STAFF_HALF,      ID_STAFF_QUARTER,
                                ID_STAFF_EIGHTH,    ID_STAFF_SIXTEENTH, ID_STAFF_THIRTYSECOND};

// Without a palette entry the code is -1, which CanDot and CanTriplet take as "no note length
// chosen".
int PaletteCode(const CStaffToolHost* v) { return v->GetPalette() ? v->GetPalette()->GetDurationCode() : -1; }
int PaletteKindOf(const CStaffToolHost* v) { return v->GetPalette() ? v->GetPalette()->GetEventKind() : 0; }
}  // namespace

// Each command handler tests the same condition as its update handler, so a command that arrives
// while its button is disabled still does nothing. Keep the two tests of a pair in step.
void CStaffView::InstallToolCommands() {
  for (int i = 0; i < 4; i++) {
    const int kind = kToolOfCommand[i];
    // Erasing and scrubbing on the staff are not built yet: their buttons
    // wait, disabled.
    const BOOL built = kind == STAFF_TOOL_SELECT || kind == STAFF_TOOL_DRAW;
    OnCommandId(kToolCommands[i], [this, kind, built] {
      if (built) ChooseTool(kind);
    });
    OnUpdateCommandUI(kToolCommands[i], [this, kind, built](CCmdUI* ui) {
      ui->Enable(built);
      ui->SetCheck(m_pTool && m_pTool->GetKind() == kind ? 1 : 0);
    });
  }
  for (int code = 0; code < 6; code++) {
    OnCommandId(kLengthCommands[code], [this, code] {
      if (CanChooseLength(code)) ChooseLength(code);
    });
    OnUpdateCommandUI(kLengthCommands[code], [this, code](CCmdUI* ui) {
      ui->Enable(CanChooseLength(code));
      ui->SetCheck(PaletteCode(this) == code ? 1 : 0);
    });
  }
  OnCommandId(ID_STAFF_DOTTED, [this] {
    if (CanDot()) ToggleDotted();
  });
  OnUpdateCommandUI(ID_STAFF_DOTTED, [this](CCmdUI* ui) {
    ui->Enable(CanDot());
    ui->SetCheck(m_bDotted ? 1 : 0);
  });
  OnCommandId(ID_STAFF_TRIPLET, [this] {
    if (CanTriplet()) ToggleTriplet();
  });
  OnUpdateCommandUI(ID_STAFF_TRIPLET, [this](CCmdUI* ui) {
    ui->Enable(CanTriplet());
    ui->SetCheck(IsTriplet() ? 1 : 0);
  });
  for (const ModeEntry& m : kModes) {
    const int kind = m.nKind;
    OnCommandId(m.nCommand, [this, kind] {
      if (kind != STAFF_KIND_PEDAL || Options().m_bShowPedalEvents) ChooseMode(kind);
    });
    OnUpdateCommandUI(m.nCommand, [this, kind](CCmdUI* ui) {
      ui->Enable(kind != STAFF_KIND_PEDAL || Options().m_bShowPedalEvents);
      ui->SetCheck(PaletteCode(this) < 0 && PaletteKindOf(this) == kind ? 1 : 0);
    });
  }
  OnCommandId(ID_STAFF_FILL, [this] { ToggleFill(FALSE); });
  OnUpdateCommandUI(ID_STAFF_FILL, [this](CCmdUI* ui) {
    ui->Enable(GetStaffDoc() != nullptr);
    ui->SetCheck(Options().m_bDurationFill ? 1 : 0);
  });
  OnCommandId(ID_STAFF_TRIM, [this] { ToggleFill(TRUE); });
  OnUpdateCommandUI(ID_STAFF_TRIM, [this](CCmdUI* ui) {
    ui->Enable(GetStaffDoc() != nullptr);
    ui->SetCheck(Options().m_bDurationTrim ? 1 : 0);
  });
  OnCommandId(ID_STAFF_ZOOM_OUT, [this] { ZoomStep(-1, GetKeyState(VK_SHIFT) < 0); });
  // Sizes run from 7 to 128. Zooming out needs at least 8 so that one step still lands on 7;
  // ZoomStep applies the same bounds.
  OnUpdateCommandUI(ID_STAFF_ZOOM_OUT, [this](CCmdUI* ui) { ui->Enable(m_nDisplayPointSize >= 8); });
  OnCommandId(ID_STAFF_ZOOM_IN, [this] { ZoomStep(1, GetKeyState(VK_SHIFT) < 0); });
  OnUpdateCommandUI(ID_STAFF_ZOOM_IN, [this](CCmdUI* ui) { ui->Enable(m_nDisplayPointSize < 128); });
  // Shift asks for the snap dialog, but only while the N key is up. With Shift and N both held,
  // the command toggles snapping as usual.
  OnCommandId(ID_SNAP_TO_GRID, [this] { ToggleSnap(GetKeyState(VK_SHIFT) < 0 && GetKeyState('N') >= 0); });
  OnUpdateCommandUI(ID_SNAP_TO_GRID, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_bSnapping ? 1 : 0);
  });
  // The track picker is the program's; without one the command waits.
  OnCommandId(ID_STAFF_PICK_TRACKS, [this] { PickTracks(); });
  OnUpdateCommandUI(ID_STAFF_PICK_TRACKS, [](CCmdUI* ui) { ui->Enable(s_pickTracks != nullptr); });
}

// Ends a drag by sending a button-up marked with kCancelFlags to whichever window holds the mouse
// capture, the view or its time ruler. With neither holding it, nothing happens.
void CStaffView::CancelDrag() {
  if (CWnd::GetCapture() == this) {
    if (m_pTool) {
      m_pTool->OnButtonUp(AsHost(), CTool::kCancelFlags, CPoint(0, 0));
      m_pTool->ClearAltMode(AsHost());
    }
    // The tool may already have let go of the capture in OnButtonUp, so it is tested again before
    // it is released.
    if (CWnd::GetCapture() == this) ReleaseCapture();
    return;
  }
  CStaffTimeRulerWnd* ruler = GetRuler();
  if (ruler && ruler->m_hWnd && CWnd::GetCapture() == ruler) {
    ruler->SendMessage(WM_LBUTTONUP, CTool::kCancelFlags, 0);
    if (m_pTool) m_pTool->ClearAltMode(AsHost());
  }
}

void CStaffView::ChooseTool(int nKind) {
  if (nKind < STAFF_TOOL_SELECT || nKind > STAFF_TOOL_SCRUB) return;
  // The drag must end before the delete, because CancelDrag still calls the old tool.
  CancelDrag();
  delete m_pTool;
  m_pTool = CreateStaffTool(nKind);
  m_nTool = nKind;
  Prompt(m_pTool->GetPrompt());
  m_pTool->Activate(AsHost());
}

// A newly chosen length starts plain: dot, tuplet and tie are cleared first, so nothing carries
// over from the previous length. The tool is activated only after the palette has changed, so that
// it starts with the new length.
void CStaffView::ChooseLength(int nCode) {
  m_bDotted = FALSE;
  m_nBeatPos = 0;
  m_bPaletteLength = TRUE;
  m_nTuplet = STAFF_TUPLET_PLAIN;
  m_bTie = FALSE;
  ChoosePalette((StaffPaletteEntry)nCode, TRUE);
  if (m_pTool) m_pTool->Activate(AsHost());
  Prompt(IDS_STAFF_PROMPT_NOTES);
}

// The resolution sets the shortest length on offer. With m_nResolution at 1 the limit is code 3,
// so whole to eighth notes can be chosen and sixteenths cannot.
BOOL CStaffView::CanChooseLength(int nCode) const { return Options().m_nResolution + 2 >= nCode; }

// A dot adds half the note's length, which the shortest allowed length has no room for. At
// m_nResolution 1, code 3 is therefore refused while codes 0 to 2 can be dotted.
BOOL CStaffView::CanDot() const {
  const int code = PaletteCode(this);
  return code != -1 && code != Options().m_nResolution + 2;
}

// As CanDot, but the whole note, code 0, is refused as well.
BOOL CStaffView::CanTriplet() const {
  const int code = PaletteCode(this);
  return code != -1 && code != 0 && code != Options().m_nResolution + 2;
}

namespace {
// The palette entry of the current length (dotted entries for dotted values).
StaffPaletteEntry EntryOf(int nCode, BOOL bDotted) {
  if (nCode < 0 || nCode > 5) return PALETTE_NONE;
  // Dotted entries follow PALETTE_DOTTED_WHOLE in code order, so a dotted quarter is that entry
  // plus 2. Code 5 has no dotted entry and gets its plain one.
  if (bDotted && nCode < 5) return (StaffPaletteEntry)(PALETTE_DOTTED_WHOLE + nCode);
  return (StaffPaletteEntry)nCode;
}
}  // namespace

// Brings the palette entry, snap length, tool and displays into line with m_nDuration and
// m_bDotted. The callers must have set both before they call.
void CStaffView::LengthChanged() {
  // The grid follows the new duration; snapping stays as it was.
  m_nBeatPos = 0;
  m_nPalette = EntryOf(PaletteCode(this), m_bDotted);
  m_nSnapLength = m_nDuration;
  if (m_pTool) m_pTool->Activate(AsHost());
  ShowDuration(m_nDuration);
  ShowSnap(m_nSnapLength);
  Prompt(IDS_STAFF_PROMPT_NOTES);
}

void CStaffView::ToggleDotted() {
  m_bDotted = !m_bDotted;
  m_nTuplet = STAFF_TUPLET_PLAIN;
  m_bTie = FALSE;
  // Note values count eighths of TimebaseTicks(). A value of 8 becomes 12 when dotted, and 12 * 2
  // / 3 gives 8 again; the round trip is exact for even plain values. At 480 ticks the dotted
  // duration is 60 * 12 = 720.
  m_nNoteValue = m_bDotted ? m_nNoteValue * 3 >> 1 : m_nNoteValue * 2 / 3;
  m_nDuration = (LONG)(TimebaseTicks() / 8) * m_nNoteValue;
  LengthChanged();
}

// Dot and triplet exclude each other: ToggleDotted clears the tuplet, and this method takes the
// dot off first. At 480 ticks, a dotted value of 12 goes back to 8, giving 480 ticks, and the
// triplet then makes it 320.
void CStaffView::ToggleTriplet() {
  m_nTuplet = IsTriplet() ? STAFF_TUPLET_PLAIN : STAFF_TUPLET_TRIPLET;
  m_bTie = FALSE;
  if (m_bDotted) {
    m_bDotted = FALSE;
    m_nNoteValue = m_nNoteValue * 2 / 3;
  }
  m_nDuration = (LONG)(TimebaseTicks() / 8) * m_nNoteValue;
  // Only the duration is shortened. m_nNoteValue keeps the plain value, so switching the triplet
  // off recomputes the full length from it.
  if (IsTriplet()) m_nDuration = m_nDuration * 2 / 3;
  LengthChanged();
}

void CStaffView::ChooseMode(int nKind) {
  CStaffPaletteButton* entry = CStaffPaletteButton::ForKind(nKind);
  // A kind without a palette button leaves the current palette and prompt as they were.
  if (!entry) return;
  SetPalette(entry);
  for (const ModeEntry& m : kModes)
    if (m.nKind == nKind) Prompt(m.nPrompt);
}

void CStaffView::ToggleFill(BOOL bTrim) {
  CStaffDoc* sd = GetStaffDoc();
  if (!sd) return;
  CancelDrag();
  // A reference, so that the flip on the next line writes into the document's own options, which
  // are then saved before the staff views are notified.
  BYTE& option = bTrim ? sd->m_Options.m_bDurationTrim : sd->m_Options.m_bDurationFill;
  option = option ? 0 : 1;
  sd->m_Options.Save();
  PostToStaffViews(GetDocument(), bTrim ? WM_STAFF_TRIM_CHANGED : WM_STAFF_FILL_CHANGED, 0, 0);
}

// One point per step, or with Shift straight to the limit, 7 or 128. At a limit SetPointSize isn't
// called: from 7, a step down would give 6 and fails the test.
void CStaffView::ZoomStep(int nStep, BOOL bShift) {
  const int size = m_nDisplayPointSize;
  if (nStep < 0) {
    if (bShift) {
      if (size >= 8) SetPointSize(7);
    } else if (size - 1 >= 7) {
      SetPointSize(size - 1);
    }
  } else {
    if (bShift) {
      if (size < 128) SetPointSize(128);
    } else if (size + 1 <= 128) {
      SetPointSize(size + 1);
    }
  }
}

void CStaffView::ToggleSnap(BOOL bDialog) {
  if (bDialog) {
    OnSnapProperties();
    return;
  }
  // The toggle starts from m_bSnapping, the state the menu check shows, and leaves both flags
  // equal. The snap length is kept for the next time snapping is on.
  m_bSnapOn = !m_bSnapping;
  m_bSnapping = m_bSnapOn;
  if (m_pTool) m_pTool->Activate(AsHost());
  ShowSnap(m_nSnapLength);
}

void CStaffView::PickTracks() {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!s_pickTracks || !seq) return;
  CSet<int> numbers;
  // The picker opens with the tracks now shown already in the set, and edits that same set.
  for (int i = 0; i < ShownTrackCount(); i++) numbers.Add(m_pTracks->GetKeyAt(i));
  if (!s_pickTracks(doc, numbers)) return;
  auto* set = new CDict<int, CTrack*>;
  for (int i = 0; i < numbers.GetCount(); i++) {
    const int n = numbers.GetAt(i);
    // A track number that cannot be provided is passed over; the others are still shown.
    if (!EnsureTrackExists(seq, n, FALSE, TRUE, nullptr)) continue;
    if (CTrack* t = seq->GetTrack(n)) set->SetAt(n, t);
  }
  // With no usable track the view keeps its present set. The new dictionary was not handed on, so
  // it is freed here.
  if (set->IsEmpty()) {
    delete set;
    return;
  }
  SetTrackSet(set);
}

// ---- the tools' hooks

void CStaffView::ShowToolPosition(LONG lTime, int nPitch, int nStaff, CTrack* pTrack) {
  UpdatePosition(TRUE, lTime, nPitch, nStaff, pTrack);
}

// Makes the clicked item the pattern for the next entry. A hit that isn't a note has no length,
// channel or velocity to offer, so zero lengths go in and the view's own channel, velocity and
// tuplet are passed back unchanged.
void CStaffView::AdoptHit(const CStaffHit& hit, int nCode) {
  const BOOL note = nCode == HitNote || nCode == HitTabNote;
  const BYTE tuplet = hit.slot.nScale == STAFF_SCALE_TRIPLET ? STAFF_TUPLET_TRIPLET : STAFF_TUPLET_PLAIN;
  if (!note) {
    AdoptNoteLength(nCode, hit.nSlotPos, 0, FALSE, 0, m_nChannel, m_nVelocity, m_nTuplet);
    return;
  }
  AdoptNoteLength(nCode, hit.nSlotPos, hit.slot.nDuration, (hit.note.nFlags & NOTE_TIE_FORWARD) != 0,
                  hit.event.GetNoteDuration(), hit.event.GetChannel(), hit.event.GetVelocity() & 0x7F, tuplet);
}

void CStaffView::BeginTextEntry(const CStaffHit& hit) {
  // A hit on an existing event goes by that event's type; on an empty spot the palette's kind
  // decides.
  const int type = hit.Clip() ? hit.event.GetType() : PaletteKind();
  RunStaffTextEntry(AsHost(), hit, type == CEvent::Lyric);
}

// The caller gets a newly allocated DC and must hand it back through ReleaseToolDC. Without a
// window the result is null, which ReleaseToolDC accepts.
CDC* CStaffView::GetToolDC() { return m_hWnd ? new CClientDC(this) : nullptr; }

void CStaffView::ReleaseToolDC(CDC* pDC) { delete pDC; }

// Only the signs of dx and dy count, and one call scrolls one line. When both are set, only the
// horizontal step is made.
BOOL CStaffView::ScrollToolStep(int dx, int dy) {
  if (dx) return ScrollHorz(dx < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
  if (dy) return ScrollVert(dy < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return FALSE;
}

void CStaffView::OnToolSelectionChanged() {
  if (m_hWnd) Invalidate(FALSE);
  if (CStaffTimeRulerWnd* r = GetRuler(); r && r->m_hWnd) r->Invalidate();
}

void CStaffView::OnEditFailed() {
  ShowStaffMessage(IDS_OUT_OF_MEMORY);
  CloseFrame();
}

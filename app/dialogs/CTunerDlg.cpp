/*
 * Runs a modal tuner window on top of the capture functions. Filled input buffers arrive as window
 * messages and go to TunerOnBufferDone, while a timer polls the resulting pitch and invalidates
 * the display; the drawing itself happens when the control's owner-draw request reaches Paint. The
 * needle's eased value passes from tick to paint in m_nDrawnCents and m_nDrawnNote, but the input
 * level is read during the paint. StopCapture has to come before each new StartCapture and before
 * the window is destroyed.
 */
#include "CTunerDlg.h"

#include <algorithm>
#include <iterator>

#include "CDC.h"
#include "CDocCommandHooks.h"
#include "CTarvelinDoc.h"
#include "TunerCapture.h"
#include "TunerRes.h"
#include "mme/MmWave.h"

namespace {
// The needle's arc: the mark of a value stands at the last entry whose
// threshold (cents) is not above it.
struct ArcPoint {
  int nCents, x, y;
};
constexpr ArcPoint kArc[] = {
    {-50, 19, 84},  {-40, 36, 71},  {-30, 53, 63},  {-20, 70, 56},  {-18, 78, 54},  {-16, 85, 52},  {-14, 93, 51},
    {-12, 100, 49}, {-10, 107, 48}, {-8, 115, 47},  {-6, 122, 47},  {-4, 130, 46},  {-3, 138, 45},  {-2, 145, 45},
    {2, 153, 45},   {3, 160, 45},   {5, 168, 46},   {7, 175, 47},   {10, 183, 47},  {12, 190, 48},  {14, 198, 49},
    {16, 205, 51},  {18, 213, 52},  {20, 220, 54},  {24, 228, 56},  {30, 245, 63},  {40, 262, 71},  {50, 279, 84}};
constexpr int kMarkW = 5, kMarkH = 16;
constexpr int kFlatX = 119, kSharpX = 173, kSideLightY = 94, kInTuneX = 147, kInTuneY = 70;
constexpr int kNoteTop = 92, kNoteBottom = 112;
constexpr int kLevelX = 104, kLevelStep = 6, kLevelY = 116, kLevelLights = 16;
}  // namespace

CTunerDlg::CTunerDlg(CTarvelinDoc* pDoc, CWnd* pParent) : CDialog(IDD_TUNER, pParent), m_pDoc(pDoc) {
  m_face.LoadBitmap(IDB_TUNER_FACE);
  m_flat.LoadBitmap(IDB_TUNER_FLAT);
  m_sharp.LoadBitmap(IDB_TUNER_SHARP);
  m_inTune.LoadBitmap(IDB_TUNER_INTUNE);
  OnCommandId(IDC_TUNER_RESET, [this] {
    StopCapture();
    StartCapture();
  });
  // The driver's filled buffers, posted to this window.
  OnMessage(MM_WIM_DATA, [](WPARAM, LPARAM) -> LRESULT {
    TunerOnBufferDone();
    return 0;
  });
}

CTunerDlg::~CTunerDlg() = default;

BOOL CTunerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* display = GetDlgItem(IDC_TUNER_DISPLAY);
  CRect r;
  if (display) {
    display->GetWindowRect(&r);
    ScreenToClient(&r);
    CRect face(0, 0, 302, 127);
    if (m_face.m_hObject) {
      BITMAP bm{};
      m_face.GetBitmap(&bm);
      face = CRect(0, 0, bm.bmWidth, bm.bmHeight);
    }
    r.right = r.left + kDisplayWidth;
    // The width is fixed, but the height grows when the face is taller than the template's
    // control, so the bitmap is not cut off at the bottom.
    r.bottom = r.top + std::max<int>(r.Height(), face.Height());
    display->MoveWindow(r.left, r.top, r.Width(), r.Height());
    // The buttons in a column one margin right of the display.
    const int margin = r.left;
    int right = r.right;
    int y = r.top;
    for (int id : {IDOK, IDC_TUNER_RESET, IDHELP})
      if (CWnd* b = GetDlgItem(id)) {
        CRect br;
        b->GetWindowRect(&br);
        ScreenToClient(&br);
        b->MoveWindow(r.right + margin, y, br.Width(), br.Height());
        y += br.Height() + margin / 2;
        right = r.right + margin + br.Width();
      }
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // SetWindowPos takes the outer size, frame and caption included. Adding the difference between
    // window and client size makes the client area end one margin past the rightmost and lowest
    // control.
    const int chromeX = window.Width() - client.Width(), chromeY = window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, right + margin + chromeX, std::max<int>(r.bottom, y) + margin + chromeY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  GetWindowText(m_strCaption);
  StopCapture();
  StartCapture();
  CString caption;
  caption.Format("%s (%s)", m_strCaption.GetString(), TunerGetDeviceName());
  SetWindowText(caption);
  return TRUE;
}

// When the capture cannot start, neither the flag nor the timer is set, so nothing ticks and a
// pending restart is not counted down. Callers run StopCapture first.
void CTunerDlg::StartCapture() {
  if (!TunerStartCapture(m_pDoc, this)) return;
  m_bCapturing = TRUE;
  m_nTimer = SetTimer(kTimerId, kTimerMs);
}

// Can be called at any time, also twice: the flag and the timer id tell what there is to undo, and
// both are cleared here.
void CTunerDlg::StopCapture() {
  if (m_bCapturing) TunerStopCapture();
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  m_bCapturing = FALSE;
}

void CTunerDlg::OnDestroy() {
  // The timer and the buffer messages belong to this window, so both end while its handle still
  // exists.
  StopCapture();
  CDialog::OnDestroy();
}

void CTunerDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  // Dragging sends many moves, and each sets the count back to 5. The restart comes on the fifth
  // tick after the last move, about 250 ms later, rather than once per move.
  m_nRestart = kRestartTicks;
}

void CTunerDlg::OnTimer(UINT_PTR nId) {
  if (nId != kTimerId) return CDialog::OnTimer(nId);
  if (m_nRestart > 0) {
    if (--m_nRestart == 0) {
      StopCapture();
      StartCapture();
    }
    return;
  }
  UpdateDisplay();
}

void CTunerDlg::OnDrawItem(int nId, LPDRAWITEMSTRUCT pDis) {
  if (nId != IDC_TUNER_DISPLAY || !pDis) return CDialog::OnDrawItem(nId, pDis);
  Paint(CDC::FromHandle(pDis->hDC));
}

void CTunerDlg::DrawFace(CDC* pDC) {
  if (pDC) m_face.DrawOpaque(pDC, 0, 0);
}

// The scan relies on kArc being sorted by nCents. A value of 17 takes the entry for 16, at (205,
// 51); values below -50 stay on the first entry and values above 50 on the last.
void CTunerDlg::DrawMark(CDC* pDC, int nCents) {
  const ArcPoint* at = &kArc[0];
  for (const ArcPoint& p : kArc)
    if (p.nCents <= nCents) at = &p;
  pDC->FillSolidRect(at->x, at->y, kMarkW, kMarkH, m_crNeedle);
}

void CTunerDlg::DrawLevel(CDC* pDC) {
  // A reading of 20000 gives 9 and lights ten green lights; 24000 gives 11, which lights eleven
  // green and the first yellow. Readings from 0 to 2047 give 0 and still light the first one.
  const int level = TunerGetInputLevel() / 2048;
  for (int i = 0; i < kLevelLights; ++i) {
    const int x = kLevelX + kLevelStep * i;
    pDC->Draw3dRect(x, kLevelY, 4, 7, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    COLORREF c = GetSysColor(COLOR_BTNFACE);
    if (i <= level) c = i <= 10 ? m_crGreen : (i <= 13 ? m_crYellow : m_crRed);
    pDC->FillSolidRect(x, kLevelY, 3, 6, c);
  }
}

void CTunerDlg::DrawNote(CDC* pDC, int nNote) {
  CRect client;
  GetDlgItem(IDC_TUNER_DISPLAY)->GetClientRect(&client);
  CRect band(0, kNoteTop, client.Width(), kNoteBottom);
  pDC->SetTextColor(m_crNote);
  pDC->SetBkColor(m_crNoteBack);
  pDC->SetBkMode(OPAQUE);
  pDC->DrawText(TunerGetNoteName(nNote), -1, &band, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

void CTunerDlg::UpdateDisplay() {
  CWnd* display = GetDlgItem(IDC_TUNER_DISPLAY);
  if (!display || !display->m_hWnd) return;
  int cents = TunerGetCents();
  const int note = TunerGetNote();
  if (cents != m_nDrawnCents || note != m_nDrawnNote) {
    // On the same note the needle moves at most one cent per tick.
    if (note == m_nDrawnNote) cents = std::clamp(cents, m_nDrawnCents - 1, m_nDrawnCents + 1);
    // With 10 drawn and 20 read on the same note, the needle takes ten ticks, half a second, to
    // arrive. A new note shows its reading at once.
    m_nDrawnCents = cents;
    m_nDrawnNote = note;
  }
  // The display is an owner-drawn control: whatever is drawn on it outside
  // its draw request is lost at its next paint, so each tick asks for one
  // (and the level meter changes on every tick anyway).
  display->Invalidate(FALSE);
}

void CTunerDlg::Paint(CDC* pDC) {
  if (!pDC) return;
  // The opaque face goes first: Invalidate(FALSE) does not erase the old picture, so the face has
  // to cover the previous marks, lights and note.
  DrawFace(pDC);
  DrawLevel(pDC);
  const int cents = m_nDrawnCents, note = m_nDrawnNote;
  // Note 0 stands for no note: the face and the level meter remain, without needle, light or name.
  if (note == 0) return;
  if (cents >= -2 && cents <= 2) {
    m_inTune.Draw(pDC, kInTuneX, kInTuneY, RGB(0, 0, 0));
    // In tune, two fixed marks frame the centre. kArc has no entry between -2 and 2, so a mark
    // drawn from a value of 1 would stand on the flat side.
    DrawMark(pDC, -2);
    DrawMark(pDC, 2);
  } else if (cents >= 3) {
    m_sharp.Draw(pDC, kSharpX, kSideLightY, RGB(0, 0, 0));
    DrawMark(pDC, cents);
  } else {
    m_flat.Draw(pDC, kFlatX, kSideLightY, RGB(0, 0, 0));
    DrawMark(pDC, cents);
  }
  DrawNote(pDC, note);
}

void RunTunerDialog(CTarvelinDoc* pDoc) {
  CTunerDlg dlg(pDoc, nullptr);
  dlg.DoModal();
}

void InstallTunerDialog() { CDocCommandHooks::Get().runTunerDialog = RunTunerDialog; }

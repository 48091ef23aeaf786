/*
 * Paints and scrolls the pane that shows a song's clips, one row per track, with a miniature of
 * the events inside each clip box. OnDraw lays down the background, walks the visible rows and
 * hands clips to DrawClip, which blits a kept picture or has DrawClipBody paint the clip. Waves
 * come from a separate picture cache, and rows whose waves cannot be drawn yet get a placeholder
 * and wait in m_pendingPictures. Positions depend on m_nOrigin, the tick at the left edge, and
 * m_nTopTrack, the first row's track, so both must be current before a rectangle is computed.
 * OnUpdate turns document hints into repaints, and OnScroll moves the two fields.
 */
#include "CClipsView.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "AfxCtrl.h"
#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CEvent.h"
#include "CTempoMap.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CMeterKeyMap.h"
#include "CRegKey.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ScreenColors.h"
#include "TrackViewRes.h"
#include "AfxCursor.h"
#include "VnxDraw.h"

IMPLEMENT_DYNCREATE(CClipsView, CView)

namespace {
constexpr char kTrackViewKey[] = "Track View";
// Clips that start far left of the pane have their left edge held at this x, which keeps the box's
// coordinates small.
constexpr int kMaxLeft = -2000;
constexpr int kSlotWindowText = 1, kSlotRules = 2, kSlotMidiClips = 17, kSlotAudioClips = 18;

// The value is compared as a signed number, so a stored 0xFFFFFFFF is -1 and counts as off, just
// like 0.
BOOL RegistryOn(CRegKey& key, LPCSTR name, int def) { return (int)key.GetDword(name, (DWORD)def) > 0; }

// The stretches of [from, to) left after taking out others.
using Ranges = std::vector<std::pair<LONG, LONG>>;

// The ink of a clip's miniature gathered as a monochrome picture (0 bits
// ink, rows of whole 16-bit words) and laid onto the pane in two blits: the
// ink pixels cleared to black, then the ink colour ORed in. Hundreds of
// thousands of events cost one bitmap per clip instead of a fill each.
class CInkMask {
 public:
  void Begin(int x0, int y0, int w, int h) {
    m_x0 = x0;
    m_y0 = y0;
    m_w = std::max(0, w);
    m_h = std::max(0, h);
    // Rows of a monochrome bitmap are padded to 16 bits: a width of 16 takes 2 bytes and a width
    // of 17 takes 4.
    m_stride = (m_w + 15) / 16 * 2;
    // Set bits mean no ink. The vector keeps its capacity between clips, so a mask that is used
    // again seldom has to allocate.
    m_bits.assign((size_t)m_stride * m_h, 0xFF);
    m_bInk = FALSE;
  }
  // The rectangle is in pane coordinates and is cut to the mask here, so callers may pass boxes
  // that reach outside it.
  void Fill(const CRect& r) {
    const int left = std::max<int>(r.left - m_x0, 0), right = std::min<int>(r.right - m_x0, m_w);
    const int top = std::max<int>(r.top - m_y0, 0), bottom = std::min<int>(r.bottom - m_y0, m_h);
    for (int y = top; y < bottom; ++y) {
      BYTE* row = m_bits.data() + (size_t)y * m_stride;
      // The leftmost pixel is the highest bit of its byte: x = 10 clears bit 0x20 of byte 1.
      for (int x = left; x < right; ++x) row[x >> 3] &= (BYTE)~(0x80 >> (x & 7));
    }
    m_bInk = m_bInk || (left < right && top < bottom);
  }
  void Draw(CDC* pDC, COLORREF ink) {
    if (!m_bInk) return;
    CBitmap bmp;
    CDC mem;
    if (!bmp.CreateBitmap(m_w, m_h, 1, 1, m_bits.data()) || !mem.CreateCompatibleDC(pDC)) return;
    CBitmap* old = mem.SelectObject(&bmp);
    // A monochrome source is blitted with the target's text colour for its 0 bits and the
    // background colour for its 1 bits. Black on white under SRCAND therefore blackens the ink
    // pixels and leaves the others as they are.
    const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0)), oldBk = pDC->SetBkColor(RGB(255, 255, 255));
    pDC->BitBlt(m_x0, m_y0, m_w, m_h, &mem, 0, 0, SRCAND);
    // Now the 1 bits are black, which SRCPAINT leaves without effect, and the 0 bits bring the
    // ink. Without the first blit the ink would mix with the colour underneath.
    pDC->SetTextColor(ink);
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->BitBlt(m_x0, m_y0, m_w, m_h, &mem, 0, 0, SRCPAINT);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBk);
    mem.SelectObject(old);
  }

 private:
  int m_x0 = 0, m_y0 = 0, m_w = 0, m_h = 0, m_stride = 0;
  std::vector<BYTE> m_bits;
  BOOL m_bInk = FALSE;
};
// Cuts [from, to) out of the set. One stretch may become two, so the result is built apart: [0,
// 100) less [30, 50) gives [0, 30) and [50, 100).
void Subtract(Ranges& set, LONG from, LONG to) {
  Ranges out;
  for (auto [a, b] : set) {
    if (to <= a || from >= b) {
      out.emplace_back(a, b);
      continue;
    }
    if (a < from) out.emplace_back(a, from);
    if (to < b) out.emplace_back(to, b);
  }
  set.swap(out);
}
}  // namespace

// One set of options serves all panes. The constructor of a pane reads it again, so opening a pane
// also refreshes the settings the others draw with.
CLIPSVIEWOPTIONS& CClipsView::GetOptions() {
  static CLIPSVIEWOPTIONS options;
  return options;
}

void CClipsView::ReadOptions() {
  CLIPSVIEWOPTIONS& o = GetOptions();
  CRegKey key(kTrackViewKey, FALSE, REGHIVE_CURRENT_USER);
  // Every processor this program runs on counts as newer than the 486.
  o.bDrawClipContents = RegistryOn(key, "DrawClipContents", 1);
  o.bDrawClipNames = RegistryOn(key, "DrawClipNames", 1);
  o.bVerticalRules = RegistryOn(key, "VerticalRules", 0);
  o.bSetNowOnRightClick = RegistryOn(key, "SetNowOnRightClick", 1);
  o.bAudioAsDb = RegistryOn(key, "AudioAsDb", 1);
  o.bUseMinClipWidth = RegistryOn(key, "UseMinClipWidth", 0);
  // Held to 1 to 2000, so GetClipRect can use the width without a check of its own.
  o.nMinClipWidth = std::clamp((int)key.GetDword("MinClipWidth", 1), 1, 2000);
  o.nAudioViewer = (int)key.GetDword("AudioViewer", 1);
  o.nMidiViewer = (int)key.GetDword("MidiViewer", 4);
  CBaseApp* app = CBaseApp::Get();
  o.bDrawPlayingAudio = app ? (int)app->GetIniInt("DrawPlayingAudio", 1, "WINTARV") > 0 : TRUE;
  o.nScanBack = app ? (int)app->GetIniInt("TrackViewScanBack", 128, "WINTARV") : 128;
}

CClipsView::CClipsView() {
  ReadOptions();
  m_pictureCache = std::make_unique<CWavePictureCache>(std::max(1, GetSystemMetrics(SM_CXSCREEN)));
  m_pendingPictures.Init(
      this, [this] { return MayDrawAudio(); },
      [this](int nRow, RECT* pBand) {
        // nRow is a row of the pane, not a track number: DrawWave has already taken m_nTopTrack
        // off when it queues the row.
        const int rh = GetRowHeight();
        *pBand = CRect(0, nRow * rh, m_rcClient.Width(), (nRow + 1) * rh);
      });
  // Pairs of pixels, shifted by two on every row.
  static const WORD kPattern[8] = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33};
  // A row of a one-bit bitmap takes a whole 16-bit word even when it is 8 pixels wide, hence one
  // WORD per row with the pixels in its low byte.
  m_bmpPattern.CreateBitmap(8, 8, 1, 1, kPattern);
  m_brPattern.CreatePatternBrush(&m_bmpPattern);
  HINSTANCE res = AfxGetResourceHandle();
  m_hMoveClip = LoadCursor(res, MAKEINTRESOURCE(IDC_TRKV_MOVECLIP));
  m_hLassoZoom = LoadCursor(res, MAKEINTRESOURCE(IDC_TRKV_LASSOZOOM));
  InstallCommands();
  m_token = CClipsViewDataSource::NewToken(this);
}

CClipsView::~CClipsView() {
  CClipsViewDataSource::ForgetPane(m_token);
  m_dropTarget.Revoke();
  // The queue's callbacks use this pane's fields, so it is emptied while they still exist.
  m_pendingPictures.RemoveAll();
  for (HCURSOR c : {m_hMoveClip, m_hLassoZoom})
    if (c) DestroyCursor(c);
}

CTarvelinDoc* CClipsView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

BOOL CClipsView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

// --- geometry ---

CTimeRulerView* CClipsView::Ruler() const {
  // The field is filled in OnInitialUpdate. Before that the frame is asked, and the result may be
  // null, for which TimeToX and XToTime have their own scale.
  if (m_pRuler) return m_pRuler;
  auto* frame = dynamic_cast<CTrackViewFrame*>(m_pFrame);
  return frame ? frame->GetRuler() : nullptr;
}

int CClipsView::GetRowHeight() const {
  auto* frame = dynamic_cast<CTrackViewFrame*>(m_pFrame);
  return (frame ? frame->m_nTrackLines : 2) * CTrackView::GetLineHeight();
}

int CClipsView::TimeToX(LONG nTicks) const {
  if (CTimeRulerView* r = Ruler()) return r->TimeToX(nTicks);
  // Without a ruler, one timebase of ticks is 10 pixels wide: 240 ticks at a timebase of 120 give
  // x = 20. The product is formed in 64 bits and the result is held to the 16-bit range.
  long long x = (long long)nTicks * 10 / std::max(1, m_nTimebase);
  return (int)std::clamp<long long>(x, -32768, 32767);
}

LONG CClipsView::XToTime(int x) const {
  if (CTimeRulerView* r = Ruler()) return r->XToTime(x);
  return (LONG)((long long)x * m_nTimebase / 10);
}

// XToTime yields a distance from the left edge, so the origin is added to get a song time.
LONG CClipsView::GetRightTime() const { return m_nOrigin + XToTime(m_rcClient.Width()); }

CRect CClipsView::GetClipRect(CStream* pClip) {
  const CLIPSVIEWOPTIONS& o = GetOptions();
  const int rh = GetRowHeight();
  const LONG start = pClip->GetStartTime(), end = pClip->GetEndTime();
  int left = std::max(kMaxLeft, TimeToX(start - m_nOrigin));
  // The right side of a rectangle is exclusive, so 1 is added to take in the end's own column. A
  // clip that runs on past the pane ends two pixels outside it, which keeps its right frame line
  // out of sight.
  int right = end <= GetRightTime() ? TimeToX(end - m_nOrigin) + 1 : m_rcClient.Width() + 2;
  if (o.bUseMinClipWidth && right - left < o.nMinClipWidth) right = left + o.nMinClipWidth;
  CTrack* t = pClip->GetTrack();
  // The row is negative for tracks scrolled off the top, which puts the box above the pane.
  const int row = (t ? t->m_nNumber : 0) - m_nTopTrack;
  return CRect(left, row * rh, right, (row + 1) * rh);
}

void CClipsView::InvalidateClip(CStream* pClip) {
  if (!m_hWnd) return;
  CRect r = GetClipRect(pClip);
  InvalidateRect(&r, TRUE);
}

void CClipsView::InvalidateTrackRow(int nTrack) {
  if (!m_hWnd) return;
  const int rh = GetRowHeight();
  // The comparison lets a cut-off last row through: 95 pixels with rows of 20 give 4, so pane rows
  // 0 to 4 are repainted.
  if (nTrack < m_nTopTrack || nTrack > m_nTopTrack + m_rcClient.Height() / std::max(1, rh)) return;
  CRect r(0, (nTrack - m_nTopTrack) * rh, m_rcClient.Width(), (nTrack - m_nTopTrack + 1) * rh);
  InvalidateRect(&r, TRUE);
}

void CClipsView::InvalidateSelection() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_hWnd) return;
  CTrkEvtSelection* sel = doc->GetSelection();
  // The selection calls back OnTrack for the range's stretch of a row and then OnStream for the
  // clips. Clips are invalidated whole because a wholly selected one changes colour over its full
  // box. The second walk runs only when the first returns nonzero.
  if (sel->ForEachTrack(this)) sel->ForEachStream(this, TRUE);
}

int CClipsView::OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) {
  if (pTrack->m_nNumber < m_nTopTrack) return 0;
  const int rh = GetRowHeight(), row = pTrack->m_nNumber - m_nTopTrack;
  const LONG right = GetRightTime();
  // Both ends are held to the visible stretch and widened by a pixel, so that the edge columns are
  // repainted too.
  CRect r(TimeToX(std::max<LONG>(pSel->GetFrom() - m_nOrigin, 0)) - 1, row * rh,
          TimeToX(std::min(pSel->GetThru() - m_nOrigin, right - m_nOrigin)) + 1, (row + 1) * rh);
  InvalidateRect(&r, FALSE);
  return 0;
}

int CClipsView::OnStream(CTrkEvtSelection*, CStream* pClip) {
  InvalidateClip(pClip);
  return 0;
}

// --- painting ---

BOOL CClipsView::OnEraseBkgnd(CDC* pDC) {
  // The rows are the grid's from the start of every paint.
  if (m_pTrackView) m_nTopTrack = m_pTrackView->m_nTopTrack;
  CRect client;
  GetClientRect(&client);
  // Just the area below the last possible track is filled here. OnDraw covers the rows itself, and
  // erasing them first would make them flicker.
  const int bottom = GetRowHeight() * (TRACK_ROW_COUNT - m_nTopTrack);
  if (bottom < client.bottom) {
    CRect r(0, bottom, client.right, client.bottom);
    pDC->FillSolidRect(&r, GetSysColor(COLOR_APPWORKSPACE));
  }
  return TRUE;
}

void CClipsView::ShadeDense(CDC* pDC, const CRect& r) {
  // Dots on every second pixel in a checkerboard fixed to the song: their
  // black is ANDed into what is there.
  const int ox = TimeToX(m_nOrigin), oy = GetRowHeight() * m_nTopTrack;
  // ox and oy turn pane pixels into song pixels, so a partial repaint meets the dots already
  // there. A dot falls where the sum of all four is even: with left 5, y 10 and no offsets the sum
  // is 15, so the row starts at x = 6.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + ((r.left + ox + y + oy) & 1); x < r.right; x += 2) pDC->SetPixelV(x, y, RGB(0, 0, 0));
}

void CClipsView::OnDraw(CDC* pDC) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  CSeq* seq = doc->GetSeq();
  const CLIPSVIEWOPTIONS& o = GetOptions();
  if (m_pTrackView) m_nTopTrack = m_pTrackView->m_nTopTrack;
  CRect box;
  pDC->GetClipBox(&box);
  const int rh = std::max(1, GetRowHeight());
  const LONG right = GetRightTime(), boxRight = m_nOrigin + XToTime(box.right);
  // The last row is rounded up, so a row that is partly inside the clip box is painted as well.
  const int firstRow = std::max(0, box.top / rh), lastRow = (box.bottom + rh - 1) / rh;
  const int width = m_rcClient.Width();

  // Drawing is gathered until AfxEndBatch at the end. A return put in between would leave the
  // batch open.
  pDC->AfxBeginBatch();
  // Background: a gradient band per row, or the window colour with a line
  // under each row.
  const BOOL gradient = CAppShell::Get() && CAppShell::Get()->m_bGradientBackgrounds && IsHighColorDisplay();
  if (gradient) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The gradient is drawn once into m_band and blitted for the rows. It is made again when the
    // pane width, the row height or the highlight colour differs from the last time.
    if (m_bandSize != CSize(width, rh) || m_bandColor != hi) {
      m_band.Begin(pDC, std::max(1, width), rh);
      CRect band(0, 0, std::max(1, width), rh);
      GradientFillVert(&m_band, &band, hi, ScaleColor(hi, 80, 100), hi);
      m_bandSize = CSize(width, rh);
      m_bandColor = hi;
    }
    for (int row = firstRow; row <= lastRow && m_nTopTrack + row < TRACK_ROW_COUNT; ++row)
      pDC->BitBlt(0, row * rh, width, rh, &m_band, 0, 0, SRCCOPY);
  } else {
    // The fill stops at the last track row, because the area below has been painted by
    // OnEraseBkgnd.
    CRect fill = box;
    fill.bottom = std::min<LONG>(fill.bottom, rh * (TRACK_ROW_COUNT - m_nTopTrack));
    pDC->FillSolidRect(&fill, GetScreenColor(0));
    // The line at row * rh - 1 is the bottom pixel line of the row above. For row 0 it falls
    // outside the pane.
    for (int row = firstRow; row <= lastRow && m_nTopTrack + row < TRACK_ROW_COUNT; ++row)
      pDC->FillSolidRect(0, row * rh - 1, width, 1, GetScreenColor(kSlotWindowText));
  }

  // Measure rules.
  CMeterKeyMap* meters = seq->GetMeterKeyMap();
  if (o.bVerticalRules && meters) {
    // The walk begins at the start of the measure that holds the origin, so the first rule may lie
    // left of the pane.
    int m = meters->TicksToMeasure(m_nOrigin);
    for (LONG t = meters->MbtToTicks(m, 1, 0); t < right; t = meters->NextMeasure(t)) {
      pDC->FillSolidRect(TimeToX(t - m_nOrigin), 0, 1, box.bottom, GetScreenColor(kSlotRules));
      // Ends the loop if the next measure does not lie further on, which would otherwise repeat
      // without end.
      if (meters->NextMeasure(t) <= t) break;
    }
  }

  CFont* oldFont = pDC->SelectObject(&g_fontNormal);
  // Widths measured by DrawClipBody are kept for one paint, as they hold for the font selected
  // now. The font's description goes into the picture keys, so a changed font does not match older
  // pictures.
  m_textWidths.Clear();
  g_fontNormal.GetLogFont(&m_passFont);
  m_clipPictures.BeginPass();
  CTrkEvtSelection* sel = doc->GetSelection();
  const LONG from = sel->GetFrom(), thru = sel->GetThru();
  for (int row = firstRow; row <= lastRow && m_nTopTrack + row < TRACK_ROW_COUNT; ++row) {
    CTrack* t = seq->GetTrack(m_nTopTrack + row);
    if (!t) continue;
    const BOOL selected = sel->IsTrackSelected(t->m_nNumber);
    // Starts as the whole selection, half open, and loses the span of each clip passed. From 0 to
    // 959 with a clip at 480 to 700 leaves [0, 480) and [701, 960), which are shaded when the
    // track is selected.
    Ranges gaps{{from, thru + 1}};
    LONG lastEnd = 0;
    for (int c = 0; c < t->GetClipCount(); ++c) {
      CStream* clip = t->GetClip(c);
      if (clip->GetEventCount() == 0) continue;
      const LONG s = clip->GetStartTime(), e = clip->GetEndTime();
      Subtract(gaps, s, e + 1);
      DrawGapMarks(pDC, row, lastEnd, s, boxRight, selected);
      // Clips may overlap, so the furthest end so far counts and not that of the clip before.
      lastEnd = std::max(lastEnd, e);
      if (m_nOrigin <= e && s <= boxRight) DrawClip(pDC, clip, selected);
      // This relies on the track's clips being ordered by start time. Clips beyond this point are
      // not taken out of the gaps, but they begin right of the area being painted.
      if (s >= boxRight) break;
    }
    if (selected) {
      pDC->SetBkColor(GetScreenColor(0));
      for (auto [a, b] : gaps) {
        CRect r(std::max(0, TimeToX(a - m_nOrigin)), row * rh, std::min(width, TimeToX(b - m_nOrigin)), (row + 1) * rh);
        if (r.left < r.right) ShadeDense(pDC, r);
      }
    }
  }
  pDC->SelectObject(oldFont);
  m_clipPictures.EndPass();
  // The line inverts finished pixels, so it comes last. OnUpdate removes it by drawing it a second
  // time, which works as long as nothing is painted over it in between.
  if (m_nOrigin <= m_nNow) DrawNowLine(pDC, m_nNow);
  pDC->AfxEndBatch();
}

void CClipsView::DrawClip(CDC* pDC, CStream* pClip, BOOL bTrackSelected) {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc->GetSelection();
  const CLIPSVIEWOPTIONS& o = GetOptions();
  CTrack* t = pClip->GetTrack();
  const BOOL audio = t && t->IsAudioTrack();
  // Three tests decide the look. A clip wholly selected and in the range just has its colours
  // swapped. One wholly selected but not in the range gets sparse dots as well, and one partly
  // selected keeps its colours and gets dense or sparse dots, depending on the range test.
  const BOOL partly = bTrackSelected && sel->IsStreamSelected(pClip);
  const BOOL wholly = partly && sel->IsStreamWhollySelected(pClip, TRUE);
  const BOOL rangeLike = partly && sel->IsStreamInRange(pClip);
  COLORREF fill = pClip->GetColor();
  // A colour of -1 means the clip has none of its own, so the default for audio or MIDI clips is
  // used.
  if (fill == (COLORREF)-1) fill = GetScreenColor(audio ? kSlotAudioClips : kSlotMidiClips);
  const COLORREF bk = wholly ? GetScreenColor(kSlotWindowText) : fill;
  const COLORREF text = wholly ? fill : GetScreenColor(kSlotWindowText);
  const CRect r = GetClipRect(pClip);
  const BOOL linked = pClip->HasLinkedClipInSong();
  // Without the selection's dots over it the frame is part of the picture.
  const BOOL shaded = partly && (!wholly || !rangeLike);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  CLIPPICTUREKEY key;
  BOOL draw = TRUE;
  CDC* picture = nullptr;
  // Without a key the clip is painted straight onto the pane. With one, Find may return a kept
  // picture, and draw tells whether it still has to be painted.
  if (MakePictureKey(pDC, pClip, r, bk, text, linked, &key)) {
    if (!shaded) {
      // The frame is part of an unshaded picture, so the key records this and both frame colours.
      // Otherwise a framed picture could be taken for a shaded clip, whose frame has to go on top
      // of the dots.
      key.nFlags |= 16;
      key.crFrameLight = light;
      key.crFrameDark = dark;
    }
    picture = m_clipPictures.Find((uintptr_t)pClip, key, key.rcPicture, key.dDeviceScale, pDC, &draw);
  }
  if (!picture) {
    DrawClipBody(pDC, pClip, r, bk, text, linked);
  } else {
    if (draw) {
      CFont* oldFont = picture->SelectObject(&g_fontNormal);
      picture->SetBkMode(key.nBkMode);
      // The picture works in the pane's coordinates, so the same rectangle serves for both
      // contexts and the blit below uses equal source and target positions.
      DrawClipBody(picture, pClip, r, bk, text, linked);
      if (!shaded) picture->Draw3dRect(&r, light, dark);
      picture->SelectObject(oldFont);
    }
    const CRect& p = key.rcPicture;
    pDC->BitBlt(p.left, p.top, p.right - p.left, p.bottom - p.top, picture, p.left, p.top, SRCCOPY);
    // The context is left as drawing the clip straight into it leaves it.
    pDC->SetBkColor(bk);
    const BOOL named = o.bDrawClipNames && r.left + 4 < r.right;
    if (o.bDrawClipContents || named) pDC->SetTextColor(text);
    if (named) pDC->SetBkMode(OPAQUE);
    // An unshaded picture already carries its frame, so there is nothing left to draw.
    if (!shaded) return;
  }
  if (shaded) {
    const LONG from = sel->GetFrom(), thru = sel->GetThru();
    // The dots stay one pixel inside the box on all sides and are held to the visible part of the
    // selection.
    CRect s(std::max<LONG>(r.left + 1, TimeToX(std::max(from, m_nOrigin) - m_nOrigin)), r.top + 1,
            std::min<LONG>(r.right - 1, TimeToX(std::min(thru, GetRightTime()) - m_nOrigin)), r.bottom - 1);
    if (s.left < s.right) {
      if (rangeLike) {
        ShadeDense(pDC, s);
      } else {
        // The sparse dots: every third pixel on every second row.
        const int ox = TimeToX(m_nOrigin), oy = GetRowHeight() * m_nTopTrack;
        for (int y = s.top; y < s.bottom; ++y)
          if (((y + oy) & 1) == 0)
            for (int x = s.left; x < s.right; ++x)
              if ((x + ox) % 3 == 0) pDC->SetPixelV(x, y, RGB(0, 0, 0));
      }
    }
  }
  pDC->Draw3dRect(&r, light, dark);
}

void CClipsView::DrawClipBody(CDC* pDC, CStream* pClip, const CRect& r, COLORREF bk, COLORREF text, BOOL bLinked) {
  const CLIPSVIEWOPTIONS& o = GetOptions();
  pDC->FillSolidRect(&r, bk);
  if (o.bDrawClipContents) {
    pDC->SetTextColor(text);
    pDC->SetBkColor(bk);
    DrawClipContents(pDC, pClip, r);
  }
  if (bLinked) {
    CPen pen(PS_DOT, 1, text);
    CPen* oldPen = pDC->SelectObject(&pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // In opaque mode the gaps of a dotted pen take the background colour, so it is set here even
    // when no contents were drawn before.
    pDC->SetBkColor(bk);
    pDC->Rectangle(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    pDC->SelectObject(oldPen);
    if (oldBrush) pDC->SelectObject((HGDIOBJ)oldBrush->m_hObject);
    // Six pixels, in rows of three, two and one, form a small triangle in the top left corner that
    // marks a linked clip.
    static const POINT kTriangle[6] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {1, 3}};
    for (const POINT& p : kTriangle) pDC->SetPixelV(r.left + p.x, r.top + p.y, text);
  }
  if (o.bDrawClipNames) {
    CString name = pClip->GetName();
    CBaseApp* app = CBaseApp::Get();
    CRect tr(r.left + 4, r.top + (app && app->IsJapanese() ? 1 : 0), 0, r.bottom);
    // The label's background is as wide as the text plus one pixel but ends at the clip's edge,
    // where ETO_CLIPPED cuts the name.
    tr.right = std::min<LONG>(tr.left + m_textWidths.Width(pDC, name) + 1, r.right);
    if (tr.left < tr.right) {
      pDC->SetTextColor(text);
      pDC->SetBkColor(bk);
      pDC->SetBkMode(OPAQUE);
      pDC->ExtTextOut(tr.left + 1, tr.top + 1, ETO_CLIPPED, &tr, name, nullptr);
    }
  }
}

BOOL CClipsView::MakePictureKey(CDC* pDC, CStream* pClip, const CRect& r, COLORREF bk, COLORREF text, BOOL bLinked,
                                CLIPPICTUREKEY* pKey) {
  QImage* image = pDC->GetImage();
  // Clips with audio are left out because their look also depends on the transport and on wave
  // pictures that may still be pending. Printers and contexts without an image are painted
  // directly too.
  if (!image || pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER || pClip->GetAudioCount() != 0) return FALSE;
  const CLIPSVIEWOPTIONS& o = GetOptions();
  CTimeRulerView* ruler = Ruler();
  CSeq* seq = pClip->GetSeq();
  CBaseApp* app = CBaseApp::Get();
  CLIPPICTUREKEY& k = *pKey;
  // The key must hold whatever influences the pixels DrawClipBody produces. When the drawing comes
  // to depend on another option, colour or measure, add it here, or an outdated picture will go on
  // being shown.
  k.pStore = pClip->GetImp();
  k.nEditSerial = pClip->GetEditSerial();
  k.nStart = pClip->GetStartTime();
  k.nEnd = pClip->GetEndTime();
  k.nOrigin = m_nOrigin;
  k.nZoom = ruler ? ruler->m_nZoom : 10;
  k.nTimebase = ruler ? ruler->m_nTimebase : m_nTimebase;
  k.nSongTimebase = seq ? seq->m_nTimebase : m_nTimebase;
  k.nPaneWidth = m_rcClient.Width();
  k.rcClip = r;
  // Just the visible part is kept as a picture: a box from -2000 to 300 in a pane 800 wide gives a
  // picture from 0 to 300.
  k.rcPicture = CRect(std::max<LONG>(0, r.left), r.top, std::min<LONG>(m_rcClient.Width(), r.right), r.bottom);
  k.crBack = bk;
  k.crText = text;
  // Bits 1, 2, 4 and 8 are taken here, and DrawClip adds 16 for a picture that includes the frame.
  k.nFlags = (o.bDrawClipContents ? 1 : 0) | (o.bDrawClipNames ? 2 : 0) | (bLinked ? 4 : 0) |
             (app && app->IsJapanese() ? 8 : 0);
  k.nScanBack = o.nScanBack;
  k.nBkMode = pDC->GetBkMode();
  k.dDeviceScale = image->devicePixelRatio();
  k.font = m_passFont;
  k.strName = pClip->GetName();
  return TRUE;
}

void CClipsView::DrawGapMarks(CDC* pDC, int nRow, LONG nLastEnd, LONG nStart, LONG nBoxRight, BOOL bTrackSelected) {
  // Small marks at the middle of every measure of the empty stretch before
  // a clip, a fifth of a quarter note clear of both neighbours.
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc->GetSeq();
  CMeterKeyMap* meters = seq->GetMeterKeyMap();
  if (!meters) return;
  // With no clip before, the walk starts at the origin instead of at tick 0, which spares the
  // measures left of the pane.
  const LONG g = nLastEnd >= 1 ? nLastEnd : m_nOrigin;
  if (m_nOrigin > nStart || g > nBoxRight) return;
  const BOOL severalMeters = meters->GetCount() > 1;
  // With a single meter all measures are equally long, so half of one is worked out once. With
  // several, the loop takes the middle of each measure.
  const LONG half = meters->GetTicksPerMeasure(0) / 2, clear = seq->m_nTimebase / 5;
  const LONG stop = std::min(nStart, nBoxRight);
  CTrkEvtSelection* sel = doc->GetSelection();
  const int rh = GetRowHeight(), ox = TimeToX(m_nOrigin);
  const int selLeft = TimeToX(std::max(sel->GetFrom(), m_nOrigin) - m_nOrigin);
  const int selRight = TimeToX(sel->GetThru() - m_nOrigin);
  int y = nRow * rh + rh / 2;
  // Made even in song pixels, as x is below, so a mark sits on the grid of ShadeDense's dots and
  // keeps its place when the pane scrolls.
  if ((y + rh * m_nTopTrack) & 1) ++y;
  for (LONG ms = meters->MbtToTicks(meters->TicksToMeasure(g), 1, 0);;) {
    const LONG next = meters->NextMeasure(ms);
    // A measure from 3840 to 5760 has its mark at 4800. With a timebase of 480 it must also lie
    // more than 96 ticks from the clips on either side.
    const LONG m = ms + (severalMeters ? (next - ms) / 2 : half);
    if (m >= stop) break;
    if (nLastEnd + clear < m && m < nStart - clear) {
      int x = TimeToX(m - m_nOrigin);
      if ((x + ox) & 1) ++x;
      // Inside the selection the mark is one dot of the checkerboard plus the pixel below it,
      // which the pattern leaves free, so it still stands out.
      if (bTrackSelected && selLeft < x && x < selRight) pDC->FillSolidRect(x, y, 1, 2, RGB(0, 0, 0));
      else pDC->FillSolidRect(x, y, 2, 2, GetScreenColor(kSlotRules));
    }
    // A next measure that does not advance would keep the loop here for good.
    if (next <= ms) break;
    ms = next;
  }
}

BOOL CClipsView::IsTransportRunning() {
  CAppShell* app = CAppShell::Get();
  return app && (app->m_bPlaying || app->m_bRecording);
}

BOOL CClipsView::MayDrawAudio() const { return GetOptions().bDrawPlayingAudio || !IsTransportRunning(); }

void CClipsView::DrawClipContents(CDC* pDC, CStream* pClip, const CRect& r) {
  const int count = pClip->GetEventCount();
  if (count == 0) return;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : pClip->GetSeq();
  // The caller's text colour is the ink. It is read before DrawWave or the mask can change the
  // context.
  const COLORREF ink = pDC->GetTextColor(), oldBk = pDC->SetBkColor(pDC->GetTextColor());
  const CRect i(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  const int h = i.bottom - i.top + 1, width = m_rcClient.Width();
  int first = 0;
  if (pClip->GetAudioCount() == 0) {
    // A note that begins left of the pane may reach into it, so the walk starts nScanBack
    // timebases before the origin: 128 at a timebase of 480 is 61440 ticks. This spares long clips
    // a walk from their first event.
    const long long back = (long long)std::max(1, seq ? seq->m_nTimebase : m_nTimebase) * GetOptions().nScanBack;
    first = pClip->FindFirstAtOrAfter((LONG)std::max<long long>(0, m_nOrigin - back));
    // No event at or after that time: the loop is skipped and the mask stays without ink.
    if (first < 0) first = count;
  }
  // A vertical line per pixel column: a later non-note event in the column
  // of the previous one draws that one's line again instead of its own.
  int lastColumn = INT_MIN;
  CRect last;
  // Kept between calls so that its buffer is used again for the next clip.
  static CInkMask mask;
  const int left = std::max<int>(0, r.left), right = std::min<int>(width + 1, r.right);
  // The height h counts the row i.bottom as well, because a note with key 0 is drawn exactly
  // there.
  mask.Begin(left, i.top, right - left, h);
  for (int n = first; n < count; ++n) {
    LONG t = 0;
    const CEvent* e = pClip->GetEventRef(n, &t);
    const int x = TimeToX(t - m_nOrigin);
    // Events come in time order, so the first one right of the pane ends the walk.
    if (x > width) break;
    int top = -1;
    switch (e->GetType()) {
      case CEvent::Note: {
        // The key sets the height within the box: with h = 64, key 64 lies 32 pixels above the
        // bottom row.
        const int y = i.bottom - MulDiv(h, e->GetKey() & 127, 128);
        const int x2 = TimeToX(t + e->GetNoteDuration() - m_nOrigin);
        // Notes shorter than a pixel still get one, so they do not vanish at a wide zoom.
        mask.Fill(CRect(x, y, x + std::max(1, x2 - x), y + 1));
        continue;
      }
      // A wave goes straight onto the context and not into the mask, whose ink is laid over it at
      // the end.
      case CEvent::Audio: DrawWave(pDC, pClip, n, r); continue;
      case CEvent::KeyAft:
      case CEvent::ChanAft: top = i.bottom - MulDiv(h, e->GetValue(), 128); break;
      case CEvent::Control: {
        const int num = e->GetCtrlNum();
        // These four controllers get a line of fixed height, a quarter of the box, whatever their
        // value.
        top = num == 0 || num == 32 || num == 64 || num == 65 ? i.bottom - h / 4
                                                              : i.bottom - MulDiv(h, e->GetCtrlValue(), 128);
        break;
      }
      // 8192 is the middle of the range and gives a line from half height. With h = 40, a value of
      // 12288 starts it 10 pixels higher.
      case CEvent::Wheel: top = i.top + h / 2 - MulDiv(h / 2, e->GetValue14() - 8192, 8192); break;
      default: top = i.bottom - h / 4; break;
    }
    if (x != lastColumn) {
      last = CRect(x, top, x + 1, i.bottom);
      lastColumn = x;
    }
    mask.Fill(last);
  }
  mask.Draw(pDC, ink);
  pDC->SetBkColor(oldBk);
}

void CClipsView::DrawPlaceholder(CDC* pDC, const CRect& w) {
  CRect p = w;
  // A quarter comes off at the top and at the bottom, so a wave area 40 high shows a band of 20 in
  // its middle.
  p.DeflateRect(0, w.Height() / 4);
  // The pattern's set bits take the background colour, its clear ones the
  // text colour.
  const COLORREF oldBk = pDC->SetBkColor(GetScreenColor(kSlotAudioClips));
  pDC->FillRect(&p, &m_brPattern);
  pDC->SetBkColor(oldBk);
}

void CClipsView::DrawWave(CDC* pDC, CStream* pClip, int nIndex, const CRect& r) {
  CSeq* seq = pClip->GetSeq();
  const CEvent* e = pClip->GetEventRef(nIndex);
  const CAudEvent* aud = e ? e->GetAudEvent() : nullptr;
  if (!aud || !seq) return;
  const BOOL running = IsTransportRunning();
  if (running && GetOptions().bDrawPlayingAudio) CAudTransport::PumpData();
  LONG start = 0, end = 0;
  pClip->GetEventSpan(nIndex, &start, &end);
  start = std::max<LONG>(0, start);
  end = std::max<LONG>(0, end);
  // total is the width of the whole event at this zoom, even where most of it lies outside the
  // pane. The picture cache takes it together with the visible stretch, which is given in samples
  // from the event's start.
  const int x0 = TimeToX(SeqSamplesToTicks(seq, start) - m_nOrigin);
  const int total = TimeToX(SeqSamplesToTicks(seq, end) - m_nOrigin) - x0;
  const LONG visFrom = std::max(start, SeqTicksToSamples(seq, m_nOrigin));
  const LONG visTo = std::min(end, SeqTicksToSamples(seq, GetRightTime()));
  const CRect w(TimeToX(SeqSamplesToTicks(seq, visFrom) - m_nOrigin), r.top + 1,
                TimeToX(SeqSamplesToTicks(seq, visTo) - m_nOrigin), r.bottom - 1);
  // Nothing is drawn when no column is visible or when the visible part has fewer samples than
  // columns.
  if (total < 0 || visTo - visFrom < w.Width() || w.Width() <= 0) return;
  const int row = (pClip->GetTrack() ? pClip->GetTrack()->m_nNumber : 0) - m_nTopTrack;
  if (running && !GetOptions().bDrawPlayingAudio) {
    DrawPlaceholder(pDC, w);
    // Queued without a file, since here the running transport and not a missing picture holds the
    // drawing back.
    m_pendingPictures.Add(row, nullptr);
    return;
  }
  CFileRef* pending = nullptr;
  // There are three outcomes: pending is set and the row waits behind a placeholder, the result is
  // null and nothing is drawn, or it holds two values for each pixel column.
  const LONG* pairs = m_pictureCache->GetPicture(aud, total, visFrom - start, visTo - start, w.Width(), &pending);
  if (pending) {
    DrawPlaceholder(pDC, w);
    m_pendingPictures.Add(row, pending);
    return;
  }
  if (!pairs) return;
  const int mid = w.top + (w.bottom - w.top) / 2, g = w.bottom - w.top;
  std::vector<RECT>& columns = m_waveColumns;
  columns.resize((size_t)w.Width());
  for (int x = 0; x < w.Width(); ++x) {
    // The values are 32-bit fractions around zero, so full scale reaches half the height on either
    // side of mid. With g = 40, a value of 2^30 gives 10 pixels above the middle. The product
    // needs 64 bits.
    const int y1 = mid - (int)(((long long)pairs[2 * x] * g) >> 32);
    const int y2 = mid - (int)(((long long)pairs[2 * x + 1] * g) >> 32);
    // A larger value gives a smaller y, so the two are put in order to make a proper rectangle.
    columns[(size_t)x] = RECT{w.left + x, std::min(y1, y2), w.left + x + 1, std::max(y1, y2)};
  }
  pDC->AfxFillRects(columns.data(), (int)columns.size(), pDC->GetTextColor());
}

void CClipsView::OnTimer(UINT_PTR id) {
  m_pendingPictures.OnTimer();
  CView::OnTimer(id);
}

void CClipsView::DrawNowLine(CDC* pDC, LONG t) {
  // A line of the inverting raster operation: drawn twice, it is gone.
  const int x = TimeToX(t - m_nOrigin);
  const int oldRop = pDC->SetROP2(R2_NOT);
  pDC->MoveTo(x, 0);
  pDC->LineTo(x, m_rcClient.bottom);
  pDC->SetROP2(oldRop);
}

// --- life and hints ---

void CClipsView::OnInitialUpdate() {
  m_pRuler = Ruler();
  if (CTarvelinDoc* doc = GetDocument()) {
    m_nTimebase = doc->GetSeq()->m_nTimebase;
    m_nNow = doc->GetSeq()->GetNow();
  }
  // The client rectangle and the timebase must be set before the next step, which converts the
  // pane's width to a time.
  GetClientRect(&m_rcClient);
  // Puts the current time in the middle: with 3840 ticks across and Now at 9600, the origin is
  // 7680. Near the song's start it stays at 0.
  m_nOrigin = std::max<LONG>(0, m_nNow - XToTime(m_rcClient.Width()) / 2);
  // Every pane takes dragged clips and one file from the desktop.
  if (m_hWnd && !m_dropTarget.m_hWnd) m_dropTarget.Register(this);
  if (m_hWnd) DragAcceptFiles(m_hWnd, TRUE);
  CView::OnInitialUpdate();
}

void CClipsView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // The geometry and painting methods read the pane's size from this field, so it has to follow
  // each change of size.
  m_rcClient.right = m_rcClient.left + cx;
  m_rcClient.bottom = m_rcClient.top + cy;
}

void CClipsView::InvalidateRange(int nTrack, LONG nFrom, LONG nThru) {
  const int rh = GetRowHeight(), row = nTrack - m_nTopTrack;
  CRect r(TimeToX(std::max(nFrom, m_nOrigin) - m_nOrigin) - 1, row * rh,
          TimeToX(std::min(nThru, GetRightTime()) - m_nOrigin) + 1, (row + 1) * rh);
  InvalidateRect(&r, TRUE);
  if (CTarvelinDoc* doc = GetDocument())
    if (CTrack* t = doc->GetSeq()->GetTrack(nTrack))
      for (int c = 0; c < t->GetClipCount(); ++c) {
        CStream* clip = t->GetClip(c);
        // A clip that runs across nThru is repainted over its full width, since its colours change
        // as a whole when it becomes wholly selected or stops being so.
        if (clip->GetStartTime() < nThru && clip->GetEndTime() >= nThru) InvalidateClip(clip);
      }
}

void CClipsView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  if (!m_hWnd) return;
  // The hint's pointer argument mostly carries a plain number, such as a track or a time. For
  // HINT_SELECTION_RANGE it is a real pointer.
  const LPARAM param = (LPARAM)(intptr_t)pHint;
  auto row = [&] {
    if ((int)param == -1) Invalidate(TRUE);
    else InvalidateTrackRow((int)param);
  };
  switch (lHint) {
    // These hints change nothing the pane shows, so they are kept away from the default case,
    // which repaints everything.
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 16:
    case 21:
    case 22:
    case 23: break;
    case HINT_SELECTION_RANGE: {
      if (!param) {
        Invalidate(TRUE);
        break;
      }
      // The argument points to exactly two ranges, and the tracks of both are repainted. A null
      // argument repaints the whole pane.
      const auto* ranges = reinterpret_cast<const CSelRange*>(param);
      for (int k = 0; k < 2; ++k)
        for (int i = 0; i < ranges[k].tracks.GetCount(); ++i)
          InvalidateRange(ranges[k].tracks[i], ranges[k].nFrom, ranges[k].nThru);
      break;
    }
    case HINT_NOW_TIME: {
      const LONG now = (LONG)param, right = GetRightTime();
      // Drawing inverts, so the old line may be drawn again only if it was inside the pane.
      // Otherwise the attempt to remove it would leave a new one.
      const BOOL oldIn = m_nNow >= m_nOrigin && m_nNow < right, newIn = now >= m_nOrigin && now < right;
      CClientDC dc(this);
      if (!newIn) {
        if (oldIn) DrawNowLine(&dc, m_nNow);
      } else if (!oldIn || TimeToX(now - m_nOrigin) != TimeToX(m_nNow - m_nOrigin)) {
        if (oldIn) DrawNowLine(&dc, m_nNow);
        DrawNowLine(&dc, now);
      }
      // Stored even when no line is visible, because the next hint and OnDraw work from this time.
      m_nNow = now;
      break;
    }
    case 14:
    case 20: row(); break;
    case HINT_TIMEBASE: {
      // The old timebase is in the low word and the new one in the high word. Going from 120 to
      // 480 moves an origin of 1920 to 7680, so the pane goes on showing the same music.
      const int oldBase = LOWORD(param), newBase = HIWORD(param);
      if (oldBase > 0 && newBase > 0) {
        m_nTimebase = newBase;
        m_nOrigin = (LONG)((long long)m_nOrigin * newBase / oldBase);
        m_nNow = (LONG)((long long)m_nNow * newBase / oldBase);
      }
      Invalidate(TRUE);
      break;
    }
    case HINT_TRACK_REMOVED: InvalidateTrackRow((int)param); break;
    default: Invalidate(TRUE); break;
  }
}

// --- scrolling ---

BOOL CClipsView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The low byte is the horizontal code and the high byte the vertical one. 0xFF means no movement
  // in that direction.
  const UINT h = LOBYTE(nScrollCode), v = HIBYTE(nScrollCode);
  LONG origin = m_nOrigin;
  BOOL horz = FALSE;
  if (h != 0xFF) {
    if (CTimeRulerView* r = Ruler()) {
      // A scroll message carries 16 bits of position, too few for long songs, and the splitter
      // route passes none at all. The bar itself is therefore asked for the thumb.
      if (bDoScroll && (h == SB_THUMBTRACK || h == SB_THUMBPOSITION))
        if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) nPos = (UINT)bar->GetScrollPos();
      horz = r->ComputeHScroll(h, (LONG)nPos, bDoScroll, origin);
    }
  }
  int top = m_nTopTrack;
  // Codes from 8 on, such as SB_ENDSCROLL, move nothing.
  if (v != 0xFF && v < 8) {
    // max is the highest first row that still fills the pane, and 0 when all rows fit.
    const int rows = m_rcClient.Height() / std::max(1, GetRowHeight()), max = std::max(0, TRACK_ROW_COUNT - rows);
    switch (v) {
      case SB_LINEUP:
        if (top >= 1) --top;
        break;
      case SB_LINEDOWN:
        if (top < max) ++top;
        break;
      case SB_PAGEUP: top = top >= rows ? top - rows : 0; break;
      case SB_PAGEDOWN: top = top + rows <= max ? top + rows : max; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK:
        if (CScrollBar* bar = GetScrollBarCtrl(SB_VERT)) top = bar->GetScrollPos();
        else top = (int)nPos;
        break;
      case SB_TOP: top = 0; break;
      case SB_BOTTOM: top = max; break;
      default: break;
    }
  }
  const BOOL vert = top != m_nTopTrack;
  // When just asked, the method tells whether a scroll would move the pane. Up to here the new
  // values are in locals, so nothing has changed.
  if (!bDoScroll) return horz || vert;
  if (!horz && !vert) return FALSE;
  m_nOrigin = origin;
  m_nTopTrack = top;
  if (m_hWnd) {
    // The pane is repainted whole and at once, using the new fields, before the bars are set to
    // match.
    Invalidate(TRUE);
    UpdateWindow();
  }
  if (horz)
    if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) bar->SetScrollPos((int)m_nOrigin);
  if (vert)
    if (CScrollBar* bar = GetScrollBarCtrl(SB_VERT)) bar->SetScrollPos(m_nTopTrack);
  return TRUE;
}

void CClipsView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  if (auto* splitter = dynamic_cast<CSplitterWndEx*>(GetParent())) {
    // Inside a splitter the scroll goes through it and comes back to the pane by OnScroll. The
    // 0xFF in the high byte leaves the rows alone.
    splitter->DoScroll(this, MAKEWORD(code, 0xFF), TRUE);
    return;
  }
  OnScroll(MAKEWORD(code, 0xFF), pos, TRUE);
}

void CClipsView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (auto* splitter = dynamic_cast<CSplitterWndEx*>(GetParent())) {
    // The mirror case: 0xFF in the low byte keeps the time origin where it is.
    splitter->DoScroll(this, MAKEWORD(0xFF, code), TRUE);
    return;
  }
  OnScroll(MAKEWORD(0xFF, code), pos, TRUE);
}

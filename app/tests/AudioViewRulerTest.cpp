// The audio view's ruler and label column: the scale's units and SMPTE
// text as tables, the label column's scale, and the ruler's gestures on
// markers, the loop and the regions between markers.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "AfxCursor.h"
#include "CDialog.h"
#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CMarkerDlg.h"
#include "CMarkerList.h"
#include "CMenu.h"
#include "CTempoMap.h"
#include "ScreenColors.h"
#include "win32/Win32Beep.h"

using namespace audviewtest;

TEST(AudioRulerUnits, SampleStepsGrowTenfoldPerDecadeOfScale) {
  const struct {
    float scale;
    LONG major, minor;
  } cases[] = {{0.03125f, 10, 1}, {0.125f, 10, 1},     {0.25f, 100, 10},     {1.0f, 100, 10},
               {5.0f, 1000, 100}, {10.0f, 1000, 100}, {11.0f, 10000, 1000}, {1000.0f, 100000, 10000},
               {1001.0f, 1000000, 100000}};
  for (const auto& c : cases) {
    LONG major = 0, minor = 0;
    CAudioRulerWnd::SampleUnits(c.scale, &major, &minor);
    EXPECT_EQ(major, c.major) << c.scale;
    EXPECT_EQ(minor, c.minor) << c.scale;
  }
}

TEST(AudioRulerUnits, SmpteStepsTakeTheBaseUnitTheSpanReaches) {
  const LONG r = 44100;
  const struct {
    LONG span;
    int fps;
    LONG major, minor;
  } cases[] = {
      {r * 7200, 30, r * 3600, r * 900},  // two hours: quarter hours
      {r * 100, 30, r * 60, r * 15},      // a minute and more: quarter minutes
      {r * 45, 30, r * 30, r * 5},        {r * 25, 30, r * 20, r * 4},
      {r * 12, 30, r * 10, r * 2},        {r * 6, 30, r * 5, r},
      {r * 3, 30, r * 2, r / 2},          // half seconds
      {1000, 30, 1470, 367},              // below a second: frames of 1470 samples
      {r / 2, 25, 17640, 3528},           // ten frames of 25 a second
  };
  for (const auto& c : cases) {
    LONG major = 0, minor = 0;
    CAudioRulerWnd::HmsfUnits(c.span, r, c.fps, &major, &minor);
    EXPECT_EQ(major, c.major) << c.span << " at " << c.fps;
    EXPECT_EQ(minor, c.minor) << c.span << " at " << c.fps;
  }
}

namespace {

struct Beeps : IBeepSink {
  void Tone(DWORD freq, DWORD) override { n += freq != 0; }
  int n = 0;
};

class AudioRulerTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    InstallMarkerDialog();
    m_oldBeeps = SetBeepSink(&m_beeps);
    v = Open({0});
    ASSERT_NE(v, nullptr);
    Place(v, 1000.0f, 0);
    AfxPumpMessages();
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    AfxSetTrackPopupHook(nullptr);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    if (CWnd::GetCapture()) ReleaseCapture();
    SetBeepSink(m_oldBeeps);
    AudioViewTest::TearDown();
  }
  QWidget* Ruler() const { return v->m_ruler.AfxGetWidget(); }
  int X(LONG ticks) const { return v->m_horz.ToPixel(SeqTicksToSamples(m_seq, ticks)); }
  LONG TickAt(int x) const { return SeqSamplesToTicks(m_seq, v->m_horz.FromPixel(x)); }
  void AddMarker(LONG t, const char* name) {
    CMarkerEntry e;
    e.strName = name;
    m_seq->GetMarkers()->SetTime(e, t);
    ASSERT_TRUE(m_seq->GetMarkers()->Add(e));
  }
  std::vector<std::pair<LONG, std::string>> Markers() const {
    std::vector<std::pair<LONG, std::string>> out;
    CMarkerList* m = m_seq->GetMarkers();
    for (int i = 0; i < m->GetCount(); ++i) out.push_back({m->GetTicks(*m->GetAt(i)), m->GetAt(i)->strName});
    return out;
  }
  // The ruler's messages as the layer delivers them (a press soon after a
  // release stays a press).
  void Mouse(UINT msg, int x, int y, Qt::KeyboardModifiers m, UINT buttons) {
    const BOOL ctrl = (m & Qt::ControlModifier) != 0;
    AfxSetAsyncKeyState(VK_CONTROL, ctrl);
    v->m_ruler.SendMessage(msg, buttons | (ctrl ? MK_CONTROL : 0), MAKELPARAM(x, y));
  }
  // A press waits for the repaint that rebuilds the lanes after a change.
  void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    AfxPumpMessages();
    Mouse(WM_LBUTTONDOWN, x, y, m, MK_LBUTTON);
  }
  void Move(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) { Mouse(WM_MOUSEMOVE, x, y, m, MK_LBUTTON); }
  void Release(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(WM_LBUTTONUP, x, y, m, 0);
    AfxSetAsyncKeyState(VK_CONTROL, false);
  }
  int UndoSteps() const { return m_doc->GetUndoHistory().GetPos(); }
  static constexpr int kBandY = 3;

  CAudioView* v = nullptr;
  Beeps m_beeps;
  IBeepSink* m_oldBeeps = nullptr;
};

}  // namespace

TEST_F(AudioRulerTest, SmpteTextAtEachFrameRateWithTheOffset) {
  CTempoMap* map = m_seq->GetTempoMap();
  const LONG r = v->m_nSampleRate;
  const struct {
    int format;
    LONG offset, sample;
    const char* text;
  } cases[] = {
      {CTempoMap::Smpte24, 0, r, "00:00:01:00"},
      {CTempoMap::Smpte24, 0, r / 48 - 1, "00:00:00:00"},  // rounds to the nearer frame
      {CTempoMap::Smpte24, 0, r / 48 + 1, "00:00:00:01"},
      {CTempoMap::Smpte25, 0, r * 61 + r / 25 * 3, "00:01:01:03"},
      {CTempoMap::Smpte30, 30 * 3600, 0, "01:00:00:00"},
      {CTempoMap::Smpte30, 15, r, "00:00:01:15"},
      // 29.97 real frames a second: the minute's first two labels are
      // dropped but every tenth minute's, and the text keeps to the clock.
      {CTempoMap::Smpte30Drop, 0, r * 60, "00:00:59:28"},
      {CTempoMap::Smpte30Drop, 0, (LONG)(r * 1800 / 29.97 + 1), "00:01:00:02"},
      {CTempoMap::Smpte30Drop, 0, r * 600, "00:10:00:00"},
      {CTempoMap::Smpte30Drop, 2, r * 600, "00:10:00:02"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(map->SetSmpteFormat(c.format));
    map->SetSmpteOffset(c.offset);
    CString s;
    v->FormatSmpte(map, c.sample, s);
    EXPECT_EQ(std::string(s.GetString()), c.text) << c.format << " " << c.sample;
  }
  map->SetSmpteOffset(0);
}

TEST_F(AudioRulerTest, ADoubleClickCyclesTheTimeFormats) {
  v->m_nTimeFormat = 0;
  for (int want : {1, 2, 0}) {
    QTest::mouseDClick(Ruler(), Qt::LeftButton, Qt::NoModifier, QPoint(50, v->MetricR() - 4));
    EXPECT_EQ(v->m_nTimeFormat, want);
  }
}

TEST_F(AudioRulerTest, TheDbScaleOfSixteenBitAudioHalvesItsStepsTowardTheMiddle) {
  ASSERT_EQ(m_seq->GetBitDepth(), 16);
  // The scale menu marks the mode in use and its choice sets the mode.
  UINT checked = 0;
  AfxSetTrackPopupHook([&](HMENU menu, POINT, CWnd*) {
    CMenu* m = CMenu::FromHandle(menu);
    for (UINT i = 0; i < 3; i++)
      if (m->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) checked = m->GetMenuItemID(i);
    return (UINT)ID_AUDV_SCALE_DB;
  });
  QTest::mousePress(v->m_labels.AfxGetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(v->m_labels.AfxGetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(checked, (UINT)ID_AUDV_SCALE_PERCENT);
  EXPECT_EQ(v->m_labels.m_nScaleMode, CAudioLabelWnd::ScaleDb);
  EXPECT_FLOAT_EQ(v->m_labels.m_fScaleMax, 0.0f);
  EXPECT_FLOAT_EQ(v->m_labels.m_fScaleMin, -90.0f);
  // A lane of 256 pixels: 2^8, so nine marks, three above the middle.
  auto db = CAudioLabelWnd::LaneScale(CAudioLabelWnd::ScaleDb, 0, -90, 256, 12);
  ASSERT_EQ(db.size(), 3u);
  const struct {
    const char* text;
    int up;
  } want[] = {{"-6 dB", 67}, {"-12 dB", 36}, {"-18 dB", 21}};
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(std::string(db[i].strText.GetString()), want[i].text);
    EXPECT_EQ(db[i].nUp, want[i].up) << want[i].text;
  }
  // Percent and sample values step evenly; lanes over 5000 pixels show a
  // decimal.
  auto pc = CAudioLabelWnd::LaneScale(CAudioLabelWnd::ScalePercent, 100, 0, 200, 12);
  ASSERT_EQ(pc.size(), 4u);
  EXPECT_EQ(std::string(pc[0].strText.GetString()), "20 %");
  EXPECT_EQ(pc[0].nUp, 24);
  EXPECT_EQ(std::string(pc[3].strText.GetString()), "80 %");
  auto sv = CAudioLabelWnd::LaneScale(CAudioLabelWnd::ScaleSamples, 32768, 0, 6000, 12);
  ASSERT_FALSE(sv.empty());
  EXPECT_EQ(std::string(sv[0].strText.GetString()), "218.5");
}

TEST_F(AudioRulerTest, ASelectedTracksNumberIsDrawnInverted) {
  auto at = [this] {
    AfxPumpMessages();
    const QImage img = v->m_labels.AfxGetWidget()->grab().toImage();
    const CRect band = v->LaneBand(0);
    return img.pixelColor(v->MetricL() - 3, band.top + 3).rgb() & 0xFFFFFF;
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetScreenColor(1);
  auto rgb = [](COLORREF c) { return (QRgb)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
  EXPECT_EQ(at(), rgb(face));
  m_doc->GetSelection()->SelectTrack(0, TRUE);
  v->m_labels.Invalidate();
  EXPECT_EQ(at(), rgb(text));
}

TEST_F(AudioRulerTest, CtrlDraggingAMarkerAddsACopyThroughTheDialogOrWithADefaultNameWhilePlaying) {
  AddMarker(480, "Verse");
  const int x = X(480) + 1;
  int dialogs = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // Ctrl pressed during the drag shows the copy cursor and makes a copy.
  Press(x, kBandY);
  Move(x + 10, kBandY);
  EXPECT_EQ(v->m_nBandMode, 2);
  EXPECT_EQ(GetCursor(), v->m_cursors[CAudioView::CurMarkerDrag]);
  v->m_ruler.SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
  EXPECT_EQ(GetCursor(), v->m_cursors[CAudioView::CurMarkerCopy]);
  Move(x + 40, kBandY, Qt::ControlModifier);
  Release(x + 40, kBandY, Qt::ControlModifier);
  EXPECT_EQ(dialogs, 1);
  const LONG copyAt = TickAt(x + 40);
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "Verse"}, {copyAt, "Verse"}}));
  EXPECT_EQ(UndoSteps(), 1);
  // A plain drag moves the marker; a cancelled dialog adds nothing.
  Press(x, kBandY);
  Move(x - 20, kBandY);
  Release(x - 20, kBandY);
  EXPECT_EQ(Markers().front().first, TickAt(x - 20));
  EXPECT_EQ(UndoSteps(), 2);
  CDialog::SetModalHook([](CDialog* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  Press(300, kBandY, Qt::ControlModifier);
  Release(300, kBandY, Qt::ControlModifier);
  EXPECT_EQ(Markers().size(), 2u);
  // While playing the copy takes the next default name, without a dialog.
  dialogs = 0;
  std::unique_ptr<CAppShell> shell;
  if (!CAppShell::Get()) shell = std::make_unique<CAppShell>("AudioRulerTest");
  CAppShell::Get()->m_bPlaying = TRUE;
  Press(X(copyAt) + 1, kBandY, Qt::ControlModifier);
  Move(X(copyAt) + 30, kBandY, Qt::ControlModifier);
  Release(X(copyAt) + 30, kBandY, Qt::ControlModifier);
  CAppShell::Get()->m_bPlaying = FALSE;
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(Markers().size(), 3u);
  EXPECT_EQ(Markers().back().second, "A1");
  EXPECT_EQ(UndoSteps(), 3);
}

TEST_F(AudioRulerTest, DraggingTheLoopEndBeforeItsStartTakesTheStartAlong) {
  SeqAutoShuttle loop = m_seq->m_Shuttle;
  loop.bLoop = TRUE;
  loop.nStart = 480;
  loop.nEnd = 960;
  m_seq->SetLoop(loop);
  struct Case {
    int from, to;  // pixels
    LONG start, end;
  } cases[] = {
      {X(960), X(720), 480, TickAt(X(720)) - 1},  // the end is the tick before the drop
      {X(480) + 2, X(600), TickAt(X(600)), TickAt(X(720)) - 1},
  };
  for (const Case& c : cases) {
    Press(c.from, kBandY);
    Move(c.to, kBandY);
    Release(c.to, kBandY);
    EXPECT_EQ(m_seq->m_Shuttle.nStart, c.start) << c.from << " to " << c.to;
    EXPECT_EQ(m_seq->m_Shuttle.nEnd, c.end) << c.from << " to " << c.to;
  }
  // The end dropped before the start moves both there.
  const int end = X(m_seq->m_Shuttle.nEnd);
  Press(end, kBandY);
  Move(X(200), kBandY);
  Release(X(200), kBandY);
  EXPECT_EQ(m_seq->m_Shuttle.nStart, TickAt(X(200)));
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, TickAt(X(200)));
}

TEST_F(AudioRulerTest, AClickOnTheEmptyBandSelectsBetweenMarkersOrTheLoopOrBeeps) {
  CTrkEvtSelection* sel = m_doc->GetSelection();
  // No markers, no loop, no punch: a beep and nothing changes.
  sel->SetTimeRange(10, 20);
  Press(X(700), kBandY);
  Release(X(700), kBandY);
  EXPECT_EQ(m_beeps.n, 1);
  EXPECT_EQ(sel->GetFrom(), 10);
  EXPECT_EQ(sel->GetThru(), 20);
  AddMarker(240, "A");
  AddMarker(1440, "B");
  const struct {
    BOOL loop;
    LONG at, from, thru;
  } cases[] = {
      {FALSE, 800, 240, 1439},  // to the tick before the next marker
      {FALSE, 100, 0, 239},     // before the first marker from the start
      {TRUE, 800, 600, 1000},   // the loop inside the markers' region wins
      {TRUE, 400, 240, 1439},   // outside the loop
  };
  for (const auto& c : cases) {
    SeqAutoShuttle loop = m_seq->m_Shuttle;
    loop.bLoop = c.loop;
    loop.nStart = 600;
    loop.nEnd = 1000;
    m_seq->SetLoop(loop);
    const int x = X(c.at);
    Press(x, kBandY);
    Release(x, kBandY);
    EXPECT_EQ(sel->GetFrom(), c.from) << c.at << " loop " << c.loop;
    EXPECT_EQ(sel->GetThru(), c.thru) << c.at << " loop " << c.loop;
  }
  EXPECT_EQ(m_beeps.n, 1);
}

TEST_F(AudioRulerTest, DeleteOverAMarkerRemovesItInOneUndoStep) {
  AddMarker(480, "Chorus");
  AddMarker(1440, "Bridge");
  const std::string before = undotest::Bytes(m_seq);
  CPoint at(X(480) + 2, kBandY);
  v->m_ruler.ClientToScreen(&at);
  SetCursorPos(at.x, at.y);
  v->m_ruler.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{1440, "Bridge"}}));
  EXPECT_EQ(UndoSteps(), 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(undotest::Bytes(m_seq), before);
}

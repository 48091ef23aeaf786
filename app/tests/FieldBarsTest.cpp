// The main window's field bars on the transport song: the Position, Loop,
// Markers, Metronome, Record, Select, Sync and Tempo bars with their fields
// edited in place, their lists, their enabling and their display caches.
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <deque>
#include <functional>

#include "AfxImageCompare.h"
#include "CCellPropEditCtrl.h"
#include "CDockBar.h"
#include "CEvtSel.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CPropTime.h"
#include "CProperty.h"
#include "CToolBarLoop.h"
#include "CToolBarMarkers.h"
#include "CToolBarMetronome.h"
#include "CToolBarNow.h"
#include "CToolBarRecord.h"
#include "CToolBarSelect.h"
#include "CToolBarSync.h"
#include "CToolBarTempo.h"
#include "CShellHooks.h"
#include "CTransportBar.h"
#include "CChkBit.h"
#include "DocHints.h"
#include "SongCmdRes.h"
#include "ToolBarsRes.h"
#include "CModifyTempo.h"
#include "DialogTestSupport.h"
#include "DocTestSupport.h"
#include "TransportTestSupport.h"

using playtest::IsOn;
using transporttest::TransportTest;

namespace {

// A view of the song that keeps every hint with its parameter.
struct HintView : CView {
  std::vector<std::pair<LPARAM, LPARAM>> hints;
  void OnUpdate(CView*, LPARAM hint, CObject* p) override { hints.push_back({hint, (LPARAM)p}); }
  void OnDraw(CDC*) override {}
  int Count(LPARAM hint) const {
    int n = 0;
    for (const auto& h : hints) n += h.first == hint;
    return n;
  }
};

class FieldBarsTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    CCellPropEditCtrl::s_loopHook = [this](CCellPropEditCtrl* c) {
      ++m_editors;
      if (m_steps.empty()) {
        QTest::keyClick(c->AfxGetWidget(), Qt::Key_Escape);
        return;
      }
      auto step = m_steps.front();
      m_steps.pop_front();
      step(c);
    };
  }
  void TearDown() override {
    CCellPropEditCtrl::s_loopHook = nullptr;
    g_bTimesAsSmpte = FALSE;
    TransportTest::TearDown();
  }
  // The next editor gets the text (replacing what it shows) and the end key.
  void Type(const std::string& text, Qt::Key end = Qt::Key_Return) {
    m_steps.push_back([text, end](CCellPropEditCtrl* c) {
      QWidget* w = c->AfxGetWidget();
      c->SetSel(0, -1);
      QTest::keyClicks(w, QString::fromStdString(text));
      QTest::keyClick(w, end);
    });
  }
  CMainFrame* F() { return GetMainFrame(); }
  LONG Mbt(int m, int b = 1, int t = 0) { return song->GetMeterKeyMap()->MbtToTicks(m, b, t); }
  // A click on a field of a bar, as the field reports it.
  void Click(CFieldToolBar* bar, UINT id) {
    CWnd* w = bar->GetControl(id);
    ASSERT_NE(w, nullptr);
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), (LPARAM)w->m_hWnd);
    AfxPumpMessages();
  }
  void Choose(CFieldToolBar* bar, UINT id, int item) {
    auto* list = static_cast<CComboBox*>(bar->GetControl(id));
    ASSERT_NE(list, nullptr);
    list->SetCurSel(item);
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)list->m_hWnd);
  }
  void Update(CFieldToolBar* bar) { bar->OnUpdateCmdUI(F(), TRUE); }
  CString Text(CFieldToolBar* bar, UINT id) {
    CString s;
    bar->GetControl(id)->GetWindowText(s);
    return s;
  }

  // Markers at measures 1, 3 and 5.
  void AddThreeMarkers() {
    CMarkerList* markers = song->GetMarkers();
    ASSERT_NE(markers, nullptr);
    for (auto [m, name] : {std::pair{1, "Intro"}, {3, "Verse"}, {5, "Chorus"}}) {
      CMarkerEntry e;
      e.nTime = Mbt(m);
      e.strName = name;
      markers->Add(e);
    }
  }

  std::deque<std::function<void(CCellPropEditCtrl*)>> m_steps;
  int m_editors = 0;
};

}  // namespace

TEST_F(FieldBarsTest, TheTwelveBarsComeInTheTableOrderWithTheirFirstStartVisibility) {
  struct Row {
    UINT id;
    const char* title;
    bool shown;
    bool anySide;
  };
  const Row rows[] = {{0xE808, "Standard", true, true},    {0xE809, "Position", true, false},
                      {0xE80A, "Transport", true, true},   {0xE80B, "Markers", true, false},
                      {0xE80C, "Select", true, false},     {0xE80D, "Loop / Auto Shuttle", true, false},
                      {0xE80E, "View", true, true},        {0xE80F, "Tempo", true, false},
                      {0xE810, "Metronome", false, false}, {0xE811, "Record", false, false},
                      {0xE812, "Solo", false, false},      {0xE813, "Sync", false, false}};
  for (int i = 0; i < CMainFrame::kBarCount; ++i) {
    SCOPED_TRACE(rows[i].title);
    CFlatBar* bar = F()->GetBar(i);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ((UINT)bar->GetDlgCtrlID(), rows[i].id);
    CString title;
    bar->GetWindowText(title);
    EXPECT_STREQ(title, rows[i].title);
    EXPECT_EQ(bar->IsVisible() != FALSE, rows[i].shown);
    EXPECT_EQ(bar->m_dwDockStyle, rows[i].anySide ? (DWORD)CBRS_ALIGN_ANY : (DWORD)(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM));
    EXPECT_FALSE(bar->IsFloating());
  }
  // The Sync bar's Transmit MMC button is gone; the fields sit in their separators.
  EXPECT_LT(F()->m_pSyncBar->CommandToIndex(ID_SYNC_TRANSMIT_MMC), 0);
  CRect field, sep;
  F()->m_pLoopBar->GetControl(IDC_BAR_FROM)->GetWindowRect(&field);
  F()->m_pLoopBar->ScreenToClient(&field);
  F()->m_pLoopBar->GetItemRect(1, &sep);
  EXPECT_TRUE(sep.PtInRect(field.CenterPoint())) << "the loop fields lie over the separator at index 1";
  EXPECT_EQ(F()->m_pLoopBar->GetButtonStyle(1) & TBBS_SEPARATOR, (UINT)TBBS_SEPARATOR);
}

// Every field, list and button of the bars shows its tip: the part after
// the line feed of its string (the first part is the status-line text).
TEST_F(FieldBarsTest, EveryControlShowsItsTip) {
  CTransportBar* large = F()->m_pTransportBar;
  struct Tip {
    CWnd* control;
    const char* text;
  };
  const Tip tips[] = {{F()->m_pPositionBar->GetControl(IDC_NOW_MBT), "Now (Measure:Beat:Tick)"},
                      {F()->m_pPositionBar->GetControl(IDC_NOW_SMPTE), "Now (Hour:Minute:Second:Frame)"},
                      {F()->m_pPositionBar->GetControl(IDC_NOW_SLIDER), "Now"},
                      {F()->m_pLoopBar->GetControl(IDC_BAR_FROM), "Loop From"},
                      {F()->m_pLoopBar->GetControl(IDC_BAR_THRU), "Loop Thru"},
                      {F()->m_pMarkersBar->GetControl(IDC_MARKER_LIST), "Current Marker"},
                      {F()->m_pMetronomeBar->GetControl(IDC_COUNT_IN), "Count In"},
                      {F()->m_pRecordBar->GetControl(IDC_BAR_FROM), "Punch In Time"},
                      {F()->m_pRecordBar->GetControl(IDC_BAR_THRU), "Punch Out Time"},
                      {F()->m_pRecordBar->GetControl(IDC_RECORD_MODE_LIST), "Record Mode"},
                      {F()->m_pSelectBar->GetControl(IDC_BAR_FROM), "From"},
                      {F()->m_pSelectBar->GetControl(IDC_BAR_THRU), "Thru"},
                      {F()->m_pSyncBar->GetControl(IDC_SMPTE_FORMAT_LIST), "SMPTE/MTC format"},
                      {F()->m_pTempoBar->GetControl(IDC_TEMPO_FIELD), "Tempo"},
                      {&large->m_editMbt, "Now (Measure:Beat:Tick)"},
                      {&large->m_editSmpte, "Now (Hour:Minute:Second:Frame)"},
                      {&large->m_slider, "Now"},
                      {large->GetDlgItem(IDC_TBAR_METERKEY), "Meter/Key"},
                      {large->GetDlgItem(ID_TRANSPORT_STOP), "Stop [Spacebar]"},
                      {large->GetDlgItem(ID_TRANSPORT_PLAY), "Play [Spacebar]"},
                      {large->GetDlgItem(ID_TRANSPORT_RECORD), "Record [R]"},
                      {large->GetDlgItem(ID_TRANSPORT_PANIC), "Reset"},
                      {large->GetDlgItem(ID_TRANSPORT_REWIND), "Rewind [W]"},
                      {large->GetDlgItem(ID_GO_END), "Go to End"}};
  for (const Tip& t : tips) {
    ASSERT_NE(t.control, nullptr) << t.text;
    EXPECT_EQ(t.control->AfxGetWidget()->toolTip().toStdString(), std::string(t.text));
  }
}

// The fields follow their bar when it floats: they stay over its separator.
TEST_F(FieldBarsTest, FieldsFollowTheirBarWhenItFloats) {
  CToolBarNow* bar = F()->m_pPositionBar;
  F()->FloatControlBar(bar, CPoint(200, 200), CBRS_ALIGN_TOP);
  AfxPumpMessages();
  F()->RecalcLayout();
  ASSERT_TRUE(bar->IsFloating());
  CRect field, sep;
  bar->GetControl(IDC_NOW_SMPTE)->GetWindowRect(&field);
  bar->ScreenToClient(&field);
  bar->GetItemRect(0, &sep);
  EXPECT_TRUE(sep.PtInRect(field.CenterPoint()));
  CRect slider;
  bar->GetControl(IDC_NOW_SLIDER)->GetWindowRect(&slider);
  bar->ScreenToClient(&slider);
  bar->GetItemRect(3, &sep);
  EXPECT_TRUE(sep.PtInRect(slider.CenterPoint()));
}

// A loop start typed after the end moves the end, an end typed before the
// start moves the start; Tab in the start field goes on to the end field.
TEST_F(FieldBarsTest, LoopFieldsKeepTheRangeInOrderAndTabGoesOnToTheEnd) {
  CToolBarLoop* bar = F()->m_pLoopBar;
  struct Case {
    LONG start, end;
    UINT field;
    const char* typed;
    LONG wantStart, wantEnd;
  };
  const Case cases[] = {
      {Mbt(2), Mbt(3), IDC_BAR_FROM, "5:1:0", Mbt(5), Mbt(5)},
      {Mbt(4), Mbt(6), IDC_BAR_THRU, "2:1:0", Mbt(2), Mbt(2)},
      {Mbt(2), Mbt(6), IDC_BAR_FROM, "3:2:0", Mbt(3, 2), Mbt(6)},
      {Mbt(2), Mbt(6), IDC_BAR_THRU, "7:1:0", Mbt(2), Mbt(7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SeqAutoShuttle loop = song->m_Shuttle;
    loop.nStart = c.start;
    loop.nEnd = c.end;
    SetLoopSettings(song, loop);
    Type(c.typed);
    Click(bar, c.field);
    EXPECT_EQ(song->m_Shuttle.nStart, c.wantStart);
    EXPECT_EQ(song->m_Shuttle.nEnd, c.wantEnd);
  }
  // Tab: the end field is edited next.
  m_editors = 0;
  Type("3:1:0", Qt::Key_Tab);
  Type("4:1:0");
  Click(bar, IDC_BAR_FROM);
  EXPECT_EQ(m_editors, 2);
  EXPECT_EQ(song->m_Shuttle.nStart, Mbt(3));
  EXPECT_EQ(song->m_Shuttle.nEnd, Mbt(4));
  Update(bar);
  EXPECT_STREQ(Text(bar, IDC_BAR_FROM), "3:01:000");
}

// Punch edits reach every open song's views (hint 1); Tab goes on.
TEST_F(FieldBarsTest, PunchEditsBroadcastToEveryOpenSong) {
  CTarvelinDoc* first = doc;
  first->SetModifiedFlag(TRUE);   // touched, so that the next song does not close it
  auto* second = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  AfxPumpMessages();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  ASSERT_EQ(GetTransportSeq(), second->GetSeq()) << "the new song is the active one";
  HintView a, b;
  first->AddView(&a);
  second->AddView(&b);
  CSeq* active = second->GetSeq();
  active->m_nPunchIn = Mbt(2);
  active->m_nPunchOut = Mbt(3);
  Type("4:1:0", Qt::Key_Tab);
  Type("6:1:0");
  Click(F()->m_pRecordBar, IDC_BAR_FROM);
  EXPECT_EQ(active->m_nPunchIn, Mbt(4));
  EXPECT_EQ(active->m_nPunchOut, Mbt(6));
  EXPECT_GE(a.Count(HINT_MARKERS), 1) << "the other song hears it too";
  EXPECT_GE(b.Count(HINT_MARKERS), 1);
  Type("1:3:0");
  Click(F()->m_pRecordBar, IDC_BAR_THRU);
  EXPECT_EQ(active->m_nPunchIn, Mbt(1, 3));
  EXPECT_EQ(active->m_nPunchOut, Mbt(1, 3));
  first->RemoveView(&a);
  second->RemoveView(&b);
}

TEST_F(FieldBarsTest, RecordModeListSetsTheFlagsAndMarksTheSongModified) {
  struct Case {
    int item;
    BOOL overwriteBefore, autoBefore;
    BOOL overwrite, autoPunch;
  };
  const Case cases[] = {{CToolBarRecord::AutoPunch, FALSE, FALSE, TRUE, TRUE},
                        {CToolBarRecord::Overwrite, FALSE, TRUE, TRUE, FALSE},
                        {CToolBarRecord::SoundOnSound, TRUE, TRUE, FALSE, FALSE},
                        {CToolBarRecord::Overwrite, FALSE, FALSE, TRUE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    song->m_bRecOverwrite = c.overwriteBefore;
    song->m_bRecAutoPunch = c.autoBefore;
    doc->SetModifiedFlag(FALSE);
    Choose(F()->m_pRecordBar, IDC_RECORD_MODE_LIST, c.item);
    EXPECT_EQ(song->m_bRecOverwrite, c.overwrite);
    EXPECT_EQ(song->m_bRecAutoPunch, c.autoPunch);
    EXPECT_TRUE(doc->IsModified());
    Update(F()->m_pRecordBar);
    EXPECT_EQ(F()->m_pRecordBar->m_list.GetCurSel(), c.item);
  }
}

TEST_F(FieldBarsTest, SelectFieldsSetTheRangeAndAnnounceIt) {
  HintView v;
  doc->AddView(&v);
  CTrkEvtSelection* sel = doc->GetSelection();
  sel->SelectTrack(1, TRUE);
  sel->SetTimeRange(Mbt(1), Mbt(2));
  Type("3:1:0");
  Click(F()->m_pSelectBar, IDC_BAR_FROM);
  EXPECT_EQ(sel->GetFrom(), Mbt(3));
  EXPECT_EQ(sel->GetThru(), Mbt(3)) << "Thru moves up to From";
  EXPECT_TRUE(sel->IsTrackSelected(1));
  EXPECT_GE(v.Count(HINT_SELECTION_RANGE), 1);
  Type("5:1:0");
  Click(F()->m_pSelectBar, IDC_BAR_THRU);
  EXPECT_EQ(sel->GetFrom(), Mbt(3));
  EXPECT_EQ(sel->GetThru(), Mbt(5));
  doc->RemoveView(&v);
}

// The Select fields select the events of the selected tracks in the range
// typed (both ends included) and leave the other tracks' events alone; Tab
// in From goes on to Thru.
TEST_F(FieldBarsTest, SelectFieldsSelectTheEventsOfTheSelectedTracksInTheRange) {
  CStream* clips[2] = {Clip(Track(1, 0)), Clip(Track(2, 1))};
  for (CStream* c : clips)
    for (int m = 1; m <= 6; ++m) playtest::Add(c, playtest::Note(Mbt(m), 0, 60, 90, 60));
  CTrkEvtSelection* sel = doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(1, TRUE);
  HintView v;
  doc->AddView(&v);
  m_editors = 0;
  Type("3:1:0", Qt::Key_Tab);
  Type("5:1:0");
  Click(F()->m_pSelectBar, IDC_BAR_FROM);
  EXPECT_EQ(m_editors, 2) << "Tab went on to Thru";
  EXPECT_EQ(sel->GetFrom(), Mbt(3));
  EXPECT_EQ(sel->GetThru(), Mbt(5));
  std::vector<int> picked[2];
  for (int k = 0; k < 2; ++k) {
    CEvtSel* rec = sel->FindEvtSel(clips[k]);
    for (int i = 0; rec && i < clips[k]->GetEventCount(); ++i)
      if (rec->Contains(i)) picked[k].push_back(i);
  }
  EXPECT_EQ(picked[0], (std::vector<int>{2, 3, 4})) << "measures 3 to 5 of the selected track";
  EXPECT_TRUE(picked[1].empty()) << "the track not selected";
  EXPECT_GE(v.Count(HINT_SELECTION_RANGE), 2) << "each end announced";
  doc->RemoveView(&v);
}

// A list that closes gives the focus back to the main window.
TEST_F(FieldBarsTest, AClosedListGivesTheFocusBackToTheMainWindow) {
  struct List {
    CFieldToolBar* bar;
    UINT id;
  };
  const List lists[] = {{F()->m_pMarkersBar, IDC_MARKER_LIST},
                        {F()->m_pRecordBar, IDC_RECORD_MODE_LIST},
                        {F()->m_pSyncBar, IDC_SMPTE_FORMAT_LIST}};
  F()->AfxGetWidget()->activateWindow();
  for (const List& l : lists) {
    CWnd* list = l.bar->GetControl(l.id);
    Update(l.bar);
    list->SetFocus();
    AfxPumpMessages();
    ASSERT_EQ(CWnd::GetFocus(), list) << l.id;
    l.bar->SendMessage(WM_COMMAND, MAKEWPARAM(l.id, CBN_CLOSEUP), (LPARAM)list->m_hWnd);
    AfxPumpMessages();
    EXPECT_EQ(CWnd::GetFocus(), (CWnd*)F()) << l.id;
  }
}

TEST_F(FieldBarsTest, SyncListSetsTheSmpteFormat) {
  for (int format : {1, 3, 2, 0}) {
    Choose(F()->m_pSyncBar, IDC_SMPTE_FORMAT_LIST, format);
    EXPECT_EQ(song->GetTempoMap()->GetSmpteFormat(), format);
  }
}

// The count-in takes 0 to 99: a value outside is refused and the editor
// stays open; cancelled, nothing changes.
TEST_F(FieldBarsTest, MetronomeTakesZeroToNinetyNine) {
  song->m_Metronome.nCountIn = 2;
  Type("120");   // refused: the editor stays, the next round cancels it
  Click(F()->m_pMetronomeBar, IDC_COUNT_IN);
  EXPECT_EQ(song->m_Metronome.nCountIn, 2);
  Type("99");
  Click(F()->m_pMetronomeBar, IDC_COUNT_IN);
  EXPECT_EQ(song->m_Metronome.nCountIn, 99);
  Type("0");
  Click(F()->m_pMetronomeBar, IDC_COUNT_IN);
  EXPECT_EQ(song->m_Metronome.nCountIn, 0);
}

TEST_F(FieldBarsTest, WithNoSongEveryFieldAndListIsDisabled) {
  struct Control {
    CFieldToolBar* bar;
    UINT id;
  };
  const Control controls[] = {{F()->m_pPositionBar, IDC_NOW_MBT},      {F()->m_pPositionBar, IDC_NOW_SMPTE},
                              {F()->m_pPositionBar, IDC_NOW_SLIDER},   {F()->m_pLoopBar, IDC_BAR_FROM},
                              {F()->m_pLoopBar, IDC_BAR_THRU},         {F()->m_pMarkersBar, IDC_MARKER_LIST},
                              {F()->m_pMetronomeBar, IDC_COUNT_IN},    {F()->m_pRecordBar, IDC_BAR_FROM},
                              {F()->m_pRecordBar, IDC_RECORD_MODE_LIST}, {F()->m_pSelectBar, IDC_BAR_THRU},
                              {F()->m_pSyncBar, IDC_SMPTE_FORMAT_LIST}, {F()->m_pTempoBar, IDC_TEMPO_FIELD}};
  for (const Control& c : controls) {
    Update(c.bar);
    EXPECT_TRUE(c.bar->GetControl(c.id)->IsWindowEnabled()) << c.id << " with a song";
  }
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
  AfxPumpMessages();
  doc = nullptr;
  ASSERT_EQ(GetTransportSeq(), nullptr);
  for (const Control& c : controls) {
    Update(c.bar);
    EXPECT_FALSE(c.bar->GetControl(c.id)->IsWindowEnabled()) << c.id << " without a song";
  }
}

// What stays editable while the song plays or records: Now, the markers,
// the selection and the tempo always; the loop and punch fields until
// recording; the slider, the count-in and the two lists only while stopped.
TEST_F(FieldBarsTest, ControlsFollowPlayingAndRecording) {
  struct Control {
    CFieldToolBar* bar;
    UINT id;
    bool whilePlaying, whileRecording;
  };
  const Control controls[] = {{F()->m_pPositionBar, IDC_NOW_MBT, true, true},
                              {F()->m_pPositionBar, IDC_NOW_SLIDER, false, false},
                              {F()->m_pLoopBar, IDC_BAR_FROM, true, false},
                              {F()->m_pMarkersBar, IDC_MARKER_LIST, true, true},
                              {F()->m_pMetronomeBar, IDC_COUNT_IN, false, false},
                              {F()->m_pRecordBar, IDC_BAR_THRU, true, false},
                              {F()->m_pRecordBar, IDC_RECORD_MODE_LIST, false, false},
                              {F()->m_pSelectBar, IDC_BAR_FROM, true, true},
                              {F()->m_pSyncBar, IDC_SMPTE_FORMAT_LIST, false, false},
                              {F()->m_pTempoBar, IDC_TEMPO_FIELD, true, true}};
  CTransportBar* large = F()->m_pTransportBar;
  CWnd* meterKey = large->GetDlgItem(IDC_TBAR_METERKEY);
  ASSERT_NE(meterKey, nullptr);
  Arm(song->GetTrack(1));
  for (int state = 0; state < 3; ++state) {
    SCOPED_TRACE(state == 0 ? "stopped" : state == 1 ? "playing" : "recording");
    if (state > 0) Command(state == 1 ? ID_TRANSPORT_PLAY : ID_TRANSPORT_RECORD);
    ASSERT_EQ(app->m_bPlaying != FALSE, state > 0);
    ASSERT_EQ(app->m_bRecording != FALSE, state == 2);
    for (const Control& c : controls) {
      Update(c.bar);
      const bool want = state == 0 || (state == 1 ? c.whilePlaying : c.whileRecording);
      EXPECT_EQ(c.bar->GetControl(c.id)->IsWindowEnabled() != FALSE, want) << c.id;
    }
    large->OnUpdateCmdUI(F(), TRUE);
    EXPECT_TRUE(large->m_editMbt.IsWindowEnabled());
    EXPECT_EQ(large->m_slider.IsWindowEnabled() != FALSE, state == 0);
    EXPECT_EQ(meterKey->IsWindowEnabled() != FALSE, state == 0);
    if (state > 0) Command(ID_TRANSPORT_STOP);
  }
}

TEST_F(FieldBarsTest, MarkersListIsLeftAloneWhileDroppedDown) {
  AddThreeMarkers();
  CToolBarMarkers* bar = F()->m_pMarkersBar;
  song->SetNow(Mbt(3, 2));
  Update(bar);
  ASSERT_EQ(bar->m_list.GetCount(), 3);
  EXPECT_EQ(bar->m_list.GetCurSel(), 1);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MARKER_LIST, CBN_DROPDOWN), (LPARAM)bar->m_list.m_hWnd);
  song->SetNow(Mbt(6));
  Update(bar);
  EXPECT_EQ(bar->m_list.GetCurSel(), 1) << "dropped down: the list stays";
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MARKER_LIST, CBN_CLOSEUP), (LPARAM)bar->m_list.m_hWnd);
  Update(bar);
  EXPECT_EQ(bar->m_list.GetCurSel(), 2);
  // Choosing a marker moves Now to it.
  Choose(bar, IDC_MARKER_LIST, 0);
  EXPECT_EQ(song->GetNow(), Mbt(1));
}

// The Markers list's lines are drawn by the bar: one text line and a pixel
// high, the marker in force in the highlight colours, the others on the
// window colour, each with its name's text.
TEST_F(FieldBarsTest, MarkersListDrawsEachMarkerByName) {
  AddThreeMarkers();
  CToolBarMarkers* bar = F()->m_pMarkersBar;
  song->SetNow(Mbt(3, 2));
  Update(bar);
  auto* box = qobject_cast<QComboBox*>(bar->m_list.AfxGetWidget());
  ASSERT_NE(box, nullptr);
  box->showPopup();
  AfxPumpMessages();
  const int row = box->view()->sizeHintForRow(0);
  EXPECT_EQ(row, g_nLineHeight + 1);
  QImage list = box->view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  box->hidePopup();
  AfxPumpMessages();
  const qreal d = list.devicePixelRatio();
  auto rgb = [](int sys) {
    const COLORREF c = GetSysColor(sys);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const bool current = i == 1;
    const int top = (int)(i * row * d), bottom = (int)((i + 1) * row * d) - 1;
    // The ground at the line's right end, the text near its left.
    EXPECT_EQ(list.pixel(list.width() - (int)(4 * d), (top + bottom) / 2), rgb(current ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int text = 0;
    for (int y = top + 1; y < bottom; ++y)
      for (int x = (int)(2 * d); x < (int)(40 * d) && x < list.width(); ++x)
        text += list.pixel(x, y) == rgb(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    EXPECT_GT(text, 5) << "the name is written";
  }
  EXPECT_FALSE(bar->m_list.m_bDropped) << "closed again";
}

// The fields' texts are written only when a value or the time format changes.
TEST_F(FieldBarsTest, FieldTextsAreWrittenOnlyWhenAValueOrTheFormatChanges) {
  CToolBarNow* now = F()->m_pPositionBar;
  CToolBarLoop* loop = F()->m_pLoopBar;
  CToolBarTempo* tempo = F()->m_pTempoBar;
  for (CFieldToolBar* b : {(CFieldToolBar*)now, (CFieldToolBar*)loop, (CFieldToolBar*)tempo}) Update(b);
  const int n0 = now->m_nTextWrites, l0 = loop->m_nTextWrites, t0 = tempo->m_nTextWrites;
  for (int i = 0; i < 200; ++i) {
    for (CFieldToolBar* b : {(CFieldToolBar*)now, (CFieldToolBar*)loop, (CFieldToolBar*)tempo}) Update(b);
    now->ShowNowTime(song->GetNow(), song);
  }
  EXPECT_EQ(now->m_nTextWrites, n0);
  EXPECT_EQ(loop->m_nTextWrites, l0);
  EXPECT_EQ(tempo->m_nTextWrites, t0);
  song->SetNow(Mbt(2));
  Update(now);
  EXPECT_EQ(now->m_nTextWrites, n0 + 2) << "both Now fields";
  EXPECT_STREQ(Text(now, IDC_NOW_MBT), "2:01:000");
  g_bTimesAsSmpte = TRUE;
  Update(loop);
  EXPECT_EQ(loop->m_nTextWrites, l0 + 2) << "the time format changed";
}

// A song whose last event lies in measure 1 gets a slider of 1..3; top
// rewinds, bottom goes to the last event, a page moves a measure.
TEST_F(FieldBarsTest, PositionSliderCoversTheSongsMeasures) {
  CToolBarNow* bar = F()->m_pPositionBar;
  Update(bar);
  EXPECT_EQ(bar->m_slider.GetRangeMin(), 1);
  EXPECT_EQ(bar->m_slider.GetRangeMax(), 3);
  struct Case {
    UINT code;
    int pos;
    LONG from, want;
  };
  const LONG last = song->GetLastEventTime();
  const Case cases[] = {{SB_PAGERIGHT, 0, Mbt(2, 2), Mbt(3)}, {SB_PAGELEFT, 0, Mbt(2, 2), Mbt(2)},
                        {SB_LINERIGHT, 0, Mbt(2, 2, 5), Mbt(2, 3)}, {SB_LINELEFT, 0, Mbt(2, 2, 5), Mbt(2, 2)},
                        {SB_LINELEFT, 0, Mbt(2, 2), Mbt(2, 1)}, {SB_THUMBTRACK, 3, Mbt(1), Mbt(3)},
                        {SB_BOTTOM, 0, Mbt(3), last}, {SB_TOP, 0, Mbt(3), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    song->SetNow(c.from);
    bar->SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, c.pos), (LPARAM)bar->m_slider.m_hWnd);
    EXPECT_EQ(song->GetNow(), c.want);
  }
}

// The idle Now display reaches the Position bar and the large transport bar
// while they are shown, and neither of them while hidden.
TEST_F(FieldBarsTest, TheIdleNowDisplayReachesTheShownNowBars) {
  CToolBarNow* position = F()->m_pPositionBar;
  CTransportBar* large = F()->m_pTransportBar;
  for (CFieldToolBar* b : {(CFieldToolBar*)position}) Update(b);
  large->OnUpdateCmdUI(F(), TRUE);
  auto texts = [&] {
    CString a, b;
    position->GetControl(IDC_NOW_MBT)->GetWindowText(a);
    large->m_editMbt.GetWindowText(b);
    return std::pair<std::string, std::string>(a.GetString(), b.GetString());
  };
  ASSERT_TRUE(position->IsVisible());
  ASSERT_FALSE(large->IsVisible());
  CShellHooks::Get().sendNow(Mbt(4, 2), true);
  EXPECT_EQ(texts(), (std::pair<std::string, std::string>("4:02:000", "1:01:000"))) << "the hidden large bar is left";
  Command(ID_VIEW_TB_LARGETRANSPORT);
  Command(ID_VIEW_TB_POSITION);
  ASSERT_TRUE(large->IsVisible());
  ASSERT_FALSE(position->IsVisible());
  CShellHooks::Get().sendNow(Mbt(5, 3), true);
  EXPECT_EQ(texts(), (std::pair<std::string, std::string>("4:02:000", "5:03:000")));
  EXPECT_EQ(large->m_slider.GetPos(), 3) << "limited to the slider's top";
  Command(ID_VIEW_TB_POSITION);
  CShellHooks::Get().sendNow(Mbt(2), false);
  EXPECT_EQ(texts(), (std::pair<std::string, std::string>("4:02:000", "5:03:000"))) << "not meant for the bars";
  CShellHooks::Get().sendNow(Mbt(2), true);
  EXPECT_EQ(texts(), (std::pair<std::string, std::string>("2:01:000", "2:01:000")));
}

// The Position bar's Go to Time button edits Now in place in the field of
// the program's time format.
TEST_F(FieldBarsTest, GoToTimeOnThePositionBarEditsTheFieldOfTheTimeFormat) {
  CToolBarNow* bar = F()->m_pPositionBar;
  const int button = bar->CommandToIndex(ID_GO_TIME);
  ASSERT_GE(button, 0);
  for (BOOL smpte : {FALSE, TRUE}) {
    SCOPED_TRACE(smpte ? "SMPTE" : "measures");
    g_bTimesAsSmpte = smpte;
    F()->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    Update(bar);
    AfxPumpMessages();
    ASSERT_FALSE(bar->GetButtonStyle(button) & TBBS_DISABLED);
    UINT edited = 0;
    m_steps.push_back([&](CCellPropEditCtrl* c) {
      CRect r, mbt;
      c->GetWindowRect(&r);
      bar->GetControl(IDC_NOW_MBT)->GetWindowRect(&mbt);
      edited = r.CenterPoint().x >= mbt.left && r.CenterPoint().x < mbt.right ? IDC_NOW_MBT : IDC_NOW_SMPTE;
      QWidget* w = c->AfxGetWidget();
      c->SetSel(0, -1);
      QTest::keyClicks(w, smpte ? "00:00:06:00" : "3:1:0");
      QTest::keyClick(w, Qt::Key_Return);
    });
    CRect r;
    bar->GetItemRect(button, &r);
    QTest::mouseClick(bar->AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.CenterPoint().x, r.CenterPoint().y));
    AfxPumpMessages();
    EXPECT_EQ(edited, smpte ? (UINT)IDC_NOW_SMPTE : (UINT)IDC_NOW_MBT);
    EXPECT_EQ(song->GetNow(), Mbt(smpte ? 4 : 3)) << "six seconds at 120 beats a minute are three measures";
  }
}

// Three values spun and then cancelled leave the tempo map and the history
// exactly as they were; accepted, exactly one tempo step; each spin tells
// the views with the Now the edit began at.
TEST_F(FieldBarsTest, TempoSpinsPreviewAndLeaveOneStepOrNone) {
  song->SetNow(Mbt(2));
  const std::vector<CTempoEntry> before(song->GetTempoMap()->GetEntry(0),
                                        song->GetTempoMap()->GetEntry(0) + song->GetTempoMap()->GetCount());
  CUndoHistory& h = doc->GetUndoHistory();
  const int size0 = h.GetSize(), pos0 = h.GetPos();
  const std::string bytes0 = doctest::SongBytes(song);
  HintView v;
  doc->AddView(&v);
  std::vector<DWORD> heard;
  auto spinThree = [&](Qt::Key end) {
    m_steps.push_back([&, end](CCellPropEditCtrl* c) {
      for (int i = 0; i < 3; ++i) {
        c->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
        heard.push_back(song->GetTempoMap()->GetEntry(0)->nTempo);
      }
      QTest::keyClick(c->AfxGetWidget(), end);
    });
  };
  spinThree(Qt::Key_Escape);
  Click(F()->m_pTempoBar, IDC_TEMPO_FIELD);
  EXPECT_EQ(heard, (std::vector<DWORD>{12001, 12002, 12003})) << "each spin plays at once";
  int spins = 0;
  for (const auto& hint : v.hints)
    if (hint.first == HINT_TEMPO && hint.second == Mbt(2)) ++spins;
  EXPECT_GE(spins, 3) << "hint 2 with the Now the edit began at";
  const std::vector<CTempoEntry> after(song->GetTempoMap()->GetEntry(0),
                                       song->GetTempoMap()->GetEntry(0) + song->GetTempoMap()->GetCount());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(0, memcmp(after.data(), before.data(), before.size() * sizeof(CTempoEntry)));
  EXPECT_EQ(h.GetSize(), size0);
  EXPECT_EQ(h.GetPos(), pos0);
  EXPECT_FALSE(h.CanRedo());
  EXPECT_TRUE(doctest::SongBytes(song) == bytes0) << "the song as saved is byte for byte the same";
  // Accepted: one step, which undoes to the old tempo.
  spinThree(Qt::Key_Return);
  Click(F()->m_pTempoBar, IDC_TEMPO_FIELD);
  EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 12003u);
  EXPECT_EQ(h.GetSize(), size0 + 1);
  EXPECT_FALSE(h.CanRedo());
  ASSERT_TRUE(h.Undo());
  EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 12000u);
  doc->RemoveView(&v);
}

// A history bound too small for the previews never leaves a previewed tempo
// behind, and an accepted value is still exactly one step.
TEST_F(FieldBarsTest, ASmallHistoryBoundLeavesNoPreviewBehind) {
  CUndoHistory& h = doc->GetUndoHistory();
  h.m_nMaxSteps = 2;
  for (Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(end == Qt::Key_Escape ? "cancelled" : "accepted");
    const int size0 = h.GetSize();
    m_steps.push_back([end](CCellPropEditCtrl* c) {
      for (int i = 0; i < 3; ++i) c->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
      QTest::keyClick(c->AfxGetWidget(), end);
    });
    Click(F()->m_pTempoBar, IDC_TEMPO_FIELD);
    if (end == Qt::Key_Escape) {
      EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 12000u);
      EXPECT_EQ(h.GetSize(), size0);
    } else {
      EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 12003u);
      EXPECT_EQ(h.GetSize(), std::min(size0 + 1, 2));
      ASSERT_TRUE(h.Undo());
      EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 12000u) << "the one step goes back to the tempo before the edit";
    }
    EXPECT_FALSE(h.CanRedo() && end == Qt::Key_Escape);
  }
}

// The previews take nothing from the history: with a full small bound and a
// step to redo, a cancelled edit leaves every step where it was (Redo still
// works) and the song's modified mark as it was; an accepted one is one new
// step in place of the redo step.
TEST_F(FieldBarsTest, APreviewKeepsTheHistorysStepsAndItsRedo) {
  CUndoHistory& h = doc->GetUndoHistory();
  h.m_nMaxSteps = 3;
  for (DWORD tempo : {10000u, 11000u, 13000u}) {
    CTempoEntry e = *song->GetTempoMap()->GetEntry(0);
    e.nTempo = tempo;
    ASSERT_TRUE(CModifyTempo::DoUndoable(song, 0, e, nullptr));
  }
  ASSERT_EQ(h.GetSize(), 3);
  ASSERT_TRUE(h.Undo());   // 11000 in force, 13000 to redo
  auto stepsOf = [&h] {
    std::vector<CUndoAction*> v;
    for (int i = 0; i < h.GetSize(); ++i) v.push_back(h.GetAt(i));
    return v;
  };
  const std::vector<CUndoAction*> steps = stepsOf();
  auto spinThree = [this](Qt::Key end) {
    m_steps.push_back([end](CCellPropEditCtrl* c) {
      for (int i = 0; i < 3; ++i) c->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
      QTest::keyClick(c->AfxGetWidget(), end);
    });
  };
  for (BOOL modified : {FALSE, TRUE}) {
    SCOPED_TRACE(modified ? "modified before" : "unmodified before");
    doc->SetModifiedFlag(modified);
    spinThree(Qt::Key_Escape);
    Click(F()->m_pTempoBar, IDC_TEMPO_FIELD);
    EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 11000u);
    EXPECT_EQ(stepsOf(), steps);
    EXPECT_EQ(h.GetPos(), 2);
    EXPECT_EQ(h.m_nMaxSteps, 3);
    EXPECT_EQ(doc->IsModified() != FALSE, modified != FALSE);
  }
  ASSERT_TRUE(h.Redo());
  EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 13000u);
  ASSERT_TRUE(h.Undo());
  spinThree(Qt::Key_Return);
  Click(F()->m_pTempoBar, IDC_TEMPO_FIELD);
  EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 11003u);
  EXPECT_EQ(h.GetSize(), 3);
  EXPECT_EQ(h.GetAt(0), steps[0]);
  EXPECT_EQ(h.GetAt(1), steps[1]);
  EXPECT_FALSE(h.CanRedo()) << "the new step took the redo step's place";
  ASSERT_TRUE(h.Undo());
  EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 11000u);
}

// Now typed in the Position bar while playing restarts playback there: the
// capture device hears the notes from there on.
TEST_F(FieldBarsTest, NowTypedWhilePlayingRestartsPlaybackThere) {
  CStream* c = Clip(song->GetTrack(1));
  // A note on every beat of eight measures, keys 40 upward.
  for (LONG t = 0; t < 8 * 480; t += 120) playtest::Add(c, playtest::Note(t, 0, 40 + (int)(t / 120), 90, 60));
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  Run(300);
  FmCaptureTake();
  Type("5:1:0");
  Click(F()->m_pPositionBar, IDC_NOW_MBT);
  EXPECT_TRUE(app->m_bPlaying) << "playback goes on";
  Run(1100);
  std::vector<int> keys;
  for (const transporttest::Msg& m : Captured())
    if (IsOn(m.msg)) keys.push_back((int)((m.msg >> 8) & 0x7F));
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], 40 + 16) << "the first note heard is the one at 5:1:000";
  for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(keys[i], keys[i - 1] + 1);
}

// With the high-contrast setting on the fields keep the class library's
// colours (no brush of the bar's own); the Select fields keep the black brush;
// the count-in and the tempo stay cyan on black.
TEST_F(FieldBarsTest, HighContrastLeavesTheFieldsPlain) {
  struct Case {
    CFieldToolBar* bar;
    UINT id;
    bool blackInHighContrast;
  };
  const Case cases[] = {{F()->m_pPositionBar, IDC_NOW_MBT, false},
                        {F()->m_pLoopBar, IDC_BAR_FROM, false},
                        {F()->m_pRecordBar, IDC_BAR_THRU, false},
                        {F()->m_pSelectBar, IDC_BAR_FROM, true},
                        {F()->m_pMetronomeBar, IDC_COUNT_IN, true},
                        {F()->m_pTempoBar, IDC_TEMPO_FIELD, true}};
  CClientDC dc(F());
  for (const Case& c : cases)
    EXPECT_NE(c.bar->SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.m_hDC, (LPARAM)c.bar->GetControl(c.id)->m_hWnd), 0);
  HIGHCONTRAST on{sizeof(HIGHCONTRAST), HCF_HIGHCONTRASTON, nullptr};
  ASSERT_TRUE(SystemParametersInfo(SPI_SETHIGHCONTRAST, sizeof on, &on, 0));
  EXPECT_TRUE(F()->m_bHighContrast) << "the frame heard the settings change";
  for (const Case& c : cases) {
    const LRESULT brush =
        c.bar->SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.m_hDC, (LPARAM)c.bar->GetControl(c.id)->m_hWnd);
    EXPECT_EQ(brush != 0, c.blackInHighContrast) << c.id;
  }
  for (CFieldToolBar* bar : {(CFieldToolBar*)F()->m_pMetronomeBar, (CFieldToolBar*)F()->m_pTempoBar}) {
    dc.SetTextColor(RGB(1, 2, 3));
    const UINT id = bar == F()->m_pTempoBar ? IDC_TEMPO_FIELD : IDC_COUNT_IN;
    bar->SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.m_hDC, (LPARAM)bar->GetControl(id)->m_hWnd);
    EXPECT_EQ(dc.GetTextColor(), (COLORREF)0xFFFF00) << id;
  }
  HIGHCONTRAST off{sizeof(HIGHCONTRAST), 0, nullptr};
  ASSERT_TRUE(SystemParametersInfo(SPI_SETHIGHCONTRAST, sizeof off, &off, 0));
  EXPECT_FALSE(F()->m_bHighContrast);
}

namespace {
// One click of the left button on a check box's square (clicks in a row on
// different boxes, never taken for a double-click).
void ClickOnce(QWidget* w) {
  const QPointF at(6.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}
}  // namespace

// In the Toolbars dialog every box shows or hides its bar at once while the
// dialog stays open; "&Flat Style" switches all twelve.
TEST_F(FieldBarsTest, ToolbarsDialogShowsAndHidesBarsWhileItStaysOpen) {
  struct Case {
    UINT box;
    int row;   // in the frame's table
  };
  const Case cases[] = {{IDC_TB_STANDARD, 0}, {IDC_TB_POSITION, 1}, {IDC_TB_TRANSPORT, 2}, {IDC_TB_MARKERS, 3},
                        {IDC_TB_SELECT, 4},   {IDC_TB_LOOP, 5},     {IDC_TB_VIEWS, 6},     {IDC_TB_TEMPO, 7},
                        {IDC_TB_METRONOME, 8}, {IDC_TB_RECORD, 9},  {IDC_TB_SOLO, 10},     {IDC_TB_SYNC, 11},
                        {IDC_TB_LARGE_TRANSPORT, -1}};
  std::vector<std::string> faults;
  bool flatBefore = F()->m_bFlatToolbars != FALSE, flatAfter = flatBefore, largeEnabled = true;
  CDialog::SetModalHook([&](CDialog* d) {
    for (const Case& c : cases) {
      CControlBar* bar = c.row < 0 ? (CControlBar*)F()->m_pTransportBar : F()->GetBar(c.row);
      const bool was = bar->IsVisible() != FALSE;
      if ((d->IsDlgButtonChecked(c.box) == BST_CHECKED) != was) faults.push_back("box " + std::to_string(c.box));
      ClickOnce(d->GetDlgItem(c.box)->AfxGetWidget());
      AfxPumpMessages();
      if ((bar->IsVisible() != FALSE) == was)
        faults.push_back("bar " + std::to_string(c.row));
      if (!d->IsWindowVisible()) faults.push_back("closed");
    }
    largeEnabled = d->GetDlgItem(IDC_TB_LARGE_TRANSPORT)->IsWindowEnabled() != FALSE;
    ClickOnce(d->GetDlgItem(IDC_TB_FLAT)->AfxGetWidget());
    AfxPumpMessages();
    flatAfter = F()->m_bFlatToolbars != FALSE;
    for (int i = 0; i < CMainFrame::kBarCount; ++i)
      if ((F()->GetBar(i)->GetFlat() != FALSE) != flatAfter) faults.push_back("flat " + std::to_string(i));
    dlgtest::Press(d, IDCANCEL);
  });
  Command(ID_VIEW_TOOLBARS);
  CDialog::SetModalHook(nullptr);
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_NE(flatBefore, flatAfter);
  EXPECT_TRUE(largeEnabled) << "the large transport bar has its box";
}

// The large transport bar: created hidden and floating at (100, 100); its
// show command and the Toolbars dialog's box work.
TEST_F(FieldBarsTest, LargeTransportBarFloatsHiddenAndItsCommandShowsIt) {
  CTransportBar* bar = F()->m_pTransportBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetDlgCtrlID(), 0xE814);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->m_dwDockStyle, 0u) << "it cannot dock";
  CString title;
  bar->GetWindowText(title);
  EXPECT_STREQ(title, "Transport");
  Command(ID_VIEW_TB_LARGETRANSPORT);
  EXPECT_TRUE(bar->IsVisible());
  Command(ID_VIEW_TB_LARGETRANSPORT);
  EXPECT_FALSE(bar->IsVisible());
  // The six buttons replaced by bitmap buttons of the same ids.
  for (UINT id : {ID_TRANSPORT_STOP, ID_TRANSPORT_PLAY, ID_TRANSPORT_RECORD, ID_TRANSPORT_PANIC,
                  ID_TRANSPORT_REWIND, ID_GO_END})
    EXPECT_NE(dynamic_cast<CChkBit*>(bar->GetDlgItem((int)id)), nullptr) << id;
}

// Without a song the slider is an empty range at 0 and the fields are
// disabled; with one, a song whose last event lies in measure 1 gets 1..3.
TEST_F(FieldBarsTest, LargeTransportBarFollowsTheSong) {
  CTransportBar* bar = F()->m_pTransportBar;
  bar->OnUpdateCmdUI(F(), TRUE);
  EXPECT_TRUE(bar->m_editMbt.IsWindowEnabled());
  EXPECT_EQ(bar->m_slider.GetRangeMin(), 1);
  EXPECT_EQ(bar->m_slider.GetRangeMax(), 3);
  song->SetNow(Mbt(2, 2));
  bar->OnUpdateCmdUI(F(), TRUE);
  CString text;
  bar->m_editMbt.GetWindowText(text);
  EXPECT_STREQ(text, "2:02:000");
  EXPECT_EQ(bar->m_slider.GetPos(), 2);
  bar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)bar->m_slider.m_hWnd);
  EXPECT_EQ(song->GetNow(), Mbt(3));
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
  AfxPumpMessages();
  doc = nullptr;
  bar->OnUpdateCmdUI(F(), TRUE);
  EXPECT_FALSE(bar->m_editMbt.IsWindowEnabled());
  EXPECT_FALSE(bar->m_editSmpte.IsWindowEnabled());
  EXPECT_EQ(bar->m_slider.GetRangeMin(), 0);
  EXPECT_EQ(bar->m_slider.GetRangeMax(), 0);
  EXPECT_EQ(bar->m_slider.GetPos(), 0);
}

// The meter/key picture is drawn again only when the entry in force at Now
// changes; the button posts Meter/Key Change only when not playing.
TEST_F(FieldBarsTest, LargeTransportBarRedrawsTheMeterKeyOnlyWhenItChanges) {
  CMeterKeyMap* meters = song->GetMeterKeyMap();
  CMeterEntry three = *meters->GetEntry(0);
  three.nMeasure = 3;
  three.nBeats = 3;
  ASSERT_TRUE(meters->SetCount(2));
  *meters->GetEntry(1) = three;
  meters->SetOwner(song);
  CTransportBar* bar = F()->m_pTransportBar;
  Command(ID_VIEW_TB_LARGETRANSPORT);
  CWnd* mk = bar->GetDlgItem(IDC_TBAR_METERKEY);
  ASSERT_NE(mk, nullptr);
  song->SetNow(Mbt(1));
  bar->OnUpdateCmdUI(F(), TRUE);
  const int settled = bar->m_nMeterKeyRedraws;
  for (int i = 0; i < 5; ++i) {
    song->SetNow(Mbt(1, 2) + i);
    bar->OnUpdateCmdUI(F(), TRUE);
  }
  EXPECT_EQ(bar->m_nMeterKeyRedraws, settled) << "the same entry: no redraw";
  song->SetNow(Mbt(4));
  bar->OnUpdateCmdUI(F(), TRUE);
  EXPECT_EQ(bar->m_nMeterKeyRedraws, settled + 1) << "3/4 from measure 3 on";
  bar->OnUpdateCmdUI(F(), TRUE);
  EXPECT_EQ(bar->m_nMeterKeyRedraws, settled + 1);
  // The button is drawn by the bar.
  const int draws = bar->m_nMeterKeyDraws;
  mk->AfxGetWidget()->grab();
  EXPECT_GT(bar->m_nMeterKeyDraws, draws);
  // Meter/Key Change comes only while stopped.
  int opened = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++opened;
    d->EndDialog(IDCANCEL);
  });
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TBAR_METERKEY, BN_CLICKED), (LPARAM)mk->m_hWnd);
  AfxPumpMessages();
  EXPECT_EQ(opened, 1);
  app->m_bPlaying = TRUE;
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TBAR_METERKEY, BN_CLICKED), (LPARAM)mk->m_hWnd);
  AfxPumpMessages();
  app->m_bPlaying = FALSE;
  AfxPumpMessages();
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(opened, 1);
}

// The large transport bar as the user sees it: the six bitmap buttons, Now
// cyan on black in both formats, the slider and the meter and key in force
// at Now (3/4 in D major here).
TEST_F(FieldBarsTest, LargeTransportBarLooksAsItShould) {
  CMeterKeyMap* meters = song->GetMeterKeyMap();
  CMeterEntry e = *meters->GetEntry(0);
  e.nBeats = 3;
  e.nKey = 2;
  *meters->GetEntry(0) = e;
  meters->SetOwner(song);
  song->SetNow(Mbt(2, 2));
  CTransportBar* bar = F()->m_pTransportBar;
  Command(ID_VIEW_TB_LARGETRANSPORT);
  bar->OnUpdateCmdUI(F(), TRUE);
  AfxPumpMessages();
  QImage img = bar->AfxGetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const bool doubled = img.devicePixelRatio() > 1.5;
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) +
                                             (doubled ? "/transportbar@2x.png" : "/transportbar.png"),
                                    24, doubled ? 400 : 100),
            "");
}

// Record blinks while recording: its button is checked and blinks.
TEST_F(FieldBarsTest, LargeTransportBarRecordBlinksWhileChecked) {
  CTransportBar* bar = F()->m_pTransportBar;
  auto* record = dynamic_cast<CChkBit*>(bar->GetDlgItem(ID_TRANSPORT_RECORD));
  auto* play = dynamic_cast<CChkBit*>(bar->GetDlgItem(ID_TRANSPORT_PLAY));
  ASSERT_NE(record, nullptr);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(record->m_bBlink);
  EXPECT_FALSE(play->m_bBlink);
  Arm(song->GetTrack(1));
  Command(ID_TRANSPORT_RECORD);
  ASSERT_TRUE(app->m_bRecording);
  bar->OnUpdateCmdUI(F(), TRUE);
  EXPECT_EQ(record->GetCheck(), 1);
  // It blinks: its phase moves on while recording (a tick every 250 ms).
  std::vector<int> phases{record->m_nBlinkPhase};
  const DWORD t0 = GetTickCount();
  while (phases.size() < 3 && GetTickCount() - t0 < 10000) {
    AfxWaitAndPumpMessages();
    if (record->m_nBlinkPhase != phases.back()) phases.push_back(record->m_nBlinkPhase);
  }
  EXPECT_EQ(phases.size(), 3u);
  EXPECT_EQ(play->m_nBlinkPhase, 0) << "Play never blinks";
  Command(ID_TRANSPORT_STOP);
  bar->OnUpdateCmdUI(F(), TRUE);
  EXPECT_EQ(record->GetCheck(), 0);
}

// Go to Time on the large bar edits Now in the field of the program's time
// format, and Now follows what was typed there.
TEST_F(FieldBarsTest, GoToTimeOnTheLargeBarEditsTheFieldOfTheTimeFormat) {
  CTransportBar* bar = F()->m_pTransportBar;
  Command(ID_VIEW_TB_LARGETRANSPORT);
  bar->OnUpdateCmdUI(F(), TRUE);
  UINT edited = 0;
  m_steps.push_back([&](CCellPropEditCtrl* c) {
    CRect r, mbt, smpte;
    c->GetWindowRect(&r);
    bar->m_editMbt.GetWindowRect(&mbt);
    bar->m_editSmpte.GetWindowRect(&smpte);
    edited = r.CenterPoint().x >= mbt.left && r.CenterPoint().x < mbt.right ? IDC_TBAR_NOW_MBT : IDC_TBAR_NOW_SMPTE;
    QWidget* w = c->AfxGetWidget();
    c->SetSel(0, -1);
    QTest::keyClicks(w, "3:1:0");
    QTest::keyClick(w, Qt::Key_Return);
  });
  bar->SendMessage(WM_COMMAND, ID_GO_TIME, 0);
  AfxPumpMessages();
  EXPECT_EQ(edited, (UINT)IDC_TBAR_NOW_MBT);
  EXPECT_EQ(song->GetNow(), Mbt(3));
  g_bTimesAsSmpte = TRUE;
  bar->OnUpdateCmdUI(F(), TRUE);
  edited = 0;
  m_steps.push_back([&](CCellPropEditCtrl* c) {
    CRect r, mbt;
    c->GetWindowRect(&r);
    bar->m_editMbt.GetWindowRect(&mbt);
    edited = r.CenterPoint().x >= mbt.left && r.CenterPoint().x < mbt.right ? IDC_TBAR_NOW_MBT : IDC_TBAR_NOW_SMPTE;
    QTest::keyClick(c->AfxGetWidget(), Qt::Key_Escape);
  });
  bar->SendMessage(WM_COMMAND, ID_GO_TIME, 0);
  AfxPumpMessages();
  EXPECT_EQ(edited, (UINT)IDC_TBAR_NOW_SMPTE);
  EXPECT_EQ(song->GetNow(), Mbt(3)) << "Escape leaves Now";
  EXPECT_EQ(m_editors, 2);
}

// In high contrast the Position, Loop and Record fields are drawn in the
// class library's colours and the Select fields keep their black ground.
TEST_F(FieldBarsTest, HighContrastBarsAreDrawnPlain) {
  song->SetNow(Mbt(2, 3));
  HIGHCONTRAST on{sizeof(HIGHCONTRAST), HCF_HIGHCONTRASTON, nullptr};
  ASSERT_TRUE(SystemParametersInfo(SPI_SETHIGHCONTRAST, sizeof on, &on, 0));
  CFieldToolBar* bars[] = {F()->m_pPositionBar, F()->m_pLoopBar, F()->m_pRecordBar, F()->m_pSelectBar};
  std::vector<QImage> pictures;
  int width = 0, height = 0;
  qreal ratio = 1;
  for (CFieldToolBar* bar : bars) {
    Update(bar);
    AfxPumpMessages();
    QImage img = bar->AfxGetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ratio = img.devicePixelRatio();
    img.setDevicePixelRatio(1);   // pixels side by side, as grabbed
    width = std::max(width, img.width());
    height += img.height();
    pictures.push_back(img);
  }
  HIGHCONTRAST off{sizeof(HIGHCONTRAST), 0, nullptr};
  ASSERT_TRUE(SystemParametersInfo(SPI_SETHIGHCONTRAST, sizeof off, &off, 0));
  QImage all(width, height, QImage::Format_RGB32);
  all.fill(Qt::white);
  {
    QPainter p(&all);
    int y = 0;
    for (const QImage& img : pictures) {
      p.drawImage(QPoint(0, y), img);
      y += img.height();
    }
  }
  all.setDevicePixelRatio(ratio);
  const bool doubled = all.devicePixelRatio() > 1.5;
  EXPECT_EQ(AfxCompareWithReference(all, std::string(FM_TEST_DATA_DIR) +
                                             (doubled ? "/fieldbars-highcontrast@2x.png" : "/fieldbars-highcontrast.png"),
                                    24, doubled ? 400 : 100),
            "");
}

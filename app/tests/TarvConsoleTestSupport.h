// A song document with a track console opened through its factory,
// offscreen, in a fresh settings folder; a log of the hints the console's
// strips send; and the tracks the cases make.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "AudLibrary.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CMidiTrackStrip.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

namespace consoletest {

// A controller event of a track: time, controller, channel, value.
using Ctl = std::tuple<LONG, int, int, int>;

// The track's controller events (of one controller, or all with -1) over
// its clips, in time order.
inline std::vector<Ctl> Controllers(CTrack* t, int controller = -1) {
  // The type test comes first because only a controller event is asked for its controller number.
  // Passing -1 turns the second filter off.
  std::vector<Ctl> out;
  for (int c = 0; c < t->GetClipCount(); ++c) {
    CStream* s = t->GetClip(c);
    for (int i = 0; i < s->GetEventCount(); ++i) {
      LONG time = 0;
      const CEvent* e = s->GetEventRef(i, &time);
      if (e->GetType() != CEvent::Control) continue;
      if (controller != -1 && e->GetCtrlNum() != controller) continue;
      out.emplace_back(time, e->GetCtrlNum(), e->GetChannel(), e->GetCtrlValue());
    }
  }
  // The clips are read one after the other, so their events can interleave in time and need
  // sorting. The sort is stable: events at the same time stay in clip order, and within a clip in
  // stored order.
  std::stable_sort(out.begin(), out.end(), [](const Ctl& a, const Ctl& b) { return std::get<0>(a) < std::get<0>(b); });
  return out;
}

// A view of the song that only records the hints it hears.
class CHintLog : public CView {
public:
  // The hint object is kept as a bare number and never followed, since some hints carry a track
  // number or packed words in that pointer.
  void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override { hints.emplace_back((int)lHint, (LPARAM)pHint); }
  std::vector<int> Codes() const {
    std::vector<int> out;
    for (auto& h : hints) out.push_back(h.first);
    return out;
  }
  std::vector<std::pair<int, LPARAM>> hints;
};

// SetUp and TearDown mirror each other around one document. A test makes its tracks first and then
// calls Open, so that the console builds its strips from them; tracks made later need a hint.
class TarvConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    // A shell that already exists is used as it is and stays after the test, because m_app holds
    // only one made here.
    if (!CAppShell::Get()) m_app = std::make_unique<CAppShell>("TarvConsoleTest");
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    // The registry is a member because the factory class is handed its address; TearDown passes
    // null before the fixture goes.
    m_registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    static int s_nTest = 0;
    m_strOldViewDataKey = g_strViewDataKey;
    // The counter gives each test its own key, so view data stored under one test's key is not
    // found under the next one's.
    g_strViewDataKey.Format("Software\\Fretmora Tests\\Track Console %d", ++s_nTest);
  }
  void TearDown() override {
    g_strViewDataKey = m_strOldViewDataKey;
    if (CAppShell* app = CAppShell::Get()) {
      app->m_bPlaying = FALSE;
      app->m_bRecording = FALSE;
    }
    // The log leaves the document before it is deleted, so no later hint can reach a dead view.
    if (m_log) {
      if (CDocument* d = m_log->GetDocument()) d->RemoveView(m_log);
      delete m_log;
      m_log = nullptr;
    }
    AfxPumpMessages();
    // Destroying a frame changes the list of live views, so the search starts afresh after each
    // one. A console without a frame window ends the loop, which could otherwise find the same
    // view for ever.
    for (;;) {
      CTarvConsoleView* v = nullptr;
      for (CBaseAppView* a : CBaseAppView::LiveViews())
        if ((v = dynamic_cast<CTarvConsoleView*>(a))) break;
      if (!v) break;
      CWnd* f = v->GetParentFrame();
      if (f && f->m_hWnd) f->DestroyWindow();
      else break;
    }
    {
      // Questions asked while closing are answered No. The loop walks a copy of the document list,
      // since closing may take documents out of the original.
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
    DestroyDocTemplate();
    if (m_bEngine) AudClose();
    m_app.reset();
  }

  // An existing track is reused, but its port and channel are set again: Track(2) on a track with
  // port -1 puts it back to port 0.
  CTrack* Track(int n, int port = 0, int channel = 0) {
    CTrack* t = m_seq->GetTrack(n);
    if (!t) t = CTrack::Create(m_seq, n);
    t->m_nPort = port;
    t->m_nChannel = channel;
    return t;
  }
  // The track must exist already. Its first clip is used, or one is created at time 0.
  CStream* Clip(int n) {
    CTrack* t = m_seq->GetTrack(n);
    return t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
  }
  // A controller event on the track's first clip.
  void Controller(int nTrack, LONG time, int controller, int value, int channel = 0) {
    CEvent e;
    // The channel is combined with the event type in one status value, so it has to stay within 0
    // to 15.
    e.Init(CEvent::Control | channel, (DWORD)time);
    e.SetCtrlNum(controller);
    e.SetCtrlValue(value);
    undotest::AddEvent(Clip(nTrack), e);
  }
  void OpenEngine() {
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    // Set only after a successful open, so TearDown closes just an engine this test opened.
    m_bEngine = true;
  }
  CTarvConsoleView* Open(int cx = 900, int cy = 600) {
    if (!OpenViewOfKind(m_doc, ID_VIEW_CONSOLE)) return nullptr;
    auto* v = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(m_doc));
    if (!v) return nullptr;
    CWnd* f = v->GetParentFrame();
    f->MoveWindow(0, 0, cx, cy);
    f->ShowWindow(SW_SHOW);
    // The pending messages run before the view is returned, so tests can read strip rectangles
    // straight away.
    AfxPumpMessages();
    return v;
  }
  CHintLog& Log() {
    if (!m_log) {
      // The log joins the document at the first call, so hints sent before that are not in it.
      m_log = new CHintLog;
      m_doc->AddView(m_log);
    }
    return *m_log;
  }
  CMidiTrackStrip* MidiStrip(CTarvConsoleView* v, int nTrack) {
    CTarvConsoleView::SStripInfo* info = v->FindTrackStrip(nTrack);
    return info ? dynamic_cast<CMidiTrackStrip*>(info->strip) : nullptr;
  }
  // The kinds and strip numbers in display order.
  static std::vector<std::pair<int, int>> Order(CTarvConsoleView* v) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < v->GetStripCount(); ++i) {
      CBaseConsoleStrip* s = v->GetStripAt(i);
      out.emplace_back(s->GetKind(), CTarvConsoleView::GetStripNumber(s));
    }
    return out;
  }
  static void SetPlaying(BOOL b) {
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = b;
  }

  std::unique_ptr<CAppShell> m_app;
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CBaseAppViewFactory::Registry m_registry;
  CString m_strOldViewDataKey;
  CHintLog* m_log = nullptr;
  bool m_bEngine = false;
};

}  // namespace consoletest

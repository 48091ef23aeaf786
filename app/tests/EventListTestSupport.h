// A song document with event lists opened through their factory, offscreen:
// tracks and events made to order, beeps and MIDI sent counted.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CEventView.h"
#include "CEventViewFactory.h"
#include "CEventViewFrame.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "TarvelinRes.h"
#include "UndoTestSupport.h"
#include "win32/Win32Beep.h"

namespace evltest {

// Builds a song document, opens event lists over chosen tracks, and records beeps and the events
// sent to tracks. SetUp puts the fixture's beep sink, view registry, settings key and send hook
// into global state and TearDown takes them out, so a derived fixture that overrides either must
// call the base version. Open makes its tracks through Track, and Clip does the same before it
// looks for a clip.
struct CBeepCount : IBeepSink {
  int n = 0;
  void Tone(DWORD freq, DWORD) override {
    // A tone of frequency 0 is not counted.
    if (freq) n++;
  }
};

class EventListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (g_nLineHeight == 0) {
      CBaseApp fonts;
      fonts.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
    }
    EventListColumns::Compute(FALSE);
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    m_registry = {{ID_VIEW_EVENTLIST, CEventViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    m_pOldBeep = SetBeepSink(&m_beeps);
    // Each test's lists keep their settings to themselves: a new list takes
    // the last one's tracks from there.
    static int s_nTest = 0;
    m_strOldViewDataKey = g_strViewDataKey;
    // The counter runs across the tests of one process: the first key ends in 1, the next in 2.
    g_strViewDataKey.Format("Software\\Fretmora Tests\\Event List %d", ++s_nTest);
    AfxClearMessageBoxLog();
    // The hook captures this, so it must be cleared before the fixture dies; events are stored as
    // copies.
    EventListHooks::Get().sendTrackEvent = [this](CTrack* t, const CEvent& e, int k, int v) {
      m_sent.push_back(e);
    };
  }
  void TearDown() override {
    EventListHooks::Get().sendTrackEvent = nullptr;
    EventListHooks::Get().pickTracks = nullptr;
    EventListHooks::Get().readWaveFileInfo = nullptr;
    SetBeepSink(m_pOldBeep);
    g_strViewDataKey = m_strOldViewDataKey;
    AfxSetKeyToggle(VK_SCROLL, false);
    AfxPumpMessages();
    // The lists go before their songs.
    for (;;) {
      CEventView* v = nullptr;
      // The search starts afresh after each destroyed frame, so no iterator is held while the set
      // of live views changes.
      for (CBaseAppView* a : CBaseAppView::LiveViews())
        if ((v = dynamic_cast<CEventView*>(a))) break;
      if (!v) break;
      CWnd* f = v->GetParentFrame();
      if (f && f->m_hWnd) f->DestroyWindow();
      else break;
    }
    {
      CMessageBoxAnswer no(IDNO);
      // Iterates over a copy, because closing a document takes it out of the template's own list.
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    AfxPumpMessages();
    // The factories hold a pointer to m_registry, which dies with this fixture.
    CBaseAppViewFactory::InitAll(nullptr);
    DestroyDocTemplate();
  }
  CTrack* Track(int n) {
    CTrack* t = m_seq->GetTrack(n);
    return t ? t : CTrack::Create(m_seq, n);
  }
  CStream* Clip(int n) {
    CTrack* t = Track(n);
    return t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
  }
  // A list over the tracks, in a frame of the given size, Now at 0.
  CEventView* Open(std::vector<int> tracks, int cx = 900, int cy = 400) {
    for (int n : tracks) Track(n);
    if (!OpenViewOfKind(m_doc, ID_VIEW_EVENTLIST)) return nullptr;
    CEventView* v = dynamic_cast<CEventView*>(CEventViewFactory::GetInstance()->FindView(m_doc));
    if (!v) return nullptr;
    CSet<int> numbers;
    for (int n : tracks) numbers.Add(n);
    v->SetTrackNumbers(numbers);
    // Reset returns the row for Now, which becomes the cursor row.
    v->m_nCurRow = v->m_rows.Reset(m_seq->GetNow());
    v->ComputeTopRow(FALSE);
    Frame(v)->MoveWindow(0, 0, cx, cy);
    Frame(v)->ShowWindow(SW_SHOW);
    v->Invalidate();
    AfxPumpMessages();
    return v;
  }
  static CEventViewFrame* Frame(CEventView* v) { return dynamic_cast<CEventViewFrame*>(v->GetParentFrame()); }
  static std::string Cell(CEventView* v, int row, int col) {
    CStream* s = nullptr;
    int i = 0;
    // Tells a row without an event from a cell whose text is empty.
    if (!v->m_rows.GetAt(row, &s, &i)) return "<none>";
    CEvent e;
    s->GetEvent(e, i);
    CString text;
    v->FormatCell(s->GetTrack(), e, col, text, nullptr, nullptr);
    return text.GetString();
  }

  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CBaseAppViewFactory::Registry m_registry;
  CBeepCount m_beeps;
  IBeepSink* m_pOldBeep = nullptr;
  std::vector<CEvent> m_sent;
  CString m_strOldViewDataKey;
};

}  // namespace evltest

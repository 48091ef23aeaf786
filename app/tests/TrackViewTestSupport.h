// A song document in its track view for the tests of the grid, the header,
// the clips pane and the frame: fresh settings, the screen fonts at a known
// line height, the song template switched to the track view.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CClipsView.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrackPropsHeaderView.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "DocCommandClasses.h"
#include "TestEnv.h"

namespace trackviewtest {

inline CEvent Note(LONG t, int key, int dur = 100) {
  CEvent e;
  e.Init(CEvent::Note, (DWORD)t);
  e.SetKey(key);
  e.SetVelocity(100);
  e.SetNoteDuration(dur);
  return e;
}

// A clip of notes from..to (ticks) every quarter note on the track.
inline CStream* AddClip(CTrack* t, LONG from, LONG to, LPCSTR name = "Clip", int dur = 60) {
  CStream* c = CStream::Create(t, 0, TRUE);
  for (LONG at = from; at <= to; at += 120) c->AddEvent(Note(at, 60, dur));
  c->SetName(name);
  t->SortClips();
  return c;
}

class TrackViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    m_app.CreateScreenFonts(8, 0, 600);
    SetSongFrameAndView(RUNTIME_CLASS(CTrackViewFrame), RUNTIME_CLASS(CTrackView));
    Open();
  }
  void TearDown() override {
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
  }
  void Open() {
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_frame = nullptr;
    for (CView* v : m_doc->GetViews())
      if (auto* f = dynamic_cast<CTrackViewFrame*>(v->GetParentFrame())) m_frame = f;
    ASSERT_NE(nullptr, m_frame);
    m_frame->ShowWindow(SW_SHOW);
    m_frame->MoveWindow(0, 0, 900, 600);
    AfxPumpMessages();
  }
  CSeq* Seq() { return m_doc->GetSeq(); }
  CTrackView* Grid() { return m_frame->GetTrackView(); }
  CClipsView* Clips() { return m_frame->GetClipsView(); }
  CTimeRulerView* Ruler() { return m_frame->GetRuler(); }
  CTrackPropsHeaderView* Header() { return m_frame->GetHeaderView(); }
  // What a pane shows once every pending paint is done.
  static QImage Shown(CWnd* w) {
    AfxPumpMessages();
    w->UpdateWindow();
    return w->AfxGrab().convertToFormat(QImage::Format_RGB32);
  }
  static QColor Rgb(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

  CTarvelinApp m_app;
  CTarvelinDoc* m_doc = nullptr;
  CTrackViewFrame* m_frame = nullptr;
};

}  // namespace trackviewtest

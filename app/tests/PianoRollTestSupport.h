// A song document with a piano roll opened through its factory, offscreen:
// the screen font's line height forced to 16 pixels (key rows of 16 at
// vertical zoom 2), the ruler at 24 pixels per quarter note, timebase 120,
// the frame's scroll-bar controls made by the console kit.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CPianoRollLabelView.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFactory.h"
#include "CPianoRollViewFrame.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "FrameControls.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

namespace prolltest {

// A note at velocity 100, a quarter note long unless said.
inline CEvent Note(LONG t, int key, int dur = 120) { return undotest::Note(t, key, 100, (WORD)dur); }

constexpr int C4 = 60, D4 = 62, E4 = 64, F4 = 65;

class PianoRollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    if (g_nLineHeight == 0) {
      CBaseApp fonts;
      fonts.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
    }
    m_nOldLineHeight = g_nLineHeight;
    g_nLineHeight = 16;
    InstallFrameControls();
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    m_seq->SetTimebase(120);
    m_registry = {{ID_VIEW_PIANOROLL, CPianoRollViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    static int s_nTest = 0;
    m_strOldViewDataKey = g_strViewDataKey;
    g_strViewDataKey.Format("Software\\Fretmora Tests\\Piano Roll %d", ++s_nTest);
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    CPianoRollView::s_pickTrack = nullptr;
    g_strViewDataKey = m_strOldViewDataKey;
    AfxPumpMessages();
    for (;;) {
      CPianoRollViewFrame* f = nullptr;
      for (CBaseAppView* a : CBaseAppView::LiveViews())
        if ((f = dynamic_cast<CPianoRollViewFrame*>(a))) break;
      if (!f || !f->m_hWnd) break;
      f->DestroyWindow();
    }
    {
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
    DestroyDocTemplate();
    g_nLineHeight = m_nOldLineHeight;
  }
  CTrack* Track(int n) {
    CTrack* t = m_seq->GetTrack(n);
    return t ? t : CTrack::Create(m_seq, n);
  }
  CStream* Clip(int n) {
    CTrack* t = Track(n);
    return t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
  }
  // C4 D4 E4 F4 quarter notes at 0, 120, 240 and 360 on track 0.
  void FourQuarters() {
    CStream* c = Clip(0);
    const int keys[4] = {C4, D4, E4, F4};
    for (int i = 0; i < 4; ++i) c->AddEvent(Note(120 * i, keys[i]));
  }
  // A piano roll on the song; its grid 1000 x 600 at vertical zoom 2, top
  // pitch 72, the ruler at 24 pixels per quarter from tick 0.
  CPianoRollViewFrame* Open(int cx = 1240, int cy = 760) {
    Track(0);
    if (!OpenViewOfKind(m_doc, ID_VIEW_PIANOROLL)) return nullptr;
    CBaseAppView* v = CPianoRollViewFactory::GetInstance()->FindView(m_doc);
    m_frame = v ? dynamic_cast<CPianoRollViewFrame*>(v->GetFrame()) : nullptr;
    if (!m_frame) return nullptr;
    m_frame->MoveWindow(0, 0, cx, cy);
    m_frame->ShowWindow(SW_SHOW);
    AfxPumpMessages();
    // The two panes of the note row as high as each other, as the splitter keeps them.
    Grid()->MoveWindow(200, 60, 1000, 600);
    Keys()->MoveWindow(0, 60, 190, 600);
    AfxPumpMessages();
    Ruler()->m_nZoom = 24;
    Ruler()->m_nOrigin = 0;
    Grid()->m_nLeft = 0;
    m_frame->SetTopPitch(72);
    Grid()->Invalidate();
    AfxPumpMessages();
    return m_frame;
  }
  CPianoRollView* Grid() { return m_frame->GetGrid(); }
  CPianoRollLabelView* Keys() { return m_frame->GetKeyboard(); }
  CTimeRulerView* Ruler() { return m_frame->GetRuler(); }
  static QImage Shown(CWnd* w) {
    AfxPumpMessages();
    w->UpdateWindow();
    return w->AfxGrab().convertToFormat(QImage::Format_RGB32);
  }

  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CPianoRollViewFrame* m_frame = nullptr;
  CBaseAppViewFactory::Registry m_registry;
  CString m_strOldViewDataKey;
  int m_nOldLineHeight = 0;
};

}  // namespace prolltest

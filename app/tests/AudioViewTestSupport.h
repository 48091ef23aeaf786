// A song document with an audio view opened through its factory, offscreen;
// with the audio engine (the driver's virtual card) and clips made by sox
// for the tests that paint waveforms and drop files.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "AudLibrary.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudioView.h"
#include "CAudioViewFactory.h"
#include "CAudioViewFrame.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CCmdAudDrawVolume.h"
#include "CCmdSlideOrWipe.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CRegion.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

namespace audviewtest {

// The edit commands' split of one wave event, installed while it lives (the
// program installs it at start-up).
struct SplitHookScope {
  SplitHookScope() : saved(CDocCommandHooks::Get().splitAudioEventAt) {
    CDocCommandHooks::Get().splitAudioEventAt = SplitAudioEventAt;
  }
  ~SplitHookScope() { CDocCommandHooks::Get().splitAudioEventAt = saved; }
  std::function<int(CStream*, int, LONG)> saved;
};

// The Line tool's volume command, installed while it lives.
struct DrawVolumeHookScope {
  DrawVolumeHookScope() : saved(CDocCommandHooks::Get().makeDrawVolume) {
    CDocCommandHooks::Get().makeDrawVolume = [](LONG a, LONG b) -> CCommand* {
      return CCmdAudDrawVolume::ForLine(a, b);
    };
  }
  ~DrawVolumeHookScope() { CDocCommandHooks::Get().makeDrawVolume = saved; }
  std::function<CCommand*(LONG, LONG)> saved;
};

class AudioViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    m_registry = {{ID_VIEW_AUDIO, &GetAudioViewFactory()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    static int s_nTest = 0;
    m_strOldViewDataKey = g_strViewDataKey;
    g_strViewDataKey.Format("Software\\Fretmora Tests\\Audio View %d", ++s_nTest);
    AfxClearMessageBoxLog();
    CPictureCache::s_nEngineRequests = 0;
  }
  void TearDown() override {
    g_strViewDataKey = m_strOldViewDataKey;
    AfxSetKeyToggle(VK_SCROLL, false);
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = FALSE;
    AfxPumpMessages();
    for (;;) {
      CAudioView* v = nullptr;
      for (CBaseAppView* a : CBaseAppView::LiveViews())
        if ((v = dynamic_cast<CAudioView*>(a))) break;
      if (!v) break;
      CWnd* f = v->GetParentFrame();
      if (f && f->m_hWnd) f->DestroyWindow();
      else break;
    }
    if (m_seq && m_aud) m_seq->m_pAudDoc = m_songAud;
    {
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
    DestroyDocTemplate();
    delete m_aud;
    if (m_bEngine) AudClose();
  }

  // The audio engine on its virtual card, with an audio document of the
  // test's own in a fresh folder.
  void OpenEngine() {
    FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_bEngine = true;
    m_dir = fmtest::MakeTempDir("audview");
    m_aud = CAudDocument::Create();
    ASSERT_NE(m_aud, nullptr);
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    m_songAud = m_seq->m_pAudDoc;
    m_seq->m_pAudDoc = m_aud;
  }
  // A wave file made by sox: the format options, then the effects.
  std::string SoxSynth(const std::string& name, const std::string& format, const std::string& synth) {
    const std::string path = m_dir + "/" + name;
    const std::string cmd = "sox -n " + format + " '" + path + "' " + synth;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
  }
  CTrack* Track(int n) {
    CTrack* t = m_seq->GetTrack(n);
    return t ? t : CTrack::Create(m_seq, n);
  }
  CStream* Clip(int n) {
    CTrack* t = Track(n);
    return t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
  }
  // A clip of the file's audio on the track, starting at the sample.
  CAudEvent* AddWave(int nTrack, const std::string& path, LONG nStartSample, const char* name = "Wave") {
    CAudEvent* a = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(m_aud, path.c_str()));
    EXPECT_TRUE(a->GetImp()->PasteRegion(r, 0));
    a->SetDescription(name);
    return AddAud(nTrack, a, nStartSample);
  }
  CAudEvent* AddAud(int nTrack, CAudEvent* a, LONG nStartSample) {
    CEvent e;
    e.InitWave(a);
    e.SetSampleStartTime(m_seq, nStartSample, FALSE);
    CStream* c = Clip(nTrack);
    undotest::AddEvent(c, e);
    return c->GetEventRef(c->FindFirstAfter((LONG)e.GetTime()) - 1)->GetAudEvent();
  }
  // An audio view over the tracks (the current track first when none are
  // given) in a frame of the given size.
  CAudioView* Open(std::vector<int> tracks, int cx = 760, int cy = 500) {
    for (int n : tracks) Track(n);
    if (!tracks.empty()) m_doc->SetCurrentTrack(tracks[0]);
    CTrkEvtSelection* sel = m_doc->GetSelection();
    for (size_t i = 1; i < tracks.size(); i++) sel->SelectTrack(tracks[i], TRUE);
    if (!OpenViewOfKind(m_doc, ID_VIEW_AUDIO)) return nullptr;
    auto* v = dynamic_cast<CAudioView*>(GetAudioViewFactory().FindView(m_doc));
    if (!v) return nullptr;
    for (size_t i = 1; i < tracks.size(); i++) sel->SelectTrack(tracks[i], FALSE);
    CWnd* f = v->GetParentFrame();
    f->MoveWindow(0, 0, cx, cy);
    f->ShowWindow(SW_SHOW);
    AfxPumpMessages();
    return v;
  }
  // Sets both scales and the origins, as the painter sees them.
  static void Place(CAudioView* v, float fSamplesPerPixel, LONG nOrigin, float fUnitsPerPixel = 1000.0f) {
    v->m_horz.m_fScale = fSamplesPerPixel;
    v->m_vert.m_fScale = fUnitsPerPixel;
    v->UpdateLayout(-1);
    v->m_horz.m_nOrigin = nOrigin;
    v->m_horz.UpdateScrollBar();
    v->m_horz.m_nOrigin = nOrigin;
    v->m_vert.m_nOrigin = 0;
    v->m_pane.Invalidate(FALSE);
  }
  // The lane pane's picture after everything pending is painted.
  static QImage Grab(CAudioView* v) {
    AfxPumpMessages();
    return v->m_pane.AfxGetWidget()->grab().toImage();
  }

  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CBaseAppViewFactory::Registry m_registry;
  CString m_strOldViewDataKey;
  bool m_bEngine = false;
  std::string m_dir;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
};

}  // namespace audviewtest

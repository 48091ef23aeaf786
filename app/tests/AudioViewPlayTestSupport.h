// A song document whose song the engine plays to the virtual cards, with
// an audio view over some of its tracks: the fixture of the audio view's
// tests that listen to what the view's gestures play.
#pragma once

#include <vector>

#include "AppViews.h"
#include "CAudioView.h"
#include "CAudioViewFactory.h"
#include "CTrkEvtSelection.h"
#include "TarvConsolePlayTestSupport.h"

namespace audviewplay {

class AudioViewPlayTest : public consoleplay::ConsolePlayTest {
 protected:
  void BeforeOpen() override { consoleplay::UseTheVirtualCardsAlone(); }
  void TearDown() override {
    if (m_audio)
      if (CWnd* f = m_audio->GetParentFrame()) f->DestroyWindow();
    AfxPumpMessages();
    m_audio = nullptr;
    consoleplay::ConsolePlayTest::TearDown();
  }
  // The audio view of the document over the tracks (the first the current
  // one), 760 by 500, at the horizontal scale and 300 lane units a pixel,
  // both axes at their origin.
  CAudioView* OpenAudioView(const std::vector<int>& tracks, float fSamplesPerPixel) {
    m_registry = {{ID_VIEW_AUDIO, &GetAudioViewFactory()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (!tracks.empty()) m_doc->SetCurrentTrack(tracks[0]);
    CTrkEvtSelection* sel = m_doc->GetSelection();
    for (size_t i = 1; i < tracks.size(); i++) sel->SelectTrack(tracks[i], TRUE);
    const BOOL opened = OpenViewOfKind(m_doc, ID_VIEW_AUDIO);
    for (size_t i = 1; i < tracks.size(); i++) sel->SelectTrack(tracks[i], FALSE);
    m_audio = opened ? dynamic_cast<CAudioView*>(GetAudioViewFactory().FindView(m_doc)) : nullptr;
    if (!m_audio) return nullptr;
    CWnd* frame = m_audio->GetParentFrame();
    frame->MoveWindow(0, 0, 760, 500);
    frame->ShowWindow(SW_SHOW);
    AfxPumpMessages();
    CAudioView* v = m_audio;
    v->m_horz.m_fScale = fSamplesPerPixel;
    v->m_vert.m_fScale = 300.0f;
    v->UpdateLayout(-1);
    v->m_horz.m_nOrigin = 0;
    v->m_vert.m_nOrigin = 0;
    return v;
  }

  CAudioView* m_audio = nullptr;
};

}  // namespace audviewplay

// What the piano roll's benchmarks share: a song document offscreen with
// the program's screen fonts and one track, and a piano roll opened on it
// through its factory.
#pragma once

#include <cstdlib>

#include "AppViews.h"
#include "CBaseAppView.h"
#include "CPianoRollViewFactory.h"
#include "CPianoRollViewFrame.h"
#include "CSeq.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "TarvelinRes.h"

struct PianoRollBenchSong {
  CTarvelinDoc* doc = nullptr;
  CTrack* track = nullptr;
  CPianoRollViewFrame* frame = nullptr;
  CBaseAppViewFactory::Registry registry;
};

// The document with track 0 at the time base.
inline void OpenBenchSong(PianoRollBenchSong& s, int nTimebase) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxEnsureApplication();
  // The application's recording flag is the recording display's switch.
  static CTarvelinApp* app = new CTarvelinApp;
  app->CreateScreenFonts(8, 0, 600);
  SetSongFrameAndView(nullptr, nullptr);
  s.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  s.doc->GetSeq()->SetTimebase(nTimebase);
  s.track = CTrack::Create(s.doc->GetSeq(), 0);
}

// The piano roll on the song, its frame shown at a size.
inline void OpenBenchRoll(PianoRollBenchSong& s, int cx, int cy) {
  s.registry = {{ID_VIEW_PIANOROLL, CPianoRollViewFactory::GetInstance()}};
  CBaseAppViewFactory::InitAll(&s.registry);
  OpenViewOfKind(s.doc, ID_VIEW_PIANOROLL);
  CBaseAppView* v = CPianoRollViewFactory::GetInstance()->FindView(s.doc);
  s.frame = dynamic_cast<CPianoRollViewFrame*>(v->GetFrame());
  s.frame->ShowWindow(SW_SHOW);
  s.frame->MoveWindow(0, 0, cx, cy);
  AfxPumpMessages();
}

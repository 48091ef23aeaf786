// A song document with staff views opened through their factory,
// offscreen, with the notation font: tracks, meters and notes made to
// order, message boxes and beeps recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CBaseDocTemplate.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffView.h"
#include "CStaffViewFactory.h"
#include "CStaffViewFrame.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "DocHints.h"
#include "FrameControls.h"
#include "StaffRes.h"
#include "StaffViewRes.h"
#include "TarvelinRes.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Settings.h"

namespace staffviewtest {

// Counts the tones sounded while it is the beep sink. The count starts at 0 with each fixture
// object, and GoogleTest builds a new fixture for every test.
struct CBeepCount : IBeepSink {
  int n = 0;
  void Tone(DWORD freq, DWORD) override {
    // A tone of frequency 0 is not counted.
    if (freq) n++;
  }
};

class StaffViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The line height is a global, so the screen fonts are made just when none has been set yet in
    // this process.
    if (g_nLineHeight == 0) {
      CBaseApp fonts;
      fonts.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
    }
    ASSERT_TRUE(AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str()));
    // The zoom fader of the frame is the console kit's, as in the program.
    InstallFrameControls();
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = NewSong();
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    // InitAll is given the address of this map, so the map is a member that lasts as long as the
    // test, and TearDown passes nullptr before it goes.
    m_registry = {{ID_VIEW_STAFF, CStaffViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    m_pOldBeep = SetBeepSink(&m_beeps);
    // The counter outlives the fixture, so each test of a run gets its own settings key (the first
    // ends in 1, the next in 2) and does not read view data kept by another.
    static int s_nTest = 0;
    m_strOldViewDataKey = g_strViewDataKey;
    g_strViewDataKey.Format("Software\\Fretmora Tests\\Staff View %d", ++s_nTest);
    // Cleared last, so that MessagesWith does not count boxes shown while the song was being made.
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    SetBeepSink(m_pOldBeep);
    g_strViewDataKey = m_strOldViewDataKey;
    AfxSetKeyToggle(VK_SCROLL, false);
    AfxPumpMessages();
    // Views() returns a vector of its own, so destroying frames does not disturb the loop when
    // views leave the live list.
    for (CStaffView* v : Views()) {
      CWnd* f = v->GetParentFrame();
      if (f && f->m_hWnd) f->DestroyWindow();
    }
    {
      // Answers No to any box that closing brings up, so a changed song cannot hold up the run.
      // The loop walks a copy of the document list because closing takes documents out of it.
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
    DestroyDocTemplate();
  }
  static CTarvelinDoc* NewSong() { return dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr)); }
  // With a null pDoc the views of all songs are returned, otherwise those of that song.
  static std::vector<CStaffView*> Views(CTarvelinDoc* pDoc = nullptr) {
    std::vector<CStaffView*> out;
    for (CBaseAppView* a : CBaseAppView::LiveViews())
      if (auto* v = dynamic_cast<CStaffView*>(a); v && (!pDoc || v->GetDocument() == pDoc)) out.push_back(v);
    return out;
  }
  // Returns track n, creating it if needed, and gives a track without clips a stream at time 0.
  // NoteIn relies on this when it takes clip 0.
  static CTrack* TrackOf(CSeq* seq, int n) {
    CTrack* t = seq->GetTrack(n);
    if (!t) t = CTrack::Create(seq, n);
    if (t->GetClipCount() == 0) CStream::Create(t, 0, TRUE);
    return t;
  }
  CTrack* Track(int n) { return TrackOf(m_seq, n); }
  // Adds a note of velocity 100 and sorts the clip afterwards, so notes may be given in any time
  // order. The duration is cut to 16 bits: 70000 would be stored as 4464.
  static void NoteIn(CSeq* seq, int nTrack, LONG t, int nPitch, int nDur) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)t);
    e.SetKey(nPitch);
    e.SetVelocity(100);
    e.SetNoteDuration((WORD)nDur);
    TrackOf(seq, nTrack)->GetClip(0)->AddEvent(e);
    TrackOf(seq, nTrack)->GetClip(0)->SortEvents();
  }
  void Note(int nTrack, LONG t, int nPitch, int nDur) { NoteIn(m_seq, nTrack, t, nPitch, nDur); }
  // Measure 1 goes through Reset and other measures through Insert, so a test with several meters
  // sets measure 1 first.
  static void MeterOf(CSeq* seq, int nMeasure, int nBeats, int nBeatExp) {
    CMeterEntry e{nMeasure, nBeats, nBeatExp, 0, 0, 0, 0};
    CMeterKeyMap* map = seq->GetMeterKeyMap();
    if (nMeasure == 1) map->Reset(e);
    else map->Insert(e);
  }
  // The answer follows the meters in the map at the time of the call, so set them before asking.
  LONG Tick(int nMeasure, int nBeat = 1) const { return m_seq->GetMeterKeyMap()->MbtToTicks(nMeasure, nBeat, 0); }

  // A staff view of the song over the tracks, in a frame of the given size.
  static CStaffView* OpenOn(CTarvelinDoc* pDoc, std::vector<int> tracks, int cx = 900, int cy = 400) {
    CSeq* seq = pDoc->GetSeq();
    // The tracks must exist before Place looks them up by number. The first one listed also
    // becomes the song's current track.
    for (int n : tracks) TrackOf(seq, n);
    if (!tracks.empty()) pDoc->SetCurrentTrack(tracks[0]);
    if (!OpenViewOfKind(pDoc, ID_VIEW_STAFF)) return nullptr;
    auto* v = dynamic_cast<CStaffView*>(CStaffViewFactory::GetInstance()->FindView(pDoc));
    if (!v) return nullptr;
    Place(v, tracks, cx, cy);
    return v;
  }
  // Another staff view of the same song (the factory keeps one a song).
  static CStaffView* OpenAnother(CTarvelinDoc* pDoc, std::vector<int> tracks, int cx = 900, int cy = 400) {
    auto* tmpl = dynamic_cast<CBaseDocTemplate*>(pDoc->GetDocTemplate());
    if (!tmpl) return nullptr;
    const CRuntimeClass* frameClass = RUNTIME_CLASS(CStaffViewFrame);
    const CRuntimeClass* viewClass = RUNTIME_CLASS(CStaffView);
    // Puts the staff frame and view classes into the template and leaves the template's own in the
    // two variables. The same call after the frame is made swaps them back, even if no frame came
    // of it.
    tmpl->ExchangeClasses(frameClass, viewClass);
    CWnd* frame = tmpl->CreateNewFrame(pDoc, nullptr);
    if (frame) tmpl->InitialUpdateFrame(frame, pDoc, TRUE);
    tmpl->ExchangeClasses(frameClass, viewClass);
    auto* f = dynamic_cast<CStaffViewFrame*>(frame);
    CStaffView* v = f ? f->GetStaffView() : nullptr;
    // No tracks are created on this path, so those listed must already exist, for instance from
    // OpenOn.
    if (v) Place(v, tracks, cx, cy);
    return v;
  }
  static void Place(CStaffView* v, std::vector<int> tracks, int cx, int cy) {
    // The set is allocated here and handed to the view, and is not freed here.
    auto* set = new CDict<int, CTrack*>;
    for (int n : tracks) set->SetAt(n, v->GetSeq()->GetTrack(n));
    v->SetTrackSet(set);
    CWnd* f = v->GetParentFrame();
    f->MoveWindow(0, 0, cx, cy);
    f->ShowWindow(SW_SHOW);
    v->Invalidate();
    // Runs the size, show and paint messages before returning, so the caller finds the view laid
    // out.
    AfxPumpMessages();
  }
  CStaffView* Open(std::vector<int> tracks, int cx = 900, int cy = 400) { return OpenOn(m_doc, tracks, cx, cy); }
  static CStaffViewFrame* Frame(CStaffView* v) { return dynamic_cast<CStaffViewFrame*>(v->GetParentFrame()); }
  // Lists the track numbers in the order the view's set holds them, or nothing if the view has no
  // set.
  static std::vector<int> Shown(CStaffView* v) {
    std::vector<int> out;
    for (int i = 0; v->m_pTracks && i < v->m_pTracks->GetCount(); i++) out.push_back(v->m_pTracks->GetKeyAt(i));
    return out;
  }
  // Counts the recorded boxes whose text contains the given words. A box counts once however often
  // they occur in it.
  static int MessagesWith(const std::string& text) {
    int n = 0;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog()) n += r.text.find(text) != std::string::npos;
    return n;
  }

  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CBaseAppViewFactory::Registry m_registry;
  CBeepCount m_beeps;
  IBeepSink* m_pOldBeep = nullptr;
  CString m_strOldViewDataKey;
};

constexpr char kTooLong[] = "cannot handle meters that are longer than 16 quarter notes";

}  // namespace staffviewtest

// Waveforms in the clips pane, from small wave files made by sox through
// the audio engine: the cache of pictures and which slot a new picture
// takes, the columns drawn from a picture, the placeholder while a file's
// overview is still rendered or while the transport plays, the repaint
// once the picture is ready, and a split inside a wave event.
#include <chrono>
#include <thread>

#include "AudLibrary.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CCmdSplitClips.h"
#include "CRegion.h"
#include "CTrkEvtSelection.h"
#include "CWavePictureCache.h"
#include "DialogTestSupport.h"
#include "ScreenColors.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"
#include "UndoTestSupport.h"

using namespace trackviewtest;

namespace {

// Gives the song an audio document of its own in a temporary directory for the length of a test.
// The waves, regions and events are made against that document, so TearDown must release them
// before deleting it.
class ClipsWaveTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    // TearDown also runs when an ASSERT ends SetUp early, so this flag tells it whether there is
    // an open engine to close.
    m_opened = true;
    m_dir = fmtest::MakeTempDir("clipswave");
    m_aud = CAudDocument::Create();
    ASSERT_NE(m_aud, nullptr);
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    // The song's own audio document is set aside here and put back in TearDown before the base
    // class takes the song down.
    m_songAud = Seq()->m_pAudDoc;
    Seq()->m_pAudDoc = m_aud;
    m_saved = CClipsView::GetOptions();
    // Clip names would be drawn over the clips and could be counted among the pixels that the
    // tests compare.
    CClipsView::GetOptions().bDrawClipNames = FALSE;
    CClipsView::GetOptions().bDrawPlayingAudio = TRUE;
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = FALSE;
    CClipsView::GetOptions() = m_saved;
    // The order matters: loose events and regions go first, then the clips with their wave events,
    // then the song gets its own document back. Only after that is m_aud deleted, and the engine
    // closes last.
    for (CAudEvent* a : m_loose) CAudEvent::Destroy(a);
    m_keep.clear();
    if (m_songAud || m_aud) {
      if (m_doc) {
        for (int n = 0; n < 4; ++n)
          if (CTrack* t = Seq()->GetTrack(n))
            while (t->GetClipCount()) CStream::Destroy(t->GetClip(0));
        Seq()->m_pAudDoc = m_songAud;
      }
    }
    TrackViewTest::TearDown();
    delete m_aud;
    if (m_opened) AudClose();
  }
  // A tone of so many samples at 44100 Hz, 16-bit mono.
  std::string Tone(const std::string& name, int nSamples) {
    const std::string path = m_dir + "/" + name;
    // The "s" after the number makes sox count samples, so 4410 is a tenth of a second. The volume
    // of 0.2 keeps the wave close to the centre line, which the placeholder test relies on.
    const std::string cmd = "sox -n -r 44100 -b 16 -c 1 '" + path + "' synth " + std::to_string(nSamples) +
                            "s sine 300 vol 0.2";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    m_keep.emplace_back();
    EXPECT_TRUE(m_keep.back().Init(m_aud, path.c_str()));
    return path;
  }
  // The caller has to find a home for the event: the cache test puts it in m_loose for TearDown,
  // and WaveClip hands it to a wave event in a clip.
  CAudEvent* Event(const std::string& path) {
    CAudEvent* a = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(m_aud, path.c_str()));
    EXPECT_TRUE(a->GetImp()->PasteRegion(r, 0));
    return a;
  }
  // Waits for a file's overview (the first picture asks for it).
  static void WaitReady(const CAudEvent* a) {
    std::vector<LONG> pairs(8);
    CFileRef* pending = nullptr;
    // A pending file set by this call means that the overview is still being rendered; null means
    // that there is nothing to wait for. The loop looks every 5 milliseconds and gives up after
    // 12000 rounds, about a minute.
    a->GetWavePicture(0, a->GetDuration(), pairs.data(), 2, &pending);
    for (int i = 0; pending && i < 12000 && !CAudEvent::IsPictureReady(pending); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(!pending || CAudEvent::IsPictureReady(pending));
  }
  // An audio track holding the file's audio from the tick on.
  CStream* WaveClip(int nTrack, const std::string& path, LONG tick) {
    CTrack* t = Seq()->GetTrack(nTrack) ? Seq()->GetTrack(nTrack) : CTrack::Create(Seq(), nTrack);
    t->m_nPort = -1;
    // An existing first clip is reused, so a second call for the same track would add another wave
    // event to that clip.
    CStream* c = t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
    CEvent e;
    e.InitWave(Event(path));
    // Wave events start at a sample position and not at a tick, so the tick is converted through
    // the song first.
    e.SetSampleStartTime(Seq(), SeqTicksToSamples(Seq(), tick), FALSE);
    undotest::AddEvent(c, e);
    return c;
  }
  const CAudEvent* AudOf(CStream* c, int i = 0) { return c->GetEventRef(i)->GetAudEvent(); }
  QImage Paint() {
    Clips()->Invalidate();
    return Shown(Clips());
  }
  // The placeholder's rectangle of the wave event of a clip shown whole.
  CRect WaveRect(CStream* c) {
    CRect r = Clips()->GetClipRect(c);
    LONG a = 0, b = 0;
    c->GetEventSpan(0, &a, &b);
    // The event's span is in samples and goes back through ticks to pixels. One pixel is taken off
    // at the top and bottom to leave out the clip's border.
    return CRect(Clips()->TimeToX(SeqSamplesToTicks(Seq(), a) - Clips()->m_nOrigin), r.top + 1,
                 Clips()->TimeToX(SeqSamplesToTicks(Seq(), b) - Clips()->m_nOrigin), r.bottom - 1);
  }
  int Count(const QImage& img, const CRect& r, QColor color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += AfxUnitColor(img, x, y) == color;
    return n;
  }

  bool m_opened = false;
  std::string m_dir;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
  std::vector<CRegion> m_keep;
  std::vector<CAudEvent*> m_loose;
  CLIPSVIEWOPTIONS m_saved;
};

TEST_F(ClipsWaveTest, TheCacheReplacesTheSlotFilledFirstAndNeverKeepsAStaleKey) {
  const std::string tone = Tone("tone.wav", 4410);
  CWavePictureCache cache(200);
  std::vector<CAudEvent*> events;
  // All the events play the same file, so one wait is enough for all of them. Each is still a key
  // of its own in the cache, and the first 32 fill it.
  for (int i = 0; i < 34; ++i) m_loose.push_back(Event(tone));
  WaitReady(m_loose[0]);
  CFileRef* pending = nullptr;
  for (int i = 0; i < 32; ++i) ASSERT_NE(nullptr, cache.GetPicture(m_loose[i], 50, 0, 4410, 50, &pending)) << i;
  // A hit on the first does not make it younger.
  const long renders = cache.m_nRenders;
  EXPECT_NE(nullptr, cache.GetPicture(m_loose[0], 50, 0, 4410, 50, &pending));
  EXPECT_EQ(renders, cache.m_nRenders) << "a hit renders nothing";
  // FindSlot answers 0 for a picture that is not there, so real slots count from 1.
  const int firstSlot = cache.FindSlot(m_loose[0], 50);
  ASSERT_NE(0, firstSlot);
  // The 33rd takes the slot filled first; the second goes next.
  ASSERT_NE(nullptr, cache.GetPicture(m_loose[32], 50, 0, 4410, 50, &pending));
  // Event 0 was the last one used and still goes first, since slots are replaced in the order they
  // were filled and not by use.
  EXPECT_EQ(0, cache.FindSlot(m_loose[0], 50));
  EXPECT_EQ(firstSlot, cache.FindSlot(m_loose[32], 50));
  EXPECT_NE(0, cache.FindSlot(m_loose[1], 50));
  // Another width is another picture.
  EXPECT_EQ(0, cache.FindSlot(m_loose[2], 60));
  // A picture whose overview is still being rendered takes the oldest slot
  // and leaves it empty: no other event's key stays over its buffer.
  const int secondSlot = cache.FindSlot(m_loose[1], 50);
  const std::string fresh = Tone("fresh.wav", 4410);
  CAudEvent* late = Event(fresh);
  m_loose.push_back(late);
  // There is deliberately no WaitReady for this file: the call must meet an overview that is not
  // finished, return null and name the file it waits for.
  EXPECT_EQ(nullptr, cache.GetPicture(late, 50, 0, 4410, 50, &pending));
  ASSERT_NE(nullptr, pending);
  EXPECT_EQ(nullptr, cache.GetSlotKey(secondSlot));
  EXPECT_EQ(0, cache.FindSlot(m_loose[1], 50));
  // Wider than the screen: only the visible part, rendered every time.
  const long before = cache.m_nRenders;
  EXPECT_NE(nullptr, cache.GetPicture(m_loose[3], 5000, 100, 300, 80, &pending));
  EXPECT_NE(nullptr, cache.GetPicture(m_loose[3], 5000, 100, 300, 80, &pending));
  // Two equal requests cost two renders, and no slot holds the key afterwards. The full width of
  // 5000 is far above the 200 columns this cache was made for.
  EXPECT_EQ(before + 2, cache.m_nRenders);
  EXPECT_EQ(0, cache.FindSlot(m_loose[3], 5000));
  EXPECT_EQ(nullptr, cache.GetPicture(m_loose[3], 50, 0, 4410, 201, &pending)) << "wider than the screen shows";
}

TEST_F(ClipsWaveTest, AWaveformsColumnsAreThePicturesPairs) {
  const std::string tone = Tone("tone.wav", 44100);
  CStream* c = WaveClip(1, tone, 4 * Seq()->m_nTimebase);
  WaitReady(AudOf(c));
  Ruler()->SetZoom(40);
  Clips()->m_nOrigin = 0;
  QImage img = Paint();
  const CRect w = WaveRect(c);
  // The wave has to lie whole within the pane, so that column x of the picture is column w.left +
  // x on the screen.
  ASSERT_GT(w.Width(), 20);
  ASSERT_LT(w.right, Clips()->m_rcClient.Width());
  std::vector<LONG> pairs(2 * ((size_t)w.Width() + 1));
  CFileRef* pending = nullptr;
  ASSERT_EQ(1, AudOf(c)->GetWavePicture(0, AudOf(c)->GetDuration(), pairs.data(), w.Width(), &pending));
  ASSERT_EQ(nullptr, pending);
  const QColor ink = Rgb(GetScreenColor(1));
  const int mid = w.top + (w.bottom - w.top) / 2, g = w.bottom - w.top;
  int checked = 0;
  for (int x = 2; x < w.Width() - 2; x += 3) {
    // Full scale is 2^31, so the shift by 32 maps it to half the height. With a height of 40, a
    // value of 2^30 gives 10 pixels above the centre. The product needs 64 bits.
    const int y1 = mid - (int)(((long long)pairs[2 * x] * g) >> 32);
    const int y2 = mid - (int)(((long long)pairs[2 * x + 1] * g) >> 32);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // Very short columns and those close to the border are left out, because the pixels just above
    // and below them could not be told apart from other drawing.
    if (bottom - top < 3 || top <= w.top + 2 || bottom >= w.bottom - 2) continue;
    SCOPED_TRACE(x);
    EXPECT_EQ(ink, AfxUnitColor(img, w.left + x, top));
    EXPECT_EQ(ink, AfxUnitColor(img, w.left + x, bottom - 1));
    EXPECT_NE(ink, AfxUnitColor(img, w.left + x, top - 1));
    // The bottom end is exclusive: the ink runs from top to bottom - 1, and the pixel at bottom is
    // already background.
    EXPECT_NE(ink, AfxUnitColor(img, w.left + x, bottom));
    ++checked;
  }
  // Makes sure that the loop did not skip nearly every column and pass without testing anything.
  EXPECT_GT(checked, 5);
}

TEST_F(ClipsWaveTest, APendingPictureShowsThePlaceholderUntilItsRowRepaints) {
  const std::string tone = Tone("tone.wav", 44100);
  CStream* c = WaveClip(1, tone, 4 * Seq()->m_nTimebase);
  Ruler()->SetZoom(40);
  Clips()->m_nOrigin = 0;
  // Painted before anything has waited for the overview, so the pane has no picture yet and must
  // draw the placeholder.
  QImage img = Paint();
  const CRect w = WaveRect(c);
  // Two rows at the top of the placeholder, above the quiet tone's peaks.
  const int top = w.top + w.Height() / 4;
  const CRect strip(w.left, top, w.right, top + 2);
  const QColor ink = Rgb(GetScreenColor(1));
  EXPECT_GT(Count(img, strip, ink), strip.Width() * strip.Height() / 3) << "the pattern";
  EXPECT_TRUE(Clips()->m_pendingPictures.IsQueued(1));
  EXPECT_TRUE(Clips()->m_pendingPictures.IsTimerRunning());
  WaitReady(AudOf(c));
  // One tick of the timer repaints the row and stops the timer.
  Clips()->SendMessage(WM_TIMER, CPendingPictures::kTimerId, 0);
  EXPECT_FALSE(Clips()->m_pendingPictures.IsQueued(1));
  EXPECT_FALSE(Clips()->m_pendingPictures.IsTimerRunning());
  CRect pending;
  // Must be read before Shown paints the pane, since painting uses up the update region.
  ASSERT_TRUE(Clips()->GetUpdateRect(&pending, FALSE));
  EXPECT_TRUE(pending.PtInRect(w.CenterPoint()));
  img = Shown(Clips());
  EXPECT_EQ(0, Count(img, strip, ink)) << "the waveform, lower than the placeholder's top";
}

TEST_F(ClipsWaveTest, WhilePlayingWithoutPlayingAudioTheRowsWaitForStop) {
  const std::string tone = Tone("tone.wav", 44100);
  CStream* c = WaveClip(1, tone, 4 * Seq()->m_nTimebase);
  // With the overview ready, the option and the playing transport are the only reasons left for
  // the row to wait.
  WaitReady(AudOf(c));
  Ruler()->SetZoom(40);
  Clips()->m_nOrigin = 0;
  CClipsView::GetOptions().bDrawPlayingAudio = FALSE;
  CAppShell::Get()->m_bPlaying = TRUE;
  Paint();
  EXPECT_TRUE(Clips()->m_pendingPictures.IsQueued(1));
  Clips()->SendMessage(WM_TIMER, CPendingPictures::kTimerId, 0);
  EXPECT_TRUE(Clips()->m_pendingPictures.IsQueued(1)) << "nothing while the transport plays";
  CAppShell::Get()->m_bPlaying = FALSE;
  Clips()->SendMessage(WM_TIMER, CPendingPictures::kTimerId, 0);
  EXPECT_FALSE(Clips()->m_pendingPictures.IsQueued(1));
  EXPECT_TRUE(Clips()->GetUpdateRect(nullptr, FALSE));
}

TEST_F(ClipsWaveTest, ASplitInsideAWaveEventGivesBothHalvesAudio) {
  const std::string tone = Tone("tone.wav", 44100);
  const int tpq = Seq()->m_nTimebase;
  CStream* c = WaveClip(1, tone, 0);
  LONG a = 0, b = 0;
  c->GetEventSpan(0, &a, &b);
  // The split happens at Now, which is in ticks, so the middle of the span is converted from
  // samples.
  const LONG middle = SeqSamplesToTicks(Seq(), (a + b) / 2);
  ASSERT_GT(middle, tpq / 4);
  // Taken before the split, because the first half may be the same event made shorter.
  const LONG whole = AudOf(c)->GetDuration();
  m_doc->GetSelection()->SelectNone();
  m_doc->GetSelection()->SelectStream(c);
  CCmdSplitClips::Settings().m_type.m_int.m_nValue = CCmdSplitClips::AtTime;
  Seq()->SetNow(middle);
  CDialog::SetModalHook([](CDialog* d) { dlgtest::Press(d, IDOK); });
  Clips()->SendMessage(WM_COMMAND, ID_CLIPS_SPLIT, 0);
  CTrack* t = Seq()->GetTrack(1);
  ASSERT_EQ(2, t->GetClipCount());
  LONG total = 0;
  for (int k = 0; k < 2; ++k) {
    CStream* part = t->GetClip(k);
    ASSERT_EQ(1, part->GetEventCount());
    ASSERT_EQ(CEvent::Audio, part->GetEventRef(0)->GetType());
    total += part->GetEventRef(0)->GetAudEvent()->GetDuration();
  }
  EXPECT_EQ(whole, total) << "the two pieces make the whole";
  LONG cut = 0;
  t->GetClip(0)->GetEventSpan(0, nullptr, &cut);
  // The cut is expected at the sample of the rounded tick and not at (a + b) / 2, which can differ
  // by the rounding to whole ticks.
  EXPECT_EQ(SeqTicksToSamples(Seq(), middle), cut);
}

}  // namespace

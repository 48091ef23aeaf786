// The audio view's window-layout record (its bytes, damaged records, the
// older record, ticks-per-quarter scaling, the round trips through the
// song and a layout file) and its own commands (snapping, zoom limits, the
// selection's ends, the loop, Pick Tracks, activation).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudioLayoutRecord.h"
#include "CAudioTool.h"
#include "CDialog.h"
#include "AfxCtrl.h"
#include "CMemFile.h"
#include "DialogTestSupport.h"
#include "DocCommandTestSupport.h"
#include "IZoomControl.h"
#include "CShellHooks.h"
#include "FrameControls.h"
#include "ViewDialogHooks.h"
#include <memory>
#include "PickTrackRes.h"
#include "ViewLayout.h"

using namespace audviewtest;

namespace {

// Reads pairs of lower-case hex digits, high digit first, so "2c" gives 2 * 16 + 12 = 44.
// Upper-case digits are not handled, and a single digit left at the end is dropped.
std::vector<BYTE> Hex(const char* text) {
  std::vector<BYTE> out;
  unsigned v = 0;
  int digits = 0;
  for (const char* p = text; *p; p++) {
    const char c = *p;
    if (c == ' ' || c == '\n') continue;
    v = v * 16 + (unsigned)(c <= '9' ? c - '0' : c - 'a' + 10);
    if (++digits == 2) {
      out.push_back((BYTE)v);
      v = 0;
      digits = 0;
    }
  }
  return out;
}

// Takes the whole buffer from its start to the file's length, wherever the read or write position
// stands.
std::vector<BYTE> Bytes(CMemFile& f) {
  const BYTE* p = f.GetBufferPtr();
  return std::vector<BYTE>(p, p + f.GetLength());
}

// Stores v low byte first. A vector that is too short grows, with zeros in the gap: writing at 84
// into an 84-byte vector makes it 88 bytes long, which is how track numbers are appended to a
// head.
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; i++) b[at + (size_t)i] = (BYTE)(v >> (8 * i));
}

void PutFloat(std::vector<BYTE>& b, size_t at, float f) {
  DWORD v;
  // The float's bit pattern is copied, not its value converted: 500.0f is 0x43fa0000 and lands in
  // the record as 00 00 fa 43.
  std::memcpy(&v, &f, 4);
  Put32(b, at, v);
}

// A record of the current kind: placement length 44, samples, scales 500
// and 250, a 480-tick grid at 480 ticks per quarter, both snap switches,
// the tracks, the Select tool, dB labels and Move To.
std::vector<BYTE> Record(const std::vector<int>& tracks, LONG grid = 480, LONG ticks = 480) {
  // The head takes 84 bytes whatever the tracks are; each track adds 4, so a whole record is 84 +
  // 4n bytes and that is the length to pass to Load.
  std::vector<BYTE> b(84, 0);
  Put32(b, 0, 44);
  Put32(b, 44, 2);
  // The vertical scale comes before the horizontal one here. The older record has them the other
  // way round.
  PutFloat(b, 48, 500.0f);
  PutFloat(b, 52, 250.0f);
  Put32(b, 56, (DWORD)grid);
  Put32(b, 60, (DWORD)ticks);
  // Bit 1 is snapping and bit 2 is zero crossing, so 3 turns both on.
  Put32(b, 64, 3);
  Put32(b, 68, (DWORD)tracks.size());
  Put32(b, 72, 9);
  Put32(b, 76, 1);
  Put32(b, 80, 1);
  for (size_t i = 0; i < tracks.size(); i++) Put32(b, 84 + 4 * i, (DWORD)tracks[i]);
  return b;
}

// What a read may have changed in the view.
struct ViewState {
  int format;
  float horz, vert;
  LONG grid;
  BOOL snap, zero;
  int label, snapMode, lanes;
  // Compares member by member, the floats exactly, so a scale must come back bit for bit the same
  // value to count as unchanged.
  bool operator==(const ViewState&) const = default;
};
// Holds only the number of lanes, not which tracks they show, and nothing of the tool; tests that
// care about the tracks ask FindLane as well.
ViewState StateOf(CAudioView* v) {
  return {v->m_nTimeFormat,  v->m_horz.m_fScale,        v->m_vert.m_fScale, v->m_snap.m_nLength, v->m_snap.m_bOn,
          v->m_snap.m_bZeroCrossing, v->m_labels.m_nScaleMode, v->m_nSnapMode, v->GetLaneCount()};
}

// The length is passed apart from the bytes, so that a test can announce more than the file holds
// or a length that disagrees with the track count. The bytes come by value because the memory file
// needs a writable buffer. The placement that was read is dropped.
BOOL Load(CAudioView* v, std::vector<BYTE> bytes, DWORD length, BOOL old = FALSE, BOOL keep = FALSE) {
  CMemFile f(bytes.data(), (UINT)bytes.size());
  WINDOWPLACEMENT wp{};
  const BOOL ok = old ? v->LoadOldLayoutRecord(&f, length, keep, &wp) : v->LoadLayoutRecord(&f, length, keep, &wp);
  // The buffer belongs to the vector, so the file lets go of it before both go out of scope.
  f.Detach();
  return ok;
}

// Adds the cleanup and the view lookup the command tests share. The modal hook and the Shift state
// are global, and a failed ASSERT leaves a test early, so TearDown resets both; otherwise a hook
// holding references to a finished test's locals could still be called.
class AudioViewCommandsTest : public AudioViewTest {
 protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    AfxSetAsyncKeyState(VK_SHIFT, false);
    AudioViewTest::TearDown();
  }
  // Gives null when the document has no audio view, which the round-trip test uses to prove that a
  // view is really gone.
  CAudioView* FindView() { return dynamic_cast<CAudioView*>(GetAudioViewFactory().FindView(m_doc)); }
  // Destroying the frame takes the view with it, so v must not be used afterwards. The messages
  // are pumped so that work left in the queue is done before the test goes on.
  void Close(CAudioView* v) {
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
};

}  // namespace

TEST(AudioLayoutRecord, WritesTheStoredBytesOfAThreeTrackRecord) {
  CAudioLayoutRecord rec;
  rec.placement.length = 0;  // the writer always stores 44
  rec.placement.flags = 0;
  rec.placement.showCmd = 1;
  rec.placement.ptMinPosition = {-1, -1};
  rec.placement.ptMaxPosition = {-1, -1};
  rec.placement.rcNormalPosition = {10, 20, 610, 420};
  rec.nTimeFormat = 2;
  rec.fVertScale = 500.0f;
  rec.fHorzScale = 250.0f;
  rec.nGridLength = -1;
  rec.nTicksPerQuarter = 480;
  rec.dwFlags = CAudioLayoutRecord::FlagZeroCrossing;
  rec.nToolId = 11;
  rec.nLabelMode = 1;
  rec.nSnapMode = 1;
  rec.tracks = {1, 3, 200};
  CMemFile f;
  ASSERT_TRUE(rec.Write(&f));
  // The first row is the 44-byte placement, eleven values of 4 bytes, with 62020000 for the right
  // edge 610. The second is the other ten values of the head, with e0010000 for 480 ticks. The
  // last is the track numbers, c8000000 being 200.
  const std::vector<BYTE> golden = Hex(
      "2c000000 00000000 01000000 ffffffff ffffffff ffffffff ffffffff 0a000000 14000000 62020000 a4010000"
      "02000000 0000fa43 00007a43 ffffffff e0010000 02000000 03000000 0b000000 01000000 01000000"
      "01000000 03000000 c8000000");
  // Checks the literal itself, so that a mistyped digit shows up here and not as a confusing
  // mismatch below.
  ASSERT_EQ(golden.size(), 84u + 4 * 3);
  EXPECT_EQ(Bytes(f), golden);
  // And it reads back as written.
  CMemFile in(const_cast<BYTE*>(golden.data()), (UINT)golden.size());
  CAudioLayoutRecord back;
  ASSERT_TRUE(back.Read(&in, (DWORD)golden.size()));
  in.Detach();
  EXPECT_EQ(back.placement.rcNormalPosition.right, 610);
  EXPECT_EQ(back.placement.ptMinPosition.x, -1);
  EXPECT_EQ(back.fVertScale, 500.0f);
  EXPECT_EQ(back.nGridLength, -1);
  EXPECT_EQ(back.tracks, (std::vector<int>{1, 3, 200}));
}

// The grid is scaled by song / stored: 480 stored at 960 goes into a song of 480 as 480 * 480 /
// 960 = 240. The current grid is 99 in each row, a number none of the scalings gives, so it can
// appear only when the stored ticks are 0 and the caller's grid is kept.
TEST(AudioLayoutRecord, TheGridFollowsTheSongsTicksPerQuarter) {
  struct Case {
    LONG grid, stored, song, current, expect;
  } cases[] = {
      {480, 480, 960, 99, 960},   // twice the ticks: twice the grid
      {480, 960, 480, 99, 240},   // half
      {120, 120, 120, 99, 120},   // the same
      {-1, 480, 960, 99, -1},     // snap to event edges stays so
      {-1, 480, 480, 99, -1},
      {480, 0, 960, 99, 99},      // no stored ticks per quarter: the grid stays
      {0, 480, 960, 99, 0},       // "none" stays none
  };
  for (const Case& c : cases) {
    CAudioLayoutRecord rec;
    rec.nGridLength = c.grid;
    rec.nTicksPerQuarter = c.stored;
    EXPECT_EQ(rec.GridLengthFor(c.song, c.current), c.expect) << c.grid << " at " << c.stored << " into " << c.song;
  }
}

TEST_F(AudioViewCommandsTest, TheViewWritesItsStateIntoTheRecord) {
  for (int n : {1, 3, 7}) Track(n);
  // The tracks are asked for out of order on purpose: the record is expected to list them
  // ascending, as 1, 3, 7.
  CAudioView* v = Open({7, 1, 3});
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetLaneCount(), 3);
  v->SetTimeFormat(2);
  v->m_horz.m_fScale = 250.0f;
  v->m_vert.m_fScale = 500.0f;
  v->m_snap.m_nLength = 480;
  v->m_snap.m_nTimebase = 480;
  v->m_snap.m_bOn = TRUE;
  v->m_snap.EnableZeroCrossing(TRUE);
  v->m_labels.SetScaleMode(1);
  v->m_nSnapMode = 1;
  CMemFile f;
  ASSERT_TRUE(v->SaveLayoutRecord(&f));
  std::vector<BYTE> bytes = Bytes(f);
  // The 84-byte head and three tracks of 4 bytes each.
  ASSERT_EQ(bytes.size(), 96u);
  // The placement is the frame's; the rest is the view's.
  std::vector<BYTE> expect = Record({1, 3, 7});
  // Of the placement only its length field, 44, can be compared with the made-up record; bytes 4
  // to 43 depend on where the frame stands. From byte 44 on the two must match exactly, including
  // tool 9, which the test leaves as the view opened with it.
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 4), std::vector<BYTE>(expect.begin(), expect.begin() + 4));
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 44, bytes.end()), std::vector<BYTE>(expect.begin() + 44, expect.end()));
  WINDOWPLACEMENT wp{};
  std::memcpy(&wp, bytes.data(), 44);
  EXPECT_GT(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 0) << "the frame's placement";
}

TEST_F(AudioViewCommandsTest, DamagedRecordsAreRefusedAndChangeNothing) {
  for (int n : {1, 3}) Track(n);
  CAudioView* v = Open({1});
  ASSERT_NE(v, nullptr);
  const ViewState before = StateOf(v);
  // Makes a head that claims n tracks but has none behind it. With 0x40000000 tracks, 4n is 2^32,
  // which is 0 in 32 bits, so 84 + 4n seems to equal the true length of 84. Only a check of the
  // count before the multiplication catches this.
  auto withCount = [](DWORD n) {
    std::vector<BYTE> b = Record({});
    Put32(b, 68, n);
    return b;
  };
  // Three tracks make 96 bytes. Lengths 92 and 100 disagree with that count, while the cases cut
  // to 90 or 60 bytes announce the right 96 and fail only when the file runs out, at 90 in the
  // middle of the second track number.
  std::vector<BYTE> three = Record({1, 3, 5});
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    DWORD length;
  } cases[] = {
      {"a count whose length wraps to 84", withCount(0x40000000), 84},
      {"257 tracks", [] { std::vector<BYTE> b = Record(std::vector<int>(257, 1)); return b; }(), 84 + 4 * 257},
      {"a length other than 84 + 4n", three, 92},
      {"a length other than 84 + 4n (longer)", three, 100},
      {"the track numbers end early", std::vector<BYTE>(three.begin(), three.begin() + 90), 96},
      {"the head ends early", std::vector<BYTE>(three.begin(), three.begin() + 60), 96},
      {"shorter than the head", std::vector<BYTE>(three.begin(), three.begin() + 80), 80},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Load(v, c.bytes, c.length)) << c.what;
    // The older reader places its fields differently, so it may refuse the same bytes for another
    // reason; it must still refuse them.
    EXPECT_FALSE(Load(v, c.bytes, c.length, TRUE)) << c.what << " (older record)";
    // A reader has to finish all its checks before it stores anything in the view. The state was
    // taken once, before the loop, so a change let through by one case also fails those after it.
    EXPECT_TRUE(StateOf(v) == before) << c.what;
  }
  // 256 tracks is the most a record holds.
  std::vector<BYTE> most = Record(std::vector<int>(256, 3));
  EXPECT_TRUE(Load(v, most, 84 + 4 * 256));
  // All 256 entries name track 3, and a track named more than once gets a single lane.
  EXPECT_EQ(v->GetLaneCount(), 1);
  EXPECT_EQ(v->FindLane(3), 0);
}

TEST_F(AudioViewCommandsTest, ARecordReadsIntoTheViewScaledToTheSongsTicksPerQuarter) {
  for (int n : {1, 3}) Track(n);
  CAudioView* v = Open({1});
  ASSERT_NE(v, nullptr);
  // Twice the ticks per quarter the record is stored with, so its grid of 480 must arrive as 480 *
  // 960 / 480 = 960.
  m_seq->m_nTimebase = 960;
  // Track 9 is not in the song: it is left out.
  ASSERT_TRUE(Load(v, Record({3, 9}, 480, 480), 92));
  EXPECT_EQ(v->m_snap.m_nLength, 960);
  // The snap settings take on the song's ticks per quarter, not the record's 480, since the grid
  // has already been converted.
  EXPECT_EQ(v->m_snap.m_nTimebase, 960);
  EXPECT_TRUE(v->m_snap.m_bOn);
  EXPECT_TRUE(v->m_snap.m_bZeroCrossing);
  EXPECT_EQ(v->m_nTimeFormat, 2);
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, 250.0f);
  EXPECT_FLOAT_EQ(v->m_vert.m_fScale, 500.0f);
  EXPECT_EQ(v->m_labels.m_nScaleMode, 1);
  EXPECT_EQ(v->m_nSnapMode, 1);
  ASSERT_EQ(v->GetLaneCount(), 1);
  EXPECT_EQ(v->FindLane(3), 0);
  // Kept tracks stay; a stored ticks per quarter of 0 leaves the grid.
  ASSERT_TRUE(Load(v, Record({1}, 100, 0), 88, FALSE, TRUE));
  // The record's own grid of 100 must not show up: with 0 stored ticks there is nothing to scale
  // by, so the 960 from the first read remains.
  EXPECT_EQ(v->m_snap.m_nLength, 960);
  // The record names track 1, but the keep flag leaves the lane for track 3 in place.
  EXPECT_EQ(v->FindLane(3), 0);
  // Event edges stay event edges at any ticks per quarter.
  ASSERT_TRUE(Load(v, Record({}, -1, 480), 84));
  EXPECT_EQ(v->m_snap.m_nLength, -1);
  EXPECT_EQ(v->FindLane(3), 0) << "a record without tracks keeps the view's";
  m_seq->m_nTimebase = 120;
}

TEST_F(AudioViewCommandsTest, TheOlderRecordsScalesAreConverted) {
  for (int n : {2, 4}) Track(n);
  CAudioView* v = Open({2});
  ASSERT_NE(v, nullptr);
  // Starts at a mode other than 0, so that the 0 checked below can come only from the read.
  v->m_labels.SetScaleMode(2);
  // In this layout each scale is a pair of integers, numerator then denominator, and the
  // horizontal pair comes first.
  std::vector<BYTE> b(84, 0);
  Put32(b, 0, 44);
  Put32(b, 44, 1);      // H:M:S:F
  Put32(b, 48, 3000);   // horizontal 3000 / 4
  Put32(b, 52, 4);
  Put32(b, 56, 100);    // vertical 100 / 2
  Put32(b, 60, 2);
  Put32(b, 64, 240);    // grid at 240 ticks per quarter
  Put32(b, 68, 240);
  Put32(b, 72, 1);      // snapping on, zero crossing off
  Put32(b, 76, 1);
  Put32(b, 80, 9);
  // Grows the record to 88 bytes, the 84 of the head and one track, which is the length passed to
  // Load.
  Put32(b, 84, 4);
  ASSERT_TRUE(Load(v, b, 88, TRUE));
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, 750.0f);
  EXPECT_FLOAT_EQ(v->m_vert.m_fScale, 50.0f);
  EXPECT_EQ(v->m_nTimeFormat, 1);
  // A grid of 240 at 240 ticks is one quarter note, so the result is the song's own ticks per
  // quarter, whatever that is.
  EXPECT_EQ(v->m_snap.m_nLength, MulDiv(240, m_seq->m_nTimebase, 240));
  EXPECT_TRUE(v->m_snap.m_bOn);
  EXPECT_FALSE(v->m_snap.m_bZeroCrossing);
  EXPECT_EQ(v->m_labels.m_nScaleMode, 0);
  EXPECT_EQ(v->m_nSnapMode, 0);
  EXPECT_EQ(v->FindLane(4), 0);
  EXPECT_EQ(v->FindLane(2), -1);
  // A zero denominator leaves that scale alone.
  Put32(b, 52, 0);
  ASSERT_TRUE(Load(v, b, 88, TRUE));
  // The 750 is left from the first read; dividing 3000 by the zero would have been the
  // alternative.
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, 750.0f);
}

TEST_F(AudioViewCommandsTest, TheViewRoundTripsThroughTheSongAndALayoutFile) {
  for (int n : {0, 2, 5}) Track(n);
  CAudioView* v = Open({2, 5});
  ASSERT_NE(v, nullptr);
  auto set = [](CAudioView* view) {
    view->SetTimeFormat(1);
    view->m_horz.m_fScale = 64.0f;
    view->m_vert.m_fScale = 300.0f;
    view->m_snap.m_nLength = 60;
    view->m_snap.m_bOn = TRUE;
    view->m_snap.EnableZeroCrossing(FALSE);
    view->m_labels.SetScaleMode(2);
    view->m_nSnapMode = 0;
  };
  set(v);
  // Taken from the view after setting it, not written out by hand, so both loads are held to what
  // the view really contained when it was saved.
  const ViewState saved = StateOf(v);
  ASSERT_TRUE(SaveViewLayoutToSong(m_doc));
  const std::string path = fmtest::MakeTempDir("audlayout") + "/View.TarvelinWindowLayout";
  ASSERT_TRUE(SaveWindowLayoutFile(m_doc, path.c_str()));
  // 0 loads from the song and 1 from the file. The view is closed first each time, so the load has
  // to create a new one and cannot pass on state that was still there.
  for (int source : {0, 1}) {
    Close(v);
    ASSERT_EQ(FindView(), nullptr);
    // Track 0 is not among the saved lanes, so the check that it has no lane shows the tracks came
    // from the layout and not from the current track.
    m_doc->SetCurrentTrack(0);
    if (source == 0) ASSERT_TRUE(LoadViewLayoutFromSong(m_doc));
    else ASSERT_TRUE(LoadWindowLayoutFile(m_doc, path.c_str()));
    AfxPumpMessages();
    v = FindView();
    ASSERT_NE(v, nullptr) << source;
    EXPECT_TRUE(StateOf(v) == saved) << source;
    EXPECT_EQ(v->FindLane(2), 0) << source;
    EXPECT_EQ(v->FindLane(5), 1) << source;
    EXPECT_EQ(v->FindLane(0), -1) << source;
  }
}

TEST_F(AudioViewCommandsTest, SnapPropertiesCancelChangesNothingAndOkTurnsSnappingOn) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  auto* frame = dynamic_cast<CAudioViewFrame*>(v->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->GetToolBar();
  CRect button;
  // OnContextMenu takes a point in screen coordinates, while the tool bar gives its button's
  // rectangle in its own, hence the conversion of the centre.
  bar.GetItemRect(bar.CommandToIndex(ID_AUDV_SNAP_TO_GRID), &button);
  CPoint onButton = button.CenterPoint();
  bar.ClientToScreen(&onButton);
  // Three ways to the same dialog; each has to open it exactly once and treat Cancel and OK alike.
  struct Path {
    const char* what;
    std::function<void()> run;
  } paths[] = {
      {"Snap Properties", [&] { doccmdtest::RunCmd(v, ID_AUDV_SNAP_PROPERTIES); }},
      {"Shift with Snap to Grid",
       [&] {
         // The key state is global and must be released again right after the command, or later
         // commands would also see Shift held.
         AfxSetAsyncKeyState(VK_SHIFT, true);
         doccmdtest::RunCmd(v, ID_AUDV_SNAP_TO_GRID);
         AfxSetAsyncKeyState(VK_SHIFT, false);
       }},
      {"the tool bar's right click", [&] { frame->OnContextMenu(&bar, onButton); }},
  };
  for (const Path& p : paths) {
    for (int answer : {IDCANCEL, IDOK}) {
      // Reset for each answer, because a previous OK leaves snapping on and would hide what Cancel
      // does.
      v->m_snap.m_bOn = FALSE;
      v->m_snap.m_nLength = 480;
      v->m_nSnapMode = 1;
      int shown = 0;
      CDialog::SetModalHook([&](CDialog* d) {
        shown++;
        // The dialog is closed without its controls being touched, so OK has only the values it
        // was opened with. The grid of 480 and mode 1 must survive, and snapping alone may change.
        d->EndDialog(answer);
      });
      p.run();
      CDialog::SetModalHook(nullptr);
      EXPECT_EQ(shown, 1) << p.what;
      EXPECT_EQ(v->m_snap.m_bOn, answer == IDOK) << p.what << " " << answer;
      EXPECT_EQ(v->m_snap.m_nLength, 480) << p.what;
      EXPECT_EQ(v->m_nSnapMode, 1) << p.what;
    }
  }
  // Without Shift the button only toggles snapping.
  v->m_snap.m_bOn = FALSE;
  CDialog::SetModalHook([](CDialog*) { ADD_FAILURE() << "no dialog"; });
  doccmdtest::RunCmd(v, ID_AUDV_SNAP_TO_GRID);
  EXPECT_TRUE(v->m_snap.m_bOn);
  EXPECT_EQ(doccmdtest::Update(v, ID_AUDV_SNAP_TO_GRID).nCheck, 1);
  doccmdtest::RunCmd(v, ID_AUDV_SNAP_ZERO);
  EXPECT_FALSE(v->m_snap.m_bZeroCrossing);
  EXPECT_EQ(doccmdtest::Update(v, ID_AUDV_SNAP_ZERO).nCheck, 0);
}

TEST_F(AudioViewCommandsTest, ZoomItemsDisableAtTheirLimitsAndFormatsAreMarked) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  // Zooming in makes the scale smaller: at horizontal 0.03125 or vertical 2 there is no further
  // in, at 10000 or 1500 no further out. The middle rows make sure that both items are enabled
  // away from the ends.
  struct Case {
    bool horz;
    float scale;
    bool in, out;
  } cases[] = {
      {true, 0.03125f, false, true}, {true, 10000.0f, true, false}, {true, 1000.0f, true, true},
      {false, 2.0f, false, true},    {false, 1500.0f, true, false}, {false, 100.0f, true, true},
  };
  for (const Case& c : cases) {
    (c.horz ? v->m_horz : v->m_vert).m_fScale = c.scale;
    const UINT in = c.horz ? ID_AUDV_ZOOM_IN_HORZ : ID_AUDV_ZOOM_IN_VERT;
    const UINT out = c.horz ? ID_AUDV_ZOOM_OUT_HORZ : ID_AUDV_ZOOM_OUT_VERT;
    EXPECT_EQ(doccmdtest::Update(v, in).bEnabled, c.in) << c.horz << " " << c.scale;
    EXPECT_EQ(doccmdtest::Update(v, out).bEnabled, c.out) << c.horz << " " << c.scale;
  }
  for (UINT id : {ID_AUDV_DISPLAY_MBT, ID_AUDV_DISPLAY_HMSF, ID_AUDV_DISPLAY_SAMPLES}) {
    ASSERT_TRUE(doccmdtest::RunCmd(v, id));
    // All three items are looked at after each choice, so a mark left on the previous format is
    // noticed as well.
    for (UINT other : {ID_AUDV_DISPLAY_MBT, ID_AUDV_DISPLAY_HMSF, ID_AUDV_DISPLAY_SAMPLES})
      EXPECT_EQ(doccmdtest::Update(v, other).nCheck, other == id ? 1 : 0) << id << " " << other;
  }
  // The samples item ran last, and 2 is its format.
  EXPECT_EQ(v->m_nTimeFormat, 2);
}

TEST_F(AudioViewCommandsTest, AZoomFaderSetsItsAxisAndCentres) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  // The fader runs against the scale: position 1 is the largest scale, zoomed out, and position
  // 1000 the smallest. Positions are checked by a round trip, where the rounding in FaderPos has
  // to give back the integer that FaderScale started from.
  for (const CAudioViewAxis* a : {&v->m_horz, &v->m_vert}) {
    // The fader's ends are the axis' limits, and the scales in between
    // come back to their positions.
    EXPECT_FLOAT_EQ(CAudioView::FaderScale(*a, 1), a->m_fMaxScale);
    // The tolerance is a share of the limit itself, since a fixed one could be larger than a small
    // minimum scale.
    EXPECT_NEAR(CAudioView::FaderScale(*a, 1000), a->m_fMinScale, a->m_fMinScale * 1e-4);
    for (int pos : {2, 250, 500, 999}) {
      // Works on a copy, so that the open view's own scale is not disturbed.
      CAudioViewAxis b = *a;
      b.m_fScale = CAudioView::FaderScale(*a, pos);
      EXPECT_EQ(CAudioView::FaderPos(b), pos);
    }
  }
  Close(v);
  // The frame's controls, for this view only.
  CShellHooks& hooks = CShellHooks::Get();
  // A copy of all the hooks, written back through the reference as soon as the view is open and
  // before the next ASSERT, so that a failure cannot leave the controls installed for other tests.
  const CShellHooks saved = hooks;
  InstallFrameControls();
  v = Open({0});
  hooks = saved;
  ASSERT_NE(v, nullptr);
  auto* fader = dynamic_cast<IZoomControl*>(v->m_horzFader.get());
  ASSERT_NE(fader, nullptr);
  const size_t steps = v->m_zoomHistory.size();
  fader->SetPos(500.0f, TRUE);
  AfxPumpMessages();
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, CAudioView::FaderScale(v->m_horz, 500));
  EXPECT_EQ(v->m_zoomHistory.size(), steps + 1) << "the state before is a zoom step";
}

TEST_F(AudioViewCommandsTest, FromAndThruNowAndTheLoopFollowTheRules) {
  for (int n : {0, 1}) Track(n);
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  // All values are samples. From = Now pushes Thru along when Now lies past it: 1000 to 5000 with
  // Now at 8000 becomes 8000 to 8000. Thru = Now pulls From back in the same way, so with Now at
  // 500 both ends are 500. From never ends up after Thru.
  struct Case {
    UINT cmd;
    LONG from, thru, now, expectFrom, expectThru;
  } cases[] = {
      {ID_AUDV_FROM_NOW, 1000, 5000, 8000, 8000, 8000},  // Now after Thru: empty at Now
      {ID_AUDV_FROM_NOW, 1000, 5000, 2000, 2000, 5000},
      {ID_AUDV_FROM_NOW, 1000, 5000, 5000, 5000, 5000},
      {ID_AUDV_THRU_NOW, 1000, 5000, 500, 500, 500},     // Now before From: empty at Now
      {ID_AUDV_THRU_NOW, 1000, 5000, 3000, 1000, 3000},
      {ID_AUDV_THRU_NOW, 1000, 5000, 9000, 1000, 9000},
  };
  for (const Case& c : cases) {
    sel->SetSampleRange(c.from, c.thru);
    v->m_nNow = c.now;
    ASSERT_TRUE(doccmdtest::RunCmd(v, c.cmd));
    EXPECT_EQ(sel->GetFromSample(), c.expectFrom) << c.cmd << " now " << c.now;
    EXPECT_EQ(sel->GetThruSample(), c.expectThru) << c.cmd << " now " << c.now;
  }

  // Set Loop to Selection: nothing while recording or for an empty range.
  std::unique_ptr<CTarvelinApp> own;
  // An application object is made only if none exists yet, and the pointer removes it when the
  // test ends.
  if (!CAppShell::Get()) own = std::make_unique<CTarvelinApp>();
  CAppShell* app = CAppShell::Get();
  ASSERT_NE(app, nullptr);
  const SeqAutoShuttle before = m_seq->m_Shuttle;
  auto same = [&] {
    return std::memcmp(&before, &m_seq->m_Shuttle, sizeof before) == 0;
  };
  sel->SetSampleRange(44100, 88200);
  // The command still counts as handled while recording; it just leaves the loop alone. The flag
  // is cleared before the check so that it does not stay set on the application.
  app->m_bRecording = TRUE;
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_LOOP_TO_SELECTION));
  app->m_bRecording = FALSE;
  EXPECT_TRUE(same()) << "recording";
  sel->SetSampleRange(44100, 44100);
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_LOOP_TO_SELECTION));
  EXPECT_TRUE(same()) << "an empty range";
  sel->SetSampleRange(44100, 88200);
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_LOOP_TO_SELECTION));
  EXPECT_EQ(m_seq->m_Shuttle.bStopAtEnd, 1);
  // The loop command sets stop-at-end and loop, but the rewind switch has to keep the value it had
  // before.
  EXPECT_EQ(m_seq->m_Shuttle.bRewindOnStop, before.bRewindOnStop);
  EXPECT_EQ(m_seq->m_Shuttle.bLoop, 1);
  EXPECT_EQ(m_seq->m_Shuttle.nStart, sel->GetFrom());
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, sel->GetThru());
  // Two ends that were both left at 0 would satisfy a comparison with each other, so the loop is
  // also required to have a length.
  EXPECT_GT(m_seq->m_Shuttle.nEnd, m_seq->m_Shuttle.nStart);
  // The song may have no audio document. If it has one, its loop is kept in samples, next to the
  // shuttle's, which takes the selection's GetFrom and GetThru.
  if (m_seq->m_pAudDoc) {
    EXPECT_EQ(m_seq->m_pAudDoc->GetLoopFrom(), 44100);
    EXPECT_EQ(m_seq->m_pAudDoc->GetLoopThru(), 88200);
  }
}

TEST_F(AudioViewCommandsTest, PickTracksCreatesATrackTheSongLacksAndShowsIt) {
  InstallViewDialogHooks();
  Track(0);
  Track(2);
  ASSERT_EQ(m_seq->GetTrack(9), nullptr);
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  std::vector<int> preselected;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_PICK_TRACKS_LIST));
    ASSERT_NE(list, nullptr);
    // A row's index is its track number, so the list also has rows for tracks the song lacks, such
    // as 9.
    for (int i = 0; i < list->GetCount(); i++)
      if (list->GetSel(i) > 0) preselected.push_back(i);
    list->SetSel(0, FALSE);
    list->SetSel(2, TRUE);
    list->SetSel(9, TRUE);
    // Pressing OK goes through the dialog's own button, so that the selection is read from the
    // list; ending the dialog directly would skip that.
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_PICK_TRACKS));
  CDialog::SetModalHook(nullptr);
  AfxPumpMessages();
  EXPECT_EQ(preselected, std::vector<int>{0});
  ASSERT_NE(m_seq->GetTrack(9), nullptr) << "the track was made";
  // The picked tracks replace the lanes and are not added to them: 0 was deselected, so just 2 and
  // 9 remain, in ascending order.
  ASSERT_EQ(v->GetLaneCount(), 2);
  EXPECT_EQ(v->FindLane(2), 0);
  EXPECT_EQ(v->FindLane(9), 1);
  // Cancel keeps the lanes.
  CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDCANCEL); });
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_PICK_TRACKS));
  AfxPumpMessages();
  EXPECT_EQ(v->GetLaneCount(), 2);
}

TEST_F(AudioViewCommandsTest, TheActiveViewIsKeptWhileItsFrameIsActive) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  v->OnActivateView(TRUE, v, nullptr);
  EXPECT_EQ(CAudioView::GetActive(), v);
  // The cast matters because the interface is a base of the view and may sit at a different
  // address within it.
  EXPECT_EQ(IActiveAudioView::Get(), static_cast<IActiveAudioView*>(v));
  v->m_nNow = 1234;
  EXPECT_EQ(IActiveAudioView::Get()->GetNowSample(), 1234);
  EXPECT_EQ(IActiveAudioView::Get()->GetAudioViewDoc(), m_doc);
  auto* frame = dynamic_cast<CAudioViewFrame*>(v->GetParentFrame());
  // Puts text in the status field so that its clearing on deactivation can be seen.
  frame->ShowStatusText("X = 1", 5);
  CAppView other;
  v->OnActivateView(FALSE, &other, v);
  EXPECT_EQ(CAudioView::GetActive(), nullptr);
  EXPECT_EQ(IActiveAudioView::Get(), nullptr);
  EXPECT_STREQ(frame->GetStatusText(), "");
  v->OnActivateView(TRUE, v, &other);
  EXPECT_EQ(CAudioView::GetActive(), v);
  Close(v);
  EXPECT_EQ(CAudioView::GetActive(), nullptr) << "a closed view is never the active one";
  EXPECT_EQ(IActiveAudioView::Get(), nullptr);
}

TEST_F(AudioViewCommandsTest, EachToolIdSelectsItsToolAndTheSelectToolIsMarked) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(doccmdtest::Update(v, ID_AUDV_TOOL_SELECT).bEnabled);
  EXPECT_EQ(doccmdtest::Update(v, ID_AUDV_TOOL_SELECT).nCheck, 1);
  for (UINT id : {ID_AUDV_SPLIT_EVENTS, ID_AUDV_EVENT_PROPERTIES})
    EXPECT_FALSE(doccmdtest::Update(v, id).bEnabled) << id;
  // An id of no tool selects the Select tool.
  struct Case {
    int id, tool;
  } cases[] = {{10, CAudioTool::ToolScissors}, {11, CAudioTool::ToolLine}, {12, CAudioTool::ToolScrub},
               {0, CAudioTool::ToolSelect},    {10, CAudioTool::ToolScissors}, {99, CAudioTool::ToolSelect}};
  // The ids 0 and 99 each follow a different tool, which is why 10 appears twice: falling back to
  // Select must be a real change and not the tool that was already chosen.
  for (const Case& c : cases) {
    v->SetToolById(c.id);
    EXPECT_EQ(v->m_pTool->GetId(), c.tool) << c.id;
  }
}

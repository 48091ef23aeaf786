// The video view on a real song and the engine's video graph: placing the
// picture by each stretch mode, the view of a song without video, the
// time strip's formats and the frame's size, the picture at Now, frame
// stepping, full screen and back, and the layout record.
#include <QTest>

#include <cstdio>
#include <cstring>

#include "AfxFontDialog.h"
#include "AfxFrame.h"
#include "CAudTransport.h"
#include "CMemFile.h"
#include "DocHints.h"
#include "VideoViewRes.h"
#include "VideoViewTestSupport.h"

using videoviewtest::ColourDistance;
using videoviewtest::VideoViewTest;

namespace {

// Needs no window, since the rule is a static function of the mode, the native size and the room.
// Whole multiples: 320x240 fits 700x500 twice, giving 640x480. In 100x50 the width would need
// division by 4 and the height by 5; the larger one rules, giving 64x48. Keeping the aspect in
// 400x100, the height limits the picture and its width is 100 * 320 / 240, cut to 133.
TEST(VideoViewPlacement, EachStretchModeSizesThePictureByItsRule) {
  struct Case {
    int mode;
    long w, h;
    int cx, cy;
    BOOL placed;
    long width, height;
  } cases[] = {
      {CVideoView::STRETCH_INTEGRAL, 320, 240, 700, 500, TRUE, 640, 480},
      {CVideoView::STRETCH_INTEGRAL, 320, 240, 300, 200, TRUE, 160, 120},
      {CVideoView::STRETCH_INTEGRAL, 320, 240, 320, 240, TRUE, 320, 240},
      {CVideoView::STRETCH_INTEGRAL, 320, 240, 100, 50, TRUE, 64, 48},
      {CVideoView::STRETCH_INTEGRAL, 320, 240, 0, 200, TRUE, 0, 0},
      {CVideoView::STRETCH_ASPECT, 320, 240, 400, 100, TRUE, 133, 100},
      {CVideoView::STRETCH_ASPECT, 320, 240, 400, 600, TRUE, 400, 300},
      {CVideoView::STRETCH_NATIVE, 320, 240, 50, 50, TRUE, 320, 240},
      {CVideoView::STRETCH_WINDOW, 320, 240, 700, 500, TRUE, 700, 500},
      {CVideoView::STRETCH_WINDOW, 320, 240, -5, 500, TRUE, 0, 500},
      {CVideoView::STRETCH_FULLSCREEN, 320, 240, 700, 500, FALSE, 0, 0},
      // No native size: nothing to divide by, nothing placed.
      {CVideoView::STRETCH_INTEGRAL, 0, 240, 700, 500, FALSE, 0, 0},
      {CVideoView::STRETCH_ASPECT, 320, 0, 700, 500, FALSE, 0, 0},
  };
  for (const Case& k : cases) {
    // Start at -1 so that the zeros expected of the refused cases are seen to be written by the
    // function, even when it returns FALSE. A negative width of the room counts as 0.
    long w = -1, h = -1;
    EXPECT_EQ(CVideoView::ComputePictureSize(k.mode, k.w, k.h, k.cx, k.cy, &w, &h), k.placed)
        << k.mode << " " << k.cx << "x" << k.cy;
    EXPECT_EQ(w, k.width) << k.mode << " " << k.cx << "x" << k.cy;
    EXPECT_EQ(h, k.height) << k.mode << " " << k.cx << "x" << k.cy;
  }
}

}  // namespace

TEST_F(VideoViewTest, ASongWithoutVideoShowsTheStripOverBlackAndItsCommandsThatNeedAClipAreDisabled) {
  ASSERT_NE(nullptr, OpenView());
  CString title;
  m_view->GetTitle(title);
  EXPECT_EQ(std::string(title), std::string(m_doc->GetTitle()) + " - Video [No Video]");
  EXPECT_FALSE(m_view->IsAttached());
  for (UINT id : {ID_VIDEO_DELETE, ID_VIDEO_PROPERTIES, ID_VIDEO_FULLSCREEN}) {
    // Starts at the opposite of what is expected, so a call that writes nothing fails the check.
    // The M:B:T check below starts from FALSE for the same reason.
    BOOL enabled = TRUE;
    m_view->GetItemState(id, &enabled, nullptr);
    EXPECT_FALSE(enabled) << id;
  }
  BOOL enabled = FALSE, checked = FALSE;
  m_view->GetItemState(ID_VIDEO_MBT, &enabled, &checked);
  EXPECT_TRUE(enabled && checked) << "M:B:T is the format of a new view";
  const QImage img = Grab();
  ASSERT_FALSE(img.isNull());
  ASSERT_GT(m_view->m_sizeStrip.cy, 10);
  // A point near the lower left corner, far from the strip at the top.
  EXPECT_EQ(QColor(img.pixel(1, img.height() - 2)), QColor(0, 0, 0)) << "black below the strip";
  // Counts only pixels of pure red, so the blended edges of the digits are left out and the limit
  // can stay low whatever the font's smoothing does.
  int red = 0;
  for (int y = 0; y < m_view->m_sizeStrip.cy; y++)
    for (int x = 0; x < img.width(); x++) red += QColor(img.pixel(x, y)) == QColor(255, 0, 0);
  EXPECT_GT(red, 30) << "the time in red in the strip";
  // The menu shows those items disabled too.
  std::vector<std::pair<UINT, UINT>> states;
  // The hook receives the finished menu in place of the user, and its 0 means that no command was
  // chosen. The animate command is asked for as a contrast: it stays available without a clip.
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    CMenu* menu = CMenu::FromHandle(h);
    for (UINT id : {ID_VIDEO_DELETE, ID_VIDEO_PROPERTIES, ID_VIDEO_ANIMATE})
      states.push_back({id, menu->GetMenuState(id, MF_BYCOMMAND)});
    return 0;
  });
  m_view->ShowContextMenu(CPoint(10, 10));
  AfxSetTrackPopupHook(nullptr);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_TRUE(states[0].second & MF_GRAYED);
  EXPECT_TRUE(states[1].second & MF_GRAYED);
  EXPECT_FALSE(states[2].second & MF_GRAYED);
}

TEST_F(VideoViewTest, TheViewOwnsTheVideoWindowAndPlacesThePictureByItsStretchMode) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->IsAttached());
  CString title;
  m_view->GetTitle(title);
  EXPECT_EQ(std::string(title), std::string(m_doc->GetTitle()) + " - Video [Pattern.avi]");
  CVideoWindow* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), m_view->AfxGetWidget()) << "a child of the view while attached";
  struct Case {
    UINT id;
    int cx, cy;
    int width, height;
  } cases[] = {{ID_VIDEO_INTEGRAL, 700, 500, 640, 480},
               {ID_VIDEO_INTEGRAL, 300, 200, 160, 120},
               {ID_VIDEO_ASPECT, 400, 100, 133, 100},
               {ID_VIDEO_STRETCH, 410, 230, 410, 230},
               {ID_VIDEO_ORIGINAL, 700, 500, 320, 240}};
  for (const Case& k : cases) {
    ASSERT_TRUE(m_view->OnViewCommand(k.id));
    m_view->m_bPlacePending = TRUE;
    // Given a room of its own below a strip of 20 pixels, so the expected sizes do not depend on
    // how large the real view happens to be.
    m_view->PlaceVideo(0, 20, k.cx, k.cy);
    EXPECT_EQ(w->width(), k.width) << k.id << " in " << k.cx << "x" << k.cy;
    EXPECT_EQ(w->height(), k.height) << k.id << " in " << k.cx << "x" << k.cy;
    // In 700x500 a picture of 640x480 stands at x = (700 - 640) / 2 = 30 and y = 20 + (500 - 480)
    // / 2 = 30. Odd remainders are cut: 133 in a width of 400 gives 133, not 133.5.
    EXPECT_EQ(w->x(), (k.cx - k.width) / 2) << "centred";
    EXPECT_EQ(w->y(), 20 + (k.cy - k.height) / 2) << "centred below the strip";
    EXPECT_TRUE(w->isVisibleTo(m_view->AfxGetWidget()));
  }
  m_view->GetParentFrame()->DestroyWindow();
  // The view goes with its frame, so the pointer is cleared before anything else can use it. The
  // video window is still used below, because it belongs to the graph and not to the view.
  m_view = nullptr;
  AfxPumpMessages();
  EXPECT_EQ(w->parentWidget(), nullptr) << "the window leaves the view with it";
  EXPECT_EQ(Window(), w) << "and lives on with the graph";
}

TEST_F(VideoViewTest, ThePictureFollowsNowWhileStoppedAndShowsThePatternsColours) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  struct Case {
    // In units of 100 ns, so the cases look at 1.5 and 0.5 seconds. The later one comes first,
    // which makes the second a move backwards.
    LONGLONG t;
    QColor left, right;
  } cases[] = {{15000000, QColor(0, 0, 255), QColor(255, 255, 255)}, {5000000, QColor(255, 0, 0), QColor(0, 255, 0)}};
  for (const Case& k : cases) {
    MoveNow(TicksAt(k.t));
    // The tolerance is 400,000 units or 40 ms, one picture at 25 a second, because the graph may
    // stand at the start of the picture that covers the time.
    EXPECT_NEAR((double)VideoPosition(), (double)k.t, 400000.0);
    const QImage img = Grab();
    CVideoWindow* w = Window();
    // The image is of the whole view, so the window's place is added to reach the picture. The two
    // points lie at half height, 40 pixels from either side of a picture 320 wide, well inside the
    // left and right colour fields.
    const QPoint origin = w->pos();
    const QColor left(img.pixel(origin.x() + 40, origin.y() + 120)), right(img.pixel(origin.x() + 280, origin.y() + 120));
    // A distance and not equality, because compression and colour conversion do not give the
    // pattern's colours back exactly.
    EXPECT_LE(ColourDistance(left, k.left), 40) << left.name().toStdString() << " at " << k.t;
    EXPECT_LE(ColourDistance(right, k.right), 40) << right.name().toStdString() << " at " << k.t;
  }
}

TEST_F(VideoViewTest, NoneShrinksTheFrameByTheStripAndAnotherFormatOnlyRepaintsTheStrip) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  const CRect before = FrameRect();
  // Kept now, as the command for no time sets the strip's height to zero and the frame is then
  // compared with this value.
  const int strip = (int)m_view->m_sizeStrip.cy;
  ASSERT_GT(strip, 10);
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_SMPTE));
  EXPECT_EQ(FrameRect(), before) << "the frame keeps its size";
  EXPECT_EQ(m_view->m_nTimeFormat, CVideoView::FORMAT_SMPTE);
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_NOTIME));
  EXPECT_EQ(m_view->m_sizeStrip.cy, 0);
  // The height given up is exactly that of the strip, so the room for the picture stays the same.
  EXPECT_EQ(FrameRect().Height(), before.Height() - strip);
  EXPECT_EQ(FrameRect().Width(), before.Width()) << "the picture is wider than the strip";
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_FRAMES));
  EXPECT_EQ(FrameRect().Height(), before.Height()) << "a strip again";
  MoveNow(TicksAt(10000000));
  // 1 second at 25 pictures a second is frame 25.
  EXPECT_EQ(std::string(m_view->FormatTime(m_seq->GetNow(), m_aud)), "25") << "the frame at 1 s";
}

TEST_F(VideoViewTest, CtrlRightStepsByTheFrameSkipAndMovesNowOnce) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  EXPECT_EQ(m_view->m_nFrameSkip, 5);
  MoveNow(TicksAt(4000000));   // frame 10
  const LONGLONG start = VideoPosition();
  QWidget* widget = m_view->AfxGetWidget();
  QTest::keyClick(widget, Qt::Key_Right, Qt::ControlModifier);
  AfxPumpMessages();
  const LONGLONG stepped = VideoPosition();
  // The skip of 5 is multiplied by 400,000 units a picture: from 0.4 seconds the video goes to 0.6
  // seconds.
  EXPECT_EQ(stepped, start + 5 * 400000) << "five frames of 40 ms";
  EXPECT_EQ(m_seq->GetNow(), TicksAt(stepped)) << "Now moved to the new picture";
  // The Now notice that follows does not move the picture again; the next one does.
  m_seq->SetNow(TicksAt(start));
  m_doc->UpdateAllViews(nullptr, HINT_NOW_TIME, nullptr);
  // The step moved Now itself, and the view passes over one notice for that. The first update here
  // is swallowed although Now has been set back, and the second one seeks.
  EXPECT_EQ(VideoPosition(), stepped);
  m_doc->UpdateAllViews(nullptr, HINT_NOW_TIME, nullptr);
  EXPECT_NEAR((double)VideoPosition(), (double)start, 400000.0);

  QTest::keyClick(widget, Qt::Key_Left);
  AfxPumpMessages();
  // Without Ctrl the step is a single picture whatever the frame skip is.
  EXPECT_NEAR((double)VideoPosition(), (double)(start - 400000), 1.0) << "one frame back";
  const LONGLONG here = VideoPosition();
  // The audio scrub tool scrubs the play document's video.
  CAudTransport::m_pPlayDoc = m_aud;
  ASSERT_EQ(g_theVideoPlayer.EnableScrubbing(TRUE), S_OK);
  QTest::keyClick(widget, Qt::Key_Right);
  AfxPumpMessages();
  EXPECT_EQ(VideoPosition(), here) << "no step while a scrub drives the video";
  g_theVideoPlayer.EnableScrubbing(FALSE);
  CAudTransport::m_pPlayDoc = nullptr;
  // PreRoll comes before Start. The video now runs on its own, and the test compares Now and not
  // the video's position, which may change by itself while playing.
  ASSERT_EQ(g_theVideoPlayer.PreRoll(m_aud), S_OK);
  ASSERT_EQ(g_theVideoPlayer.Start(m_aud), S_OK);
  const LONG now = m_seq->GetNow();
  QTest::keyClick(widget, Qt::Key_Right);
  QTest::keyClick(widget, Qt::Key_BracketRight);
  AfxPumpMessages();
  EXPECT_EQ(m_seq->GetNow(), now) << "no step while the video plays";
  g_theVideoPlayer.Stop(m_aud);
  QTest::keyClick(widget, Qt::Key_BracketRight);
  AfxPumpMessages();
  // The same key that did nothing during playback works after Stop, so the check above did not
  // pass merely because the key is unknown.
  EXPECT_NE(m_seq->GetNow(), now) << "']' steps once stopped";
}

TEST_F(VideoViewTest, FullScreenEndsByEscByAClickAndWhenItsWindowIsClosed) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  // Sets the mode that every way out of full screen has to return to.
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_INTEGRAL));
  CVideoWindow* w = Window();
  enum How { kEsc, kClick, kClosed };
  struct Case {
    const char* how;
    How kind;
  } cases[] = {{"Esc", kEsc}, {"a click", kClick}, {"the window manager closing it", kClosed}};
  for (const Case& k : cases) {
    ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_FULLSCREEN)) << k.how;
    AfxPumpMessages();
    EXPECT_EQ(m_view->m_nStretchMode, CVideoView::STRETCH_FULLSCREEN);
    EXPECT_TRUE(w->IsFullScreen());
    // In full screen the video window leaves the view and becomes a top-level window, so the key,
    // the click and the close below are sent to it and not to the view.
    EXPECT_TRUE(w->isWindow()) << "a window of its own";
    BOOL enabled = TRUE;
    m_view->GetItemState(ID_VIDEO_SMPTE, &enabled, nullptr);
    EXPECT_FALSE(enabled) << "no strip commands in full screen";
    if (k.kind == kEsc) QTest::keyClick(w, Qt::Key_Escape);
    else if (k.kind == kClick) QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    else w->close();
    // Leaving full screen is checked only after the pending messages have run.
    AfxPumpMessages();
    EXPECT_EQ(m_view->m_nStretchMode, CVideoView::STRETCH_INTEGRAL) << k.how;
    EXPECT_FALSE(w->IsFullScreen()) << k.how;
    EXPECT_EQ(w->parentWidget(), m_view->AfxGetWidget()) << k.how;
  }
}

namespace {
// Writes the low 32 bits with the lowest byte first. The cast to unsigned makes the shifts well
// defined for negative values too; 0x030201 becomes the bytes 01 02 03 00.
std::string Le32(long v) {
  std::string s;
  for (int i = 0; i < 4; i++) s += (char)((unsigned long)v >> (8 * i));
  return s;
}
// Reads from the beginning whatever the current position is, and leaves the position at the end.
std::string Contents(CMemFile& f) {
  std::string s((size_t)f.GetLength(), '\0');
  f.SeekToBegin();
  f.Read(s.data(), (UINT)s.size());
  return s;
}
}  // namespace

TEST_F(VideoViewTest, TheLayoutRecordIsEightyBytesAndTheFaceAndDamagedRecordsAreRefused) {
  ASSERT_NE(nullptr, OpenView());
  m_view->m_strFace = "Courier";
  m_view->m_nFontSize = 24;
  m_view->m_crText = RGB(1, 2, 3);
  m_view->m_nBackground = 1;
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_FRAMES));
  CMemFile f;
  ASSERT_TRUE(m_view->SaveLayout(&f));
  const std::string bytes = Contents(f);
  // A placement of 44 bytes and nine numbers of 4 make the fixed 80, and "Courier" with its zero
  // adds 8.
  ASSERT_EQ(bytes.size(), 88u);
  WINDOWPLACEMENT wp{};
  GetWindowPlacement(m_view->GetParent()->m_hWnd, &wp);
  // The stored placement carries its own length field, so the expected copy has to carry it too
  // for the bytes to agree.
  wp.length = sizeof wp;
  std::string expected(reinterpret_cast<const char*>(&wp), sizeof wp);
  // The order is the format of the record: 3 is the frames format, the third number the
  // background, the fifth and sixth the video's width and height, 0 without a clip. Then come the
  // font size, the colour, red in the lowest byte, and the length of the face name including its
  // zero. That length stands at byte 76.
  expected += Le32(3) + Le32(0) + Le32(1) + Le32(0) + Le32(0) + Le32(0) + Le32(24) + Le32(0x030201) + Le32(8);
  expected += std::string("Courier") + '\0';
  EXPECT_EQ(bytes, expected);

  // The chunk's length is passed apart from the bytes, so a case can claim fewer than the file
  // holds.
  auto load = [&](const std::string& b, DWORD length) {
    CMemFile in;
    in.Write(b.data(), (UINT)b.size());
    in.SeekToBegin();
    return m_view->LoadLayout(&in, nullptr, length, 2);
  };
  // Set to a format other than the one in the record, so a refused record that had been applied in
  // part would show.
  m_view->m_nTimeFormat = CVideoView::FORMAT_MBT;
  // Both records are consistent in their lengths, and only the name is at fault: 40 characters
  // where 32 are the limit, and 8 characters without a zero among them.
  std::string longName = bytes.substr(0, 76) + Le32(40) + std::string(39, 'A') + '\0';
  std::string noZero = bytes.substr(0, 76) + Le32(8) + "Courierx";
  struct Case {
    const char* what;
    std::string b;
    DWORD length;
  } refused[] = {{"79 bytes", bytes.substr(0, 79), 79},
                 {"a name past the chunk", bytes, 87},
                 {"a name of more than 32", longName, (DWORD)longName.size()},
                 {"a name without its zero", noZero, (DWORD)noZero.size()}};
  for (const Case& k : refused) {
    EXPECT_FALSE(load(k.b, k.length)) << k.what;
    EXPECT_EQ(m_view->m_nTimeFormat, CVideoView::FORMAT_MBT) << k.what << " changes nothing";
  }
  // Changed beforehand so that the accepted record visibly brings the old values back.
  m_view->m_strFace = "Arial";
  m_view->m_nBackground = 0;
  ASSERT_TRUE(load(bytes, 88));
  EXPECT_EQ(m_view->m_nTimeFormat, CVideoView::FORMAT_FRAMES);
  EXPECT_EQ(m_view->m_nBackground, 1);
  EXPECT_STREQ(m_view->m_strFace, "Courier");
  EXPECT_EQ(m_view->m_nFontSize, 24);
  EXPECT_EQ(m_view->m_crText, RGB(1, 2, 3));
}

TEST_F(VideoViewTest, ALayoutOfAnotherVideoSizeKeepsTheComputedFrame) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->IsAttached());
  const CRect computed = FrameRect();
  CMemFile f;
  ASSERT_TRUE(m_view->SaveLayout(&f));
  std::string bytes = Contents(f);
  WINDOWPLACEMENT wp;
  std::memcpy(&wp, bytes.data(), sizeof wp);
  wp.showCmd = SW_SHOWNORMAL;
  // A frame of 100x80, unlike the size computed for the clip, so the two outcomes can be told
  // apart by size alone.
  wp.rcNormalPosition = {10, 10, 110, 90};
  std::memcpy(bytes.data(), &wp, sizeof wp);
  auto load = [&](long w, long h) {
    // Bytes 60 to 67 of the record are the video's width and height. Only these are replaced, and
    // the length stays the same.
    std::string b = bytes.substr(0, 60) + Le32(w) + Le32(h) + bytes.substr(68);
    CMemFile in;
    in.Write(b.data(), (UINT)b.size());
    in.SeekToBegin();
    return m_view->LoadLayout(&in, nullptr, (DWORD)b.size(), 2);
  };
  // The load succeeds although the size does not match the clip: the record is accepted and just
  // its placement is passed over.
  ASSERT_TRUE(load(160, 120));
  AfxPumpMessages();
  EXPECT_EQ(FrameRect().Size(), computed.Size()) << "the stored placement is of another video";
  ASSERT_TRUE(load(320, 240));
  AfxPumpMessages();
  // The right edge 110 less the left edge 10.
  EXPECT_EQ(FrameRect().Width(), 100) << "the same video: the stored placement";
}

TEST_F(VideoViewTest, TheFontCommandTakesTheChosenFontAndTheFrameFitsItsStripOnWhite) {
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_WHITE));
  const CRect before = FrameRect();
  const int strip = (int)m_view->m_sizeStrip.cy;
  DWORD flags = 0;
  INT minSize = 0, maxSize = 0, offeredSize = 0;
  COLORREF offered = 1;
  std::string offeredFace;
  // Stands in for the font dialog. It notes what the view offers before writing its own choice
  // into the same structure, since afterwards the offered values are overwritten.
  AfxSetChooseFontHook([&](CHOOSEFONT* cf) {
    flags = cf->Flags;
    minSize = cf->nSizeMin;
    maxSize = cf->nSizeMax;
    offered = cf->rgbColors;
    offeredSize = cf->iPointSize;
    offeredFace = cf->lpLogFont->lfFaceName;
    std::snprintf(cf->lpLogFont->lfFaceName, LF_FACESIZE, "DejaVu Sans");
    // The point size is in tenths: 605 means 60.5 points, of which the view keeps 60. The 300
    // offered is likewise 30 points.
    cf->iPointSize = 605;
    cf->rgbColors = RGB(0, 0, 255);
    return TRUE;
  });
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_FONT));
  AfxSetChooseFontHook(nullptr);
  EXPECT_EQ(offeredFace, "Arial") << "the face of a new view";
  EXPECT_EQ(offeredSize, 300);
  EXPECT_EQ(offered, RGB(255, 0, 0));
  EXPECT_EQ(minSize, 18);
  EXPECT_EQ(maxSize, 96);
  const DWORD want = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_NOVECTORFONTS | CF_LIMITSIZE |
                     CF_FORCEFONTEXIST | CF_ANSIONLY;
  // Masked so that flags beyond the required ones do not matter.
  EXPECT_EQ(flags & want, want);
  EXPECT_STREQ(m_view->m_strFace, "DejaVu Sans");
  EXPECT_EQ(m_view->m_nFontSize, 60) << "whole points";
  EXPECT_EQ(m_view->m_crText, RGB(0, 0, 255));
  const int grown = (int)m_view->m_sizeStrip.cy;
  EXPECT_GT(grown, strip) << "a taller strip for 60 points";
  AfxPumpMessages();
  // The frame grows by the difference of the two strips, so the room for the picture is not
  // reduced by the larger font.
  EXPECT_EQ(FrameRect().Height(), before.Height() + grown - strip) << "the frame fits the new strip";
  const QImage img = Grab();
  EXPECT_EQ(QColor(img.pixel(1, img.height() - 2)), QColor(255, 255, 255)) << "white below the strip";
  int blue = 0;
  for (int y = 0; y < grown; y++)
    for (int x = 0; x < img.width(); x++) blue += QColor(img.pixel(x, y)) == QColor(0, 0, 255);
  EXPECT_GT(blue, 30) << "the time in the chosen colour";

  // Cancel keeps the font.
  AfxSetChooseFontHook([](CHOOSEFONT*) { return FALSE; });
  // A cancelled dialog makes the command itself report FALSE.
  EXPECT_FALSE(m_view->OnViewCommand(ID_VIDEO_FONT));
  AfxSetChooseFontHook(nullptr);
  EXPECT_STREQ(m_view->m_strFace, "DejaVu Sans");
}

TEST_F(VideoViewTest, WithoutVideoTheFrameNumberIsZeroAndNoKeyMovesNow) {
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_FRAMES));
  // Set to 1 second, so the "0" below cannot come from a song standing at its start.
  m_seq->SetNow(TicksAt(10000000));
  EXPECT_EQ(std::string(m_view->FormatTime(m_seq->GetNow(), m_aud)), "0") << "a track of no length has no frames";
  const LONG now = m_seq->GetNow();
  QTest::keyClick(m_view->AfxGetWidget(), Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(m_view->AfxGetWidget(), Qt::Key_BracketLeft);
  AfxPumpMessages();
  EXPECT_EQ(m_seq->GetNow(), now);
}

TEST_F(VideoViewTest, AGraphRebuiltByAnotherHandIsLetGoAtOnceAndShownAgain) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  ASSERT_TRUE(m_view->IsAttached());
  // A rebuild the view did not start: the old renderer is let go before it goes.
  ASSERT_EQ(g_theVideoPlayer.OnModifyTrack(m_aud), S_OK);
  // Checked before any messages are pumped: letting go happens inside the call that rebuilds the
  // graph, while attaching to the new one waits for the message loop.
  EXPECT_FALSE(m_view->IsAttached()) << "told before the graph let go";
  AfxPumpMessages();
  ASSERT_TRUE(m_view->IsAttached()) << "and attached to the new graph";
  // Fetched only now, because the rebuilt graph brings its own renderer and a window pointer taken
  // before it would be out of date.
  CVideoWindow* w = Window();
  EXPECT_EQ(w->parentWidget(), m_view->AfxGetWidget());
  MoveNow(TicksAt(15000000));
  const QImage img = Grab();
  const QPoint origin = w->pos();
  EXPECT_LE(ColourDistance(QColor(img.pixel(origin.x() + 40, origin.y() + 120)), QColor(0, 0, 255)), 40)
      << "the new graph's picture in the view";

  // The song's audio goes with the view open: the view lets go while the
  // window still exists.
  delete m_aud;
  // Cleared because the document was deleted here, and the sequence is pointed back at the song's
  // own audio document so that it does not keep the deleted one.
  m_aud = nullptr;
  m_seq->m_pAudDoc = m_songAud;
  EXPECT_FALSE(m_view->IsAttached());
  // Runs what was posted while the view let go, to show that nothing pending still needs the
  // deleted document.
  AfxPumpMessages();
}

TEST_F(VideoViewTest, TwoClipsAreNamedAsMultipleInTheTitle) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  // With a second clip on the track the title names no file any more, where a single clip would
  // show as "[Pattern.avi]".
  ASSERT_EQ(Track()->AddClip(media.silent.c_str(), nullptr, FALSE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  CString title;
  m_view->GetTitle(title);
  EXPECT_EQ(std::string(title), std::string(m_doc->GetTitle()) + " - Video [Multiple clips]");
}

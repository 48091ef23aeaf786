// The Video Properties sheet of the video view: trims that are refused and
// shown again, a trim-out at the full length storing the exact length as
// one undo step, OK without a change, and an MPEG clip that cannot be
// moved or trimmed.
#include <map>

#include "AfxMsgBox.h"
#include "CPropertySheet.h"
#include "CUndoHistory.h"
#include "CVideoClip.h"
#include "CVideoSettingsPropPage.h"
#include "AfxPropSheet.h"
#include "VideoViewRes.h"
#include "VideoViewTestSupport.h"

using videoviewtest::VideoViewTest;

namespace {

class VideoPropertiesTest : public VideoViewTest {
 protected:
  // The sheet hooks capture locals of the test bodies by reference, so they are cleared before the
  // base class takes down the view and the song.
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    VideoViewTest::TearDown();
  }
  CVideoClip* Clip() { return Track()->GetClip(Track()->GetActiveClip()); }
  // Types frames into a trim field of the settings page, as SMPTE text.
  void TypeFrames(CPropertySheet* s, int id, int frames) {
    CString text;
    CPropFrames(frames).ToString(text, m_seq);
    s->GetPage(0)->SetDlgItemText(id, text);
  }
  // The untrimmed length of the clip, in reference time units of 100 ns, turned into the song's
  // SMPTE frames. These are not the pictures of the video, whose rate may differ.
  LONG WholeFrames() { return m_seq->GetTempoMap()->RefTimeToFrames(Clip()->GetDuration(TRUE)); }
};

}  // namespace

TEST_F(VideoPropertiesTest, TrimInEqualToTrimOutIsRefusedAndTheSheetShowsAgain) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  BOOL enabled = FALSE;
  m_view->GetItemState(ID_VIDEO_PROPERTIES, &enabled, nullptr);
  ASSERT_TRUE(enabled);
  int shown = 0;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    // The hook is called for each showing of the sheet. The first enters equal trims and presses
    // OK, which is refused; the second finds the sheet open again and cancels, since another OK
    // with the same values would be refused once more.
    if (++shown == 1) {
      TypeFrames(s, IDC_VIDEO_TRIM_IN, 10);
      TypeFrames(s, IDC_VIDEO_TRIM_OUT, 10);
      s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else {
      CString in;
      s->GetPage(0)->GetDlgItemText(IDC_VIDEO_TRIM_IN, in);
      CString want;
      CPropFrames(10).ToString(want, m_seq);
      EXPECT_STREQ(in, want) << "the entered values come back";
      s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  const int steps = m_doc->GetUndoHistory().GetPos();
  EXPECT_FALSE(m_view->EditVideoProperties());
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Trim-in must be less than Trim-out to be valid");
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps);
  EXPECT_EQ(Clip()->GetDuration(FALSE), Clip()->GetDuration(TRUE)) << "untrimmed";
}

TEST_F(VideoPropertiesTest, ATrimOutAtTheFullLengthStoresTheExactLengthAsOneStep) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  const LONGLONG whole = Clip()->GetDuration(TRUE);
  // 2 s in the song's SMPTE frames.
  const LONG frames = WholeFrames();
  // 20,000,000 units of 100 ns are 2 seconds, the known length of the test video.
  ASSERT_EQ(frames, m_seq->GetTempoMap()->RefTimeToFrames(20000000));
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    TypeFrames(s, IDC_VIDEO_TRIM_IN, 5);
    TypeFrames(s, IDC_VIDEO_TRIM_OUT, frames);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const int steps = m_doc->GetUndoHistory().GetPos();
  EXPECT_TRUE(m_view->EditVideoProperties());
  // Neither start value is a possible trim, so a call that left them unwritten would fail the
  // checks.
  LONGLONG ts = -1, te = -1;
  Clip()->GetTrim(&ts, &te);
  // A frame count converted back to time need not land on the clip's exact end, so the full count
  // has to store the whole length itself. The trim-in has no such case and is the plain conversion
  // of 5 frames.
  EXPECT_EQ(te, whole) << "exactly the whole length";
  EXPECT_EQ(ts, m_seq->GetTempoMap()->FramesToRefTime(5));
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps + 1);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_TRUE(m_view->IsAttached()) << "the view shows the trimmed clip";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  Clip()->GetTrim(&ts, &te);
  EXPECT_EQ(ts, 0);
  EXPECT_EQ(te, whole);
}

TEST_F(VideoPropertiesTest, OkWithoutAChangeReportsNoChange) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  m_doc->SetModifiedFlag(FALSE);
  int shown = 0;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    shown++;
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const int steps = m_doc->GetUndoHistory().GetPos();
  EXPECT_FALSE(m_view->EditVideoProperties());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps);
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(VideoPropertiesTest, OnlyAnAviClipHasItsStartAndTrimsToEdit) {
  VIDEO_MEDIA_OR_SKIP();
  struct Case {
    const std::string* path;
    BOOL editable;
  } cases[] = {{&media.mpeg, FALSE}, {&media.avi, TRUE}};
  for (const Case& k : cases) {
    Track()->RemoveAllClips();
    ASSERT_EQ(Track()->AddClip(k.path->c_str(), nullptr, TRUE), S_OK) << *k.path;
    // The view is opened in the first round only, and the second round works on the same view
    // after the clip under it was exchanged.
    if (!m_view) {
      ASSERT_NE(nullptr, OpenView());
    }
    std::vector<BOOL> states;
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      for (int id : {IDC_VIDEO_START, IDC_VIDEO_TRIM_IN, IDC_VIDEO_TRIM_OUT})
        states.push_back(s->GetPage(0)->GetDlgItem(id)->IsWindowEnabled());
      s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_FALSE(m_view->EditVideoProperties());
    // Expects three equal states, for the start, the trim-in and the trim-out. A hook that never
    // ran would leave the list empty and fail here as well.
    EXPECT_EQ(states, std::vector<BOOL>(3, k.editable)) << *k.path;
  }
}

TEST_F(VideoPropertiesTest, TheInfoPageDescribesTheClipAndTheSheetReopensOnTheLastPage) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  // Original size makes the current size in the texts equal the native 320x240, however large the
  // view is.
  ASSERT_TRUE(m_view->OnViewCommand(ID_VIDEO_ORIGINAL));
  // 10,000,000 units are 1 second, which at 25 pictures a second is picture 25 of the 50 that the
  // info page reports.
  MoveNow(TicksAt(10000000));
  std::map<int, std::string> texts;
  std::vector<int> opened;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    // Read before the page is changed, so it tells which page the sheet opened on. The hook then
    // leaves the sheet on page 1, which the next showing has to remember.
    opened.push_back(s->GetActiveIndex());
    // A property page gets its window when it is first made active, so its controls can be read
    // only after this.
    ASSERT_TRUE(s->SetActivePage(1));
    for (int id : {IDC_VIDEO_DURATION, IDC_VIDEO_FRAMES, IDC_VIDEO_CURRENT_FRAME, IDC_VIDEO_FPS, IDC_VIDEO_NATIVE_SIZE,
                   IDC_VIDEO_CURRENT_SIZE, IDC_VIDEO_FILE, IDC_VIDEO_FORMAT_TAG, IDC_VIDEO_ATTRIBUTES, IDC_VIDEO_LENGTH}) {
      CString t;
      s->GetPage(1)->GetDlgItemText(id, t);
      texts[id] = t.GetString();
    }
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(m_view->EditVideoProperties());
  std::string duration;
  m_seq->GetTempoMap()->FormatSmpte(TicksAt(20000000), duration);
  EXPECT_EQ(texts[IDC_VIDEO_DURATION], duration);
  EXPECT_EQ(texts[IDC_VIDEO_FRAMES], "50");
  EXPECT_EQ(texts[IDC_VIDEO_CURRENT_FRAME], "25") << "the picture at 1 s";
  EXPECT_EQ(texts[IDC_VIDEO_FPS], "25.000");
  EXPECT_EQ(texts[IDC_VIDEO_NATIVE_SIZE], "320x240");
  EXPECT_EQ(texts[IDC_VIDEO_CURRENT_SIZE], "320x240") << "original size";
  EXPECT_EQ(texts[IDC_VIDEO_FILE], media.avi);
  EXPECT_EQ(texts[IDC_VIDEO_FORMAT_TAG], "PCM");
  EXPECT_EQ(texts[IDC_VIDEO_ATTRIBUTES], "44100 Hz, 16 Bits, Stereo");
  EXPECT_EQ(texts[IDC_VIDEO_LENGTH], "50 Frames (2.0 Seconds)");
  EXPECT_EQ(m_view->m_nPropertiesPage, 1);
  // The same hook runs a second time and adds the page this showing opened on.
  EXPECT_FALSE(m_view->EditVideoProperties());
  EXPECT_EQ(opened, (std::vector<int>{0, 1})) << "the second showing opens on the page left last";
}

TEST_F(VideoPropertiesTest, DecoderShowsTheDecodersPagesFromTheSettingsPage) {
  VIDEO_MEDIA_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(media.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_NE(nullptr, OpenView());
  std::vector<std::string> sheets;
  // The hook is entered again while it is still running: in the first sheet it clicks Decoder,
  // which opens the second sheet and calls the hook for that one. The count of titles tells the
  // two apart, so the inner call only cancels. The title is stored before the click, which puts
  // the outer sheet first in the list.
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CString title;
    s->GetWindowText(title);
    sheets.push_back(title.GetString());
    if (sheets.size() == 1) {
      CWnd* decoder = s->GetPage(0)->GetDlgItem(IDC_VIDEO_DECODER);
      EXPECT_TRUE(decoder->IsWindowEnabled()) << "the graph's decoder has pages";
      s->GetPage(0)->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIDEO_DECODER, BN_CLICKED), (LPARAM)decoder->m_hWnd);
    }
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_FALSE(m_view->EditVideoProperties());
  ASSERT_EQ(sheets.size(), 2u) << "the decoder's sheet over the video's";
  EXPECT_EQ(sheets[0], "Video Properties");
}

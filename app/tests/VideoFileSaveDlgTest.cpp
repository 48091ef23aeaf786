// The AVI export's save dialog over the system's compressor lists: "No
// Compression" first and the lists' own in their order, the first entry
// standing for the "Microsoft RLE" compressor where one is listed, the
// video compressor's settings read from the chosen filter, the quality's
// track bar and the property pages' buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CFileDialog.h"
#include "CPropertySheet.h"
#include "CVideoFileSaveDlg.h"
#include "CVideoPlayer.h"
#include "TestEnv.h"
#include "VideoViewRes.h"
#include "VideoViewTestSupport.h"
#include "dshow/CMediaType.h"
#include "video/CEncoderFilter.h"
#include "video/CMediaFileSource.h"

namespace {

// A compressor listed under the name of the system's run-length encoder:
// Motion JPEG at a bit rate of 256,000.
const CLSID kRleClsid = {0x5e7c0a19, 0x6d2b, 0x4f0e, {0x9b, 0x1a, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x99}};
// Builds the encoder, gives it its bit rate through IAMStreamConfig and only then hands out the
// interface asked for, so whoever enumerates the filter finds the rate already set. An encoder
// that refuses IAMStreamConfig is still returned, with its rate untouched.
HRESULT CreateRle(REFIID iid, void** out) {
  IBaseFilter* f = CEncoderFilter::Create("mjpeg");
  if (!f) return E_FAIL;
  IAMStreamConfig* config = nullptr;
  if (SUCCEEDED(f->QueryInterface(IID_IAMStreamConfig, (void**)&config))) {
    CMediaType mt(&MEDIATYPE_Video);
    mt.SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER vih{};
    vih.dwBitRate = 256000;
    mt.SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof vih);
    config->SetFormat(&mt);
    config->Release();
  }
  // The order keeps the reference count right: the caller's reference is taken first and the local
  // one dropped after it. Released first, the filter could be gone before the query. If the query
  // fails, the Release gives up the filter and the caller gets the error.
  const HRESULT hr = f->QueryInterface(iid, out);
  f->Release();
  return hr;
}

// An audio "compressor" with property pages: a media file source, whose
// page is its "Audio Source".
const CLSID kPagedClsid = {0x5e7c0a19, 0x6d2b, 0x4f0e, {0x9b, 0x1a, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x9a}};
// The creation callback receives just an interface id and an out pointer, so the path of the media
// file reaches it through this global. It has to be set before anything creates the filter.
std::string g_pagedFile;
HRESULT CreatePaged(REFIID iid, void** out) {
  CMediaFileSource* source = nullptr;
  if (FAILED(CMediaFileSource::Create(g_pagedFile, 44100, &source))) return E_FAIL;
  const HRESULT hr = source->QueryInterface(iid, out);
  source->Release();
  return hr;
}

class VideoFileSaveDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { AfxEnsureApplication(); }
  // Runs after a failed ASSERT too, so hooks that captured a test's locals by reference do not
  // outlive that test. The two class ids are unregistered even when the test registered neither,
  // and the results are ignored.
  void TearDown() override {
    CFileDialog::SetAnswerHook(nullptr);
    CPropertySheet::SetModalHook(nullptr);
    AMUnregisterBuiltInFilter(CLSID_VideoCompressorCategory, kRleClsid);
    AMUnregisterBuiltInFilter(CLSID_AudioCompressorCategory, kPagedClsid);
    for (auto* d : {&m_video, &m_audio})
      for (int i = 0; i < d->GetCount(); i++) {
        // The lists own what they hold: a COM reference on the filter that is the key, and a heap
        // string with its name as the value. The dialogs over these lists are locals of the test
        // bodies, so they are gone by now.
        d->GetKeyAt(i)->Release();
        delete d->GetValueAt(i);
      }
  }
  // Call it after registering a filter, or the filter is not in the lists. An ASSERT that fails
  // here leaves this helper only; the calling test goes on.
  void List() { ASSERT_EQ(g_theVideoPlayer.EnumerateCompressors(&m_video, &m_audio), S_OK); }
  static std::vector<std::string> Items(CFileDialog* d, int id) {
    std::vector<std::string> out;
    auto* c = static_cast<CComboBox*>(d->GetDlgItem(id));
    for (int i = 0; i < c->GetCount(); i++) {
      CString s;
      c->GetLBText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  }
  // Selects the entry by its text and then sends the notice itself, because CB_SETCURSEL raises no
  // CBN_SELCHANGE and the dialog would not learn of the choice. A name that is not found leaves
  // the selection as it was, with the notice still sent; of two equal names the last one wins.
  static void Choose(CFileDialog* d, int id, const std::string& name) {
    auto* c = static_cast<CComboBox*>(d->GetDlgItem(id));
    for (int i = 0; i < c->GetCount(); i++) {
      CString s;
      c->GetLBText(i, s);
      if (name == s.GetString()) c->SetCurSel(i);
    }
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)c->m_hWnd);
  }
  static bool Enabled(CFileDialog* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
  static std::string Text(CFileDialog* d, int id) {
    CString s;
    d->GetDlgItemText(id, s);
    return s.GetString();
  }
  CVideoFileSaveDlg::CCompressorList m_video, m_audio;
};

}  // namespace

TEST_F(VideoFileSaveDlgTest, TheListsStartWithNoCompressionAndAChosenVideoCompressorGivesItsSettings) {
  List();
  ASSERT_GT(m_video.GetCount(), 0);
  ASSERT_GT(m_audio.GetCount(), 0);
  // The expected texts put "No Compression" at index 0, so the list's entry i stands at combo
  // index i + 1.
  std::vector<std::string> video{"No Compression"}, audio{"No Compression"};
  for (int i = 0; i < m_video.GetCount(); i++) video.push_back(m_video.GetValueAt(i)->GetString());
  for (int i = 0; i < m_audio.GetCount(); i++) audio.push_back(m_audio.GetValueAt(i)->GetString());
  CVideoFileSaveDlg dlg(&m_video, &m_audio);
  bool ran = false;
  // The hook runs inside DoModal and plays the user. An ASSERT in it leaves only the lambda, and
  // the flag it sets first lets the test tell a hook that never ran from one whose checks all
  // passed.
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    ran = true;
    EXPECT_EQ(Items(d, IDC_VIDEO_VIDEO_COMPRESSOR), video);
    EXPECT_EQ(Items(d, IDC_VIDEO_AUDIO_COMPRESSOR), audio);
    EXPECT_EQ(static_cast<CComboBox*>(d->GetDlgItem(IDC_VIDEO_VIDEO_COMPRESSOR))->GetCurSel(), 0);
    // Without the run-length encoder the first entry is no filter at all.
    EXPECT_EQ(dlg.GetVideoCompressor(), nullptr);
    EXPECT_EQ(dlg.GetAudioCompressor(), nullptr);
    for (int id : {IDC_VIDEO_KEYFRAME_RATE, IDC_VIDEO_DATA_RATE, IDC_VIDEO_QUALITY, IDC_VIDEO_VIDEO_PROPS,
                   IDC_VIDEO_AUDIO_PROPS})
      EXPECT_FALSE(Enabled(d, id)) << id;

    Choose(d, IDC_VIDEO_VIDEO_COMPRESSOR, "mjpeg");
    ASSERT_NE(dlg.GetVideoCompressor(), nullptr);
    for (int id : {IDC_VIDEO_KEYFRAME_RATE, IDC_VIDEO_DATA_RATE, IDC_VIDEO_QUALITY}) EXPECT_TRUE(Enabled(d, id)) << id;
    EXPECT_FALSE(Enabled(d, IDC_VIDEO_VIDEO_PROPS)) << "an encoder without property pages";
    EXPECT_EQ(Text(d, IDC_VIDEO_KEYFRAME_RATE), "-1") << "the compressor's own";
    EXPECT_EQ(Text(d, IDC_VIDEO_DATA_RATE), "-1");

    // The track bar's value shows beside it and is the quality.
    auto* bar = static_cast<CSliderCtrl*>(d->GetDlgItem(IDC_VIDEO_QUALITY));
    bar->SetPos(40);
    // SetPos moves the thumb without telling the parent, so the scroll message is sent by hand.
    // The position travels in the high word: MAKEWPARAM(SB_THUMBPOSITION, 40) is read as quality
    // 40.
    d->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), (LPARAM)bar->m_hWnd);
    EXPECT_EQ(dlg.m_quality.m_nValue, 40);
    EXPECT_EQ(Text(d, IDC_VIDEO_QUALITY_TEXT), "40%");

    // The last text belongs to a real compressor, since the audio list was checked above not to be
    // empty. With an empty list it would be "No Compression" again.
    Choose(d, IDC_VIDEO_AUDIO_COMPRESSOR, audio.back());
    EXPECT_NE(dlg.GetAudioCompressor(), nullptr);
    Choose(d, IDC_VIDEO_VIDEO_COMPRESSOR, "No Compression");
    EXPECT_EQ(dlg.GetVideoCompressor(), nullptr);
    EXPECT_FALSE(Enabled(d, IDC_VIDEO_KEYFRAME_RATE));
    d->PressCancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(ran);
}

TEST_F(VideoFileSaveDlgTest, TheFirstEntryIsTheRunLengthEncoderWhereOneIsListed) {
  // Registered before List() so that the enumeration finds it. The name is in capitals to show
  // that the comparison with "Microsoft RLE" ignores case.
  ASSERT_EQ(AMRegisterBuiltInFilter(CLSID_VideoCompressorCategory, kRleClsid, "MICROSOFT RLE", CreateRle), S_OK);
  List();
  CVideoFileSaveDlg dlg(&m_video, &m_audio);
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    // The entry keeps its label although a filter now stands behind it, so the text alone does not
    // tell whether a compressor is in use.
    EXPECT_EQ(Items(d, IDC_VIDEO_VIDEO_COMPRESSOR)[0], "No Compression");
    ASSERT_NE(dlg.GetVideoCompressor(), nullptr) << "named without regard to case";
    EXPECT_TRUE(Enabled(d, IDC_VIDEO_DATA_RATE));
    // 256,000 bits per second divided by 100 gives the 2560 shown.
    EXPECT_EQ(Text(d, IDC_VIDEO_DATA_RATE), "2560") << "its bit rate in hundreds";
    d->PressCancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}


TEST_F(VideoFileSaveDlgTest, PropsShowsTheChosenCompressorsPagesAtOneHundredOneHundred) {
  VIDEO_MEDIA_OR_SKIP();
  g_pagedFile = media.avi;
  ASSERT_EQ(AMRegisterBuiltInFilter(CLSID_AudioCompressorCategory, kPagedClsid, "Paged", CreatePaged), S_OK);
  List();
  struct Shown {
    std::string title, tab;
    CRect at;
  } shown;
  // Two modal loops nest here. The file dialog's hook clicks the properties button, the sheet
  // opens and this hook notes its title, place and tab and cancels it; only then does the click
  // return and the file dialog get its own Cancel.
  CPropertySheet::SetModalHook([&](CPropertySheet* sheet) {
    CString title;
    sheet->GetWindowText(title);
    shown.title = title.GetString();
    sheet->GetWindowRect(&shown.at);
    // The tab is noted only when the sheet has exactly one page. With none or several it stays
    // empty and the comparison with "Audio Source" fails.
    if (sheet->GetPageCount() == 1) shown.tab = sheet->GetPage(0)->GetCaption().GetString();
    sheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CVideoFileSaveDlg dlg(&m_video, &m_audio);
  CFileDialog::SetAnswerHook([&](CFileDialog* d) {
    EXPECT_FALSE(Enabled(d, IDC_VIDEO_AUDIO_PROPS)) << "no compression has no pages";
    Choose(d, IDC_VIDEO_AUDIO_COMPRESSOR, "Paged");
    ASSERT_TRUE(Enabled(d, IDC_VIDEO_AUDIO_PROPS));
    CWnd* props = d->GetDlgItem(IDC_VIDEO_AUDIO_PROPS);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIDEO_AUDIO_PROPS, BN_CLICKED), (LPARAM)props->m_hWnd);
    d->PressCancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_EQ(shown.title, "Paged");
  EXPECT_EQ(shown.tab, "Audio Source");
  EXPECT_EQ(shown.at.left, 100);
  EXPECT_EQ(shown.at.top, 100);
}

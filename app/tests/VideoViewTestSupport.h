// A song with the audio engine on its virtual card and an audio document of
// the test's own, and media made by ffmpeg into a temporary folder once per
// program: a 2 s, 25 fps, 320 x 240 picture of four flat colours (before
// 1 s red left and green right, from 1 s blue left and white right) with a
// stereo tone pair in 16-bit PCM, the same without sound, an MPEG of it, and
// a text file named .avi.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <string>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CTempoMap.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "CVideoView.h"
#include "CVideoViewFactory.h"
#include "CVideoWindow.h"
#include "DocHints.h"
#include "MapViewsTestSupport.h"
#include "SongCmdRes.h"
#include "TestEnv.h"

namespace videoviewtest {

struct Media {
  std::string dir, avi, silent, mpeg, text;
  bool ok = false;
};

inline int Ffmpeg(const std::string& args) {
  return std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " >/dev/null 2>&1").c_str());
}

inline const Media& GetMedia() {
  static Media m = [] {
    Media r;
    if (!fmtest::HaveProgram("ffmpeg")) return r;
    r.dir = fmtest::MakeTempDir("videoview");
    r.avi = r.dir + "/Pattern.avi";
    r.silent = r.dir + "/silent.avi";
    r.mpeg = r.dir + "/pattern.mpg";
    r.text = r.dir + "/notes.avi";
    const std::string picture =
        "-f lavfi -i \"nullsrc=s=320x240:r=25:d=2,format=yuv444p,"
        "geq=lum='if(lt(T,1),if(lt(X,160),81,145),if(lt(X,160),41,235))':"
        "cb='if(lt(T,1),if(lt(X,160),90,54),if(lt(X,160),240,128))':"
        "cr='if(lt(T,1),if(lt(X,160),240,34),if(lt(X,160),110,128))'\" ";
    const std::string stereo = "-f lavfi -i \"aevalsrc=0.5*sin(440*2*PI*t)|0.5*sin(660*2*PI*t):s=44100:d=2\" ";
    const std::string mjpeg = "-c:v mjpeg -q:v 2 -pix_fmt yuvj444p ";
    r.ok = Ffmpeg(picture + stereo + mjpeg + "-c:a pcm_s16le " + r.avi) == 0 &&
           Ffmpeg(picture + "-an " + mjpeg + r.silent) == 0 &&
           Ffmpeg(picture + "-an -c:v mpeg1video -q:v 2 -f mpeg " + r.mpeg) == 0;
    std::ofstream(r.text) << "This is not a video.\n";
    return r;
  }();
  return m;
}

// The distance of two colours, channel by channel at most.
inline int ColourDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class VideoViewTest : public mapstest::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    m_bEngine = true;
    m_aud = CAudDocument::Create();
    ASSERT_NE(m_aud, nullptr);
    ASSERT_TRUE(m_aud->SetDataPath(fmtest::MakeTempDir("videoviewdoc").c_str()));
    m_songAud = m_seq->m_pAudDoc;
    m_seq->m_pAudDoc = m_aud;
  }
  void TearDown() override {
    if (m_view && m_view->GetParentFrame()) m_view->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
    if (m_seq && m_aud) m_seq->m_pAudDoc = m_songAud;
    MapViewTest::TearDown();
    delete m_aud;
    if (m_bEngine) AudClose();
  }
  CVideoTrack* Track() { return g_theVideoPlayer.GetVideoTrack(m_aud); }
  CVideoView* OpenView() {
    m_view = Open<CVideoView>(ID_VIEW_VIDEO, GetVideoViewFactory());
    return m_view;
  }
  CVideoWindow* Window() {
    CVideoWindow* w = nullptr;
    g_theVideoPlayer.GetVideoWindowInterface(m_aud, &w);
    return w;
  }
  LONG TicksAt(LONGLONG refTime) { return m_seq->GetTempoMap()->RefTimeToTicks(refTime); }
  void MoveNow(LONG ticks) {
    m_seq->SetNow(ticks);
    m_doc->UpdateAllViews(nullptr, HINT_NOW_TIME, (CObject*)(INT_PTR)ticks);
    AfxPumpMessages();
  }
  LONGLONG VideoPosition() {
    LONGLONG p = -1;
    g_theVideoPlayer.GetVideoPosition(m_aud, &p, TIME_FORMAT_MEDIA_TIME);
    return p;
  }
  CRect FrameRect() {
    CRect r;
    m_view->GetParent()->GetWindowRect(&r);
    return r;
  }
  QImage Grab() {
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    AfxPumpMessages();
    return m_view->AfxGetWidget()->grab().toImage();
  }

  CVideoView* m_view = nullptr;
  bool m_bEngine = false;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
};

}  // namespace videoviewtest

#define VIDEO_MEDIA_OR_SKIP()                                      \
  const videoviewtest::Media& media = videoviewtest::GetMedia();   \
  FM_NEED(media.ok, "ffmpeg to make the test media (package ffmpeg)")

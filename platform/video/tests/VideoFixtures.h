// Media files for the video tests, made by Debian's ffmpeg tool into a
// temporary folder once per test program: a 2 s, 25 fps AVI with a stereo
// tone pair (440 Hz left, 660 Hz right), the same with a mono tone and
// without sound, a QuickTime movie and a JPEG picture. The pictures are four
// flat colours: before 1 s red left and green right, from 1 s blue left and
// white right.
#pragma once

#include <cstdlib>
#include <string>

#include "TestEnv.h"

namespace videotest {

inline bool HaveFfmpeg() { return fmtest::HaveProgram("ffmpeg") && fmtest::HaveProgram("ffprobe"); }

inline int Ffmpeg(const std::string& args) {
  return std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " >/dev/null 2>&1").c_str());
}

struct Fixtures {
  std::string dir, avi, mono, silent, mov, jpg;
  bool ok = false;
};

inline const Fixtures& GetFixtures() {
  static Fixtures f = [] {
    Fixtures r;
    if (!HaveFfmpeg()) return r;
    r.dir = fmtest::MakeTempDir("video");
    r.avi = r.dir + "/a.avi";
    r.mono = r.dir + "/mono.avi";
    r.silent = r.dir + "/silent.avi";
    r.mov = r.dir + "/a.mov";
    r.jpg = r.dir + "/a.jpg";
    const std::string picture =
        "-f lavfi -i \"nullsrc=s=160x120:r=25:d=2,format=yuv444p,"
        "geq=lum='if(lt(T,1),if(lt(X,80),81,145),if(lt(X,80),41,235))':"
        "cb='if(lt(T,1),if(lt(X,80),90,54),if(lt(X,80),240,128))':"
        "cr='if(lt(T,1),if(lt(X,80),240,34),if(lt(X,80),110,128))'\" ";
    const std::string stereo = "-f lavfi -i \"aevalsrc=0.5*sin(440*2*PI*t)|0.5*sin(660*2*PI*t):s=44100:d=2\" ";
    const std::string mono = "-f lavfi -i \"aevalsrc=0.5*sin(440*2*PI*t):s=44100:d=2\" ";
    const std::string avi = "-c:v mjpeg -q:v 2 -pix_fmt yuvj444p -c:a pcm_s16le ";
    r.ok = Ffmpeg(picture + stereo + avi + r.avi) == 0 && Ffmpeg(picture + mono + avi + r.mono) == 0 &&
           Ffmpeg(picture + "-an -c:v mjpeg -q:v 2 -pix_fmt yuvj444p " + r.silent) == 0 &&
           Ffmpeg(picture + stereo + "-c:v mjpeg -q:v 2 -pix_fmt yuvj444p -c:a pcm_s16le " + r.mov) == 0 &&
           Ffmpeg(picture + "-frames:v 1 -q:v 2 " + r.jpg) == 0;
    return r;
  }();
  return f;
}

}  // namespace videotest

#define VIDEO_FIXTURES_OR_SKIP()                                           \
  const videotest::Fixtures& fx = videotest::GetFixtures();                \
  FM_NEED(fx.ok, "ffmpeg and ffprobe to make the test media (package ffmpeg)")

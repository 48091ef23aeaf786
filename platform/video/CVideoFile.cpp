/*
 * Reads pictures and sound through one FFmpeg demuxer held in Impl. Open builds a new Impl and
 * stores it only once everything has worked, so a failed open leaves the object closed. ReadFrame
 * seeks anew on each call, while BeginAudio sets a position that successive ReadAudioPart calls
 * carry forward. Both move the same file position, so sound that is being streamed needs a
 * CVideoFile to itself. No lock is taken here: use an object from one thread at a time.
 */
#include "CVideoFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Demuxers that read the one file they are given. Play lists (hls, dash),
// concatenation lists and the like follow names inside a file and are left
// out; the picture reader is told to take the name literally.
constexpr const char* kDemuxers =
    "avi,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,image2,jpeg_pipe,png_pipe,bmp_pipe,mjpeg,mpeg,mpegts,flv,asf,"
    "wav,mp3,ogg,flac";

// Stream time to 100 ns units and, below, back again. 90000 ticks of 1/90000 s become 10000000.
LONGLONG ToUnits(int64_t ts, AVRational tb) { return av_rescale_q(ts, tb, AVRational{1, 10000000}); }
int64_t FromUnits(LONGLONG t, AVRational tb) { return av_rescale_q(t, AVRational{1, 10000000}, tb); }

}  // namespace

struct CVideoFile::Impl {
  AVFormatContext* fmt = nullptr;
  // Stream indexes; a negative value means that the file has no such stream.
  int video = -1, audio = -1;
  AVCodecContext* vdec = nullptr;
  AVCodecContext* adec = nullptr;
  SwsContext* sws = nullptr;
  VideoStreamInfo info;
  // The sound track's reading, from BeginAudio on.
  SwrContext* swr = nullptr;
  AVPacket* apkt = nullptr;
  AVFrame* aframe = nullptr;
  bool aeof = false, adrained = false;

  // Frees whatever had been set up so far, which lets Open return at any step without cleaning up
  // by hand.
  ~Impl() {
    if (sws) sws_freeContext(sws);
    swr_free(&swr);
    av_packet_free(&apkt);
    av_frame_free(&aframe);
    avcodec_free_context(&vdec);
    avcodec_free_context(&adec);
    if (fmt) avformat_close_input(&fmt);
  }
  // Returns an opened decoder that the caller owns, or null if there is no decoder or it won't
  // open.
  AVCodecContext* OpenDecoder(int index) {
    const AVCodecParameters* par = fmt->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    if (avcodec_parameters_to_context(c, par) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    return c;
  }
};

CVideoFile::CVideoFile() = default;
CVideoFile::~CVideoFile() = default;

void CVideoFile::Close() { m.reset(); }
BOOL CVideoFile::IsOpen() const { return m != nullptr; }

const VideoStreamInfo& CVideoFile::GetInfo() const {
  // Static, so that the returned reference stays valid for a closed file. The reference into an
  // open file's info ends with Close or the next Open.
  static const VideoStreamInfo none;
  return m ? m->info : none;
}

HRESULT CVideoFile::Open(const std::string& path) {
  Close();
  // FFmpeg's notes on damaged streams it repairs are no news to the user.
  static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
  (void)quiet;
  struct stat st {};
  // Only an existing regular file passes; directories, devices and pipes are refused before FFmpeg
  // sees the name.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return E_INVALIDARG;
  auto impl = std::make_unique<Impl>();
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  av_dict_set(&opts, "format_whitelist", kDemuxers, 0);
  av_dict_set(&opts, "pattern_type", "none", 0);
  // The file protocol by name, so that no part of the path picks another.
  const std::string url = "file:" + path;
  int rc = avformat_open_input(&impl->fmt, url.c_str(), nullptr, &opts);
  // FFmpeg takes out the options it used and leaves the others in the dictionary, which is still
  // ours to free.
  av_dict_free(&opts);
  if (rc < 0) {
    // On failure avformat_open_input has already freed the context, so the destructor must not
    // close it.
    impl->fmt = nullptr;
    return E_FAIL;
  }
  if (avformat_find_stream_info(impl->fmt, nullptr) < 0) return E_FAIL;
  impl->video = av_find_best_stream(impl->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  impl->audio = av_find_best_stream(impl->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (impl->video < 0 && impl->audio < 0) return E_FAIL;
  VideoStreamInfo& in = impl->info;
  in.container = impl->fmt->iformat->name;
  // The container's duration is in microseconds: 2500000 becomes 25000000 units.
  LONGLONG duration = impl->fmt->duration != AV_NOPTS_VALUE ? impl->fmt->duration * 10 : 0;
  if (impl->video >= 0) {
    AVStream* s = impl->fmt->streams[impl->video];
    in.hasVideo = true;
    in.width = s->codecpar->width;
    in.height = s->codecpar->height;
    AVRational r = s->avg_frame_rate.num ? s->avg_frame_rate : s->r_frame_rate;
    in.frameRate = r.num && r.den ? av_q2d(r) : 25.0;
    // The video stream's own length, when known, takes the place of the container's.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) duration = ToUnits(s->duration, s->time_base);
    // Without a stored count it is worked out from the length: 10 s at 25 frames per second give
    // 250. If neither is known, the count becomes 1 and the length one frame, 400000 units at 25
    // frames per second.
    in.frameCount = s->nb_frames > 0 ? s->nb_frames : std::llround(duration / 1e7 * in.frameRate);
    if (in.frameCount <= 0) in.frameCount = 1;
    if (duration <= 0) duration = std::llround(in.frameCount * 1e7 / in.frameRate);
    const AVCodecDescriptor* d = avcodec_descriptor_get(s->codecpar->codec_id);
    in.videoCodec = d ? d->name : "";
    impl->vdec = impl->OpenDecoder(impl->video);
    // Video that can't be decoded fails the whole open, whereas sound that can't be decoded is
    // only reported as absent.
    if (!impl->vdec) return E_FAIL;
  }
  if (impl->audio >= 0) {
    AVStream* s = impl->fmt->streams[impl->audio];
    in.hasAudio = true;
    in.channels = s->codecpar->ch_layout.nb_channels;
    in.sampleRate = s->codecpar->sample_rate;
    in.bitsPerSample = s->codecpar->bits_per_coded_sample > 0 ? s->codecpar->bits_per_coded_sample : 16;
    impl->adec = impl->OpenDecoder(impl->audio);
    if (!impl->adec || in.channels <= 0 || in.sampleRate <= 0) in.hasAudio = false, impl->audio = -1;
  }
  in.duration = duration;
  m = std::move(impl);
  return S_OK;
}

HRESULT CVideoFile::ReadFrame(LONGLONG t, std::vector<uint32_t>& pixels, int* width, int* height) {
  if (!m || !m->vdec) return E_UNEXPECTED;
  AVStream* s = m->fmt->streams[m->video];
  // Moves t into the stream's time base and adds the stream's first timestamp, which need not be
  // 0. One second at 1/90000 with a start of 1800 gives 91800.
  const int64_t target = FromUnits(std::max<LONGLONG>(0, t), s->time_base) +
                         (s->start_time != AV_NOPTS_VALUE ? s->start_time : 0);
  // Lands on a key frame at or before the target, because later frames can be decoded only from
  // there on. The flush drops frames left over from the previous position.
  av_seek_frame(m->fmt, m->video, target, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(m->vdec);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* best = av_frame_alloc();
  bool have = false, done = false, eof = false;
  while (!done) {
    int rc = eof ? 0 : av_read_frame(m->fmt, pkt);
    if (!eof && rc < 0) {
      eof = true;
      // A null packet starts draining: the decoder hands out the frames it was still holding back.
      avcodec_send_packet(m->vdec, nullptr);
    } else if (!eof) {
      if (pkt->stream_index == m->video) avcodec_send_packet(m->vdec, pkt);
      av_packet_unref(pkt);
    }
    for (;;) {
      rc = avcodec_receive_frame(m->vdec, frame);
      if (rc < 0) {
        if (eof) done = true;
        break;
      }
      const int64_t pts = frame->best_effort_timestamp;
      // Keeps the latest frame not after the target. For target 91800 and frames at 88200, 91800
      // and 95400, the first two are kept in turn and the third ends the search. The first frame
      // is taken whatever its time, so a time before it still gives a picture.
      if (!have || pts == AV_NOPTS_VALUE || pts <= target) {
        // The move overwrites its destination without freeing it, so the old picture has to be
        // released first.
        av_frame_unref(best);
        av_frame_move_ref(best, frame);
        have = true;
      } else {
        done = true;
        av_frame_unref(frame);
        break;
      }
    }
  }
  HRESULT hr = E_FAIL;
  if (have && best->width > 0 && best->height > 0) {
    // Gives back the same scaler while size and format are unchanged, and otherwise frees it and
    // makes another. The result must therefore replace the stored pointer.
    m->sws = sws_getCachedContext(m->sws, best->width, best->height, (AVPixelFormat)best->format, best->width,
                                  best->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m->sws) {
      pixels.assign((size_t)best->width * (size_t)best->height, 0);
      // BGRA bytes read as a little-endian 32-bit value are 0xAARRGGBB. The rows follow each other
      // without padding.
      uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
      int stride[4] = {best->width * 4, 0, 0, 0};
      sws_scale(m->sws, best->data, best->linesize, 0, best->height, dst, stride);
      if (width) *width = best->width;
      if (height) *height = best->height;
      hr = S_OK;
    }
  }
  av_frame_free(&best);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  return hr;
}

HRESULT CVideoFile::BeginAudio(int rate) {
  if (!m || !m->adec) return E_UNEXPECTED;
  // Starting over also throws away samples that the old resampler still held.
  swr_free(&m->swr);
  if (rate <= 0) rate = m->adec->sample_rate;
  // Only the sample format and rate are converted; the channel layout stays that of the file.
  if (swr_alloc_set_opts2(&m->swr, &m->adec->ch_layout, AV_SAMPLE_FMT_S16, rate, &m->adec->ch_layout,
                          m->adec->sample_fmt, m->adec->sample_rate, 0, nullptr) < 0 ||
      swr_init(m->swr) < 0) {
    swr_free(&m->swr);
    return E_FAIL;
  }
  if (!m->apkt) m->apkt = av_packet_alloc();
  if (!m->aframe) m->aframe = av_frame_alloc();
  if (!m->apkt || !m->aframe) return E_OUTOFMEMORY;
  AVStream* s = m->fmt->streams[m->audio];
  av_seek_frame(m->fmt, m->audio, s->start_time != AV_NOPTS_VALUE ? s->start_time : 0, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(m->adec);
  m->aeof = m->adrained = false;
  return S_OK;
}

HRESULT CVideoFile::ReadAudioPart(std::vector<int16_t>& frames) {
  frames.clear();
  if (!m || !m->swr) return E_UNEXPECTED;
  const int nch = m->info.channels;
  auto convert = [&](const uint8_t** in, int n) {
    // An upper bound that includes samples held from earlier calls. The vector grows to it and is
    // then trimmed to what arrived: 1024 frames from 48000 to 44100 Hz make about 941.
    const int room = swr_get_out_samples(m->swr, n);
    if (room <= 0) return 0;
    const size_t at = frames.size();
    frames.resize(at + (size_t)room * (size_t)nch);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(frames.data() + at)};
    const int got = swr_convert(m->swr, out, room, in, n);
    frames.resize(at + (size_t)std::max(0, got) * (size_t)nch);
    return got;
  };
  // A packet of another stream, or one the decoder holds back, gives no frames, so reading goes on
  // until there are some or the sound ends.
  while (frames.empty()) {
    if (m->adrained) return S_FALSE;
    if (!m->aeof) {
      if (av_read_frame(m->fmt, m->apkt) < 0) {
        m->aeof = true;
        avcodec_send_packet(m->adec, nullptr);
      } else {
        if (m->apkt->stream_index == m->audio) avcodec_send_packet(m->adec, m->apkt);
        av_packet_unref(m->apkt);
      }
    }
    int rc;
    while ((rc = avcodec_receive_frame(m->adec, m->aframe)) >= 0) {
      const int got = convert(const_cast<const uint8_t**>(m->aframe->extended_data), m->aframe->nb_samples);
      av_frame_unref(m->aframe);
      if (got < 0) return E_FAIL;
    }
    // AVERROR_EOF means that the decoder is fully drained. Other negative codes end only the inner
    // loop.
    if (m->aeof && rc == AVERROR_EOF) {
      // What the resampler still holds.
      while (convert(nullptr, 0) > 0) {
      }
      // The last frames may have been produced in this same pass. They are returned with S_OK, and
      // the next call gives S_FALSE.
      m->adrained = true;
    }
  }
  return S_OK;
}

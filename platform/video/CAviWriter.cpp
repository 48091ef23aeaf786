/*
 * Encodes pictures and sound with FFmpeg and muxes them into an AVI. Open builds all the state in
 * an Impl and keeps it only when the header is written; WriteFrame and WriteAudio then convert,
 * encode and mux. Close drains the encoders and renames the temporary file to its real name, while
 * Abort deletes it. Both drop the Impl, so a null m means that nothing is open. There is no
 * locking here; the caller must serialise calls.
 */
#include "CAviWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Owns every FFmpeg object of one file. The destructor copes with a half-built state, so Open can
// simply return on an error.
struct CAviWriter::Impl {
  std::string path, temp;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* venc = nullptr;
  AVCodecContext* aenc = nullptr;
  AVStream* vst = nullptr;
  AVStream* ast = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;      // 16-bit interleaved into the audio encoder's format
  // Interleaved samples, so its size is frames times channels.
  std::vector<int16_t> pending;   // sound not yet a whole frame of the encoder's
  AVFrame* vframe = nullptr;
  AVPacket* pkt = nullptr;
  // Timestamps are plain counts, since the time bases are 1/fps and 1/rate: at 25 fps, picture 50
  // stands at 2 seconds.
  int64_t nextFrame = 0, nextSample = 0;
  int width = 0, height = 0, channels = 0;
  bool headerWritten = false;

  ~Impl() {
    if (sws) sws_freeContext(sws);
    swr_free(&swr);
    av_frame_free(&vframe);
    av_packet_free(&pkt);
    avcodec_free_context(&venc);
    avcodec_free_context(&aenc);
    if (fmt) {
      // avformat_free_context does not close the file, so that is done first.
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
  // Sends a frame (null: the end) and writes every packet it gives.
  int Encode(AVCodecContext* c, AVStream* s, AVFrame* f) {
    int rc = avcodec_send_frame(c, f);
    if (rc < 0) return rc;
    while ((rc = avcodec_receive_packet(c, pkt)) >= 0) {
      // The muxer may choose another time base for the stream when the header is written, so the
      // packet's times are converted from the encoder's.
      av_packet_rescale_ts(pkt, c->time_base, s->time_base);
      pkt->stream_index = s->index;
      rc = av_interleaved_write_frame(fmt, pkt);
      if (rc < 0) return rc;
    }
    // EAGAIN means the encoder wants more input and EOF that it is drained; neither is a failure.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? 0 : rc;
  }
  // Encodes n frames of interleaved 16-bit sound as one frame.
  HRESULT EncodeAudio(const int16_t* samples, int n) {
    AVFrame* f = av_frame_alloc();
    if (!f) return E_OUTOFMEMORY;
    f->format = aenc->sample_fmt;
    f->nb_samples = n;
    f->sample_rate = aenc->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &aenc->ch_layout);
    HRESULT hr = S_OK;
    if (av_frame_get_buffer(f, 0) < 0) {
      hr = E_OUTOFMEMORY;
    } else {
      const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
      // The rate is the same on both sides, so n frames in must give n out; another count is a
      // failure.
      if (swr_convert(swr, f->extended_data, n, in, n) != n) hr = E_FAIL;
      f->pts = nextSample;
      nextSample += n;
      if (hr == S_OK && Encode(aenc, ast, f) < 0) hr = E_FAIL;
    }
    av_frame_free(&f);
    return hr;
  }
  // The encoder's frame size; 0 when it takes any.
  int FixedFrame() const {
    return aenc->frame_size > 0 && !(aenc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? aenc->frame_size
                                                                                                  : 0;
  }
};

namespace {

std::vector<std::string> Encoders(AVMediaType type) {
  std::vector<std::string> names;
  const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
  void* it = nullptr;
  while (const AVCodec* c = av_codec_iterate(&it)) {
    if (!av_codec_is_encoder(c) || c->type != type) continue;
    // Only a plain yes (1) keeps the encoder; 0 and the negative "not known" both drop it.
    if (avi && avformat_query_codec(avi, c->id, FF_COMPLIANCE_NORMAL) != 1) continue;
    names.emplace_back(c->name);
  }
  return names;
}

}  // namespace

CAviWriter::CAviWriter() = default;

CAviWriter::~CAviWriter() { Abort(); }

std::vector<std::string> CAviWriter::VideoEncoders() { return Encoders(AVMEDIA_TYPE_VIDEO); }
std::vector<std::string> CAviWriter::AudioEncoders() { return Encoders(AVMEDIA_TYPE_AUDIO); }

HRESULT CAviWriter::Open(const std::string& path, int width, int height, int fps, int channels, int rate,
                         const char* videoEncoder, LONG bitRate, LONG keyFrames, double quality,
                         const char* audioEncoder) {
  // Drops a file still open from an earlier call, along with its temporary file.
  Abort();
  if (path.empty() || width <= 0 || height <= 0 || fps <= 0 || channels < 0 || channels > 2 || (channels && rate <= 0))
    return E_INVALIDARG;
  const AVCodec* vc = avcodec_find_encoder_by_name(videoEncoder && *videoEncoder ? videoEncoder : "mjpeg");
  if (!vc || vc->type != AVMEDIA_TYPE_VIDEO) return E_INVALIDARG;
  auto im = std::make_unique<Impl>();
  im->path = path;
  im->temp = path + ".part";
  im->width = width;
  im->height = height;
  im->channels = channels;
  if (avformat_alloc_output_context2(&im->fmt, nullptr, "avi", im->temp.c_str()) < 0 || !im->fmt) return E_FAIL;
  im->pkt = av_packet_alloc();
  im->venc = avcodec_alloc_context3(vc);
  if (!im->pkt || !im->venc) return E_OUTOFMEMORY;
  // Rounded down to even, as pixel formats with halved colour planes need: 641 x 481 is encoded as
  // 640 x 480. The scaler below takes the full source size and makes up the difference.
  im->venc->width = width & ~1;
  im->venc->height = height & ~1;
  im->venc->time_base = AVRational{1, fps};
  im->venc->framerate = AVRational{fps, 1};
  im->venc->pix_fmt = vc->pix_fmts ? vc->pix_fmts[0] : AV_PIX_FMT_YUV420P;
  if (bitRate > 0) im->venc->bit_rate = bitRate;
  if (keyFrames >= 0) im->venc->gop_size = keyFrames;
  if (quality >= 0) {
    // 0 (worst) .. 1 (best) onto the encoder's scale of 31 .. 1.
    im->venc->flags |= AV_CODEC_FLAG_QSCALE;
    // Quality 0.5 gives 31 - 15 = 16, and 1 gives 1, each times FF_QP2LAMBDA; values above 1 count
    // as 1.
    im->venc->global_quality = (int)(FF_QP2LAMBDA * (31 - 30 * std::min(quality, 1.0)));
  }
  // Must be set before the encoder is opened, as that is when it decides where its headers go.
  if (im->fmt->oformat->flags & AVFMT_GLOBALHEADER) im->venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(im->venc, vc, nullptr) < 0) return E_INVALIDARG;
  im->vst = avformat_new_stream(im->fmt, nullptr);
  if (!im->vst || avcodec_parameters_from_context(im->vst->codecpar, im->venc) < 0) return E_FAIL;
  im->vst->time_base = im->venc->time_base;
  if (channels) {
    const AVCodec* ac = avcodec_find_encoder_by_name(audioEncoder && *audioEncoder ? audioEncoder : "pcm_s16le");
    if (!ac || ac->type != AVMEDIA_TYPE_AUDIO) return E_INVALIDARG;
    im->aenc = avcodec_alloc_context3(ac);
    if (!im->aenc) return E_OUTOFMEMORY;
    im->aenc->sample_fmt = ac->sample_fmts ? ac->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // Prefers 16-bit samples wherever the encoder lists them, so the sound needs no change of
    // format; otherwise the first listed format stays.
    for (const AVSampleFormat* f = ac->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == AV_SAMPLE_FMT_S16) im->aenc->sample_fmt = AV_SAMPLE_FMT_S16;
    im->aenc->sample_rate = rate;
    av_channel_layout_default(&im->aenc->ch_layout, channels);
    im->aenc->time_base = AVRational{1, rate};
    if (im->fmt->oformat->flags & AVFMT_GLOBALHEADER) im->aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // An encoder that cannot take this rate or layout is refused, not a broken file.
    if (avcodec_open2(im->aenc, ac, nullptr) < 0) return E_INVALIDARG;
    if (swr_alloc_set_opts2(&im->swr, &im->aenc->ch_layout, im->aenc->sample_fmt, rate, &im->aenc->ch_layout,
                            AV_SAMPLE_FMT_S16, rate, 0, nullptr) < 0 ||
        swr_init(im->swr) < 0)
      return E_FAIL;
    im->ast = avformat_new_stream(im->fmt, nullptr);
    if (!im->ast || avcodec_parameters_from_context(im->ast->codecpar, im->aenc) < 0) return E_FAIL;
    im->ast->time_base = im->aenc->time_base;
  }
  im->vframe = av_frame_alloc();
  if (!im->vframe) return E_OUTOFMEMORY;
  im->vframe->format = im->venc->pix_fmt;
  im->vframe->width = im->venc->width;
  im->vframe->height = im->venc->height;
  if (av_frame_get_buffer(im->vframe, 0) < 0) return E_OUTOFMEMORY;
  im->sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, im->venc->width, im->venc->height, im->venc->pix_fmt,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!im->sws) return E_FAIL;
  // Comes after all the encoder setup, so a refused setting leaves no file behind.
  if (avio_open(&im->fmt->pb, im->temp.c_str(), AVIO_FLAG_WRITE) < 0) return E_FAIL;
  if (avformat_write_header(im->fmt, nullptr) < 0) {
    avio_closep(&im->fmt->pb);
    ::unlink(im->temp.c_str());
    return E_FAIL;
  }
  im->headerWritten = true;
  // Only now does the writer count as open; on the earlier returns the local Impl frees itself.
  m = std::move(im);
  return S_OK;
}

HRESULT CAviWriter::WriteFrame(const uint32_t* pixels) {
  if (!m || !pixels) return E_UNEXPECTED;
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // buffer of its own before it is overwritten.
  if (av_frame_make_writable(m->vframe) < 0) return E_OUTOFMEMORY;
  const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr};
  // The source rows keep the full width given to Open, not the even one.
  const int stride[4] = {m->width * 4, 0, 0, 0};
  sws_scale(m->sws, src, stride, 0, m->height, m->vframe->data, m->vframe->linesize);
  m->vframe->pts = m->nextFrame++;
  return m->Encode(m->venc, m->vst, m->vframe) < 0 ? E_FAIL : S_OK;
}

HRESULT CAviWriter::WriteAudio(const int16_t* samples, int frames) {
  if (!m || !m->aenc) return E_UNEXPECTED;
  if (!samples || frames < 0) return E_POINTER;
  const size_t nch = (size_t)m->channels;
  const int fixed = m->FixedFrame();
  // An encoder with a fixed frame size gets exactly that many; others get pieces of at most 4096
  // frames.
  const int chunk = fixed ? fixed : 4096;
  m->pending.insert(m->pending.end(), samples, samples + (size_t)frames * nch);
  const int have = (int)(m->pending.size() / nch);
  int at = 0;
  HRESULT hr = S_OK;
  // With a fixed size of 1152, a first call with 1000 frames encodes nothing; a second brings
  // 2000, encodes 1152 and leaves 848 pending.
  for (; hr == S_OK && have - at >= chunk; at += chunk) hr = m->EncodeAudio(m->pending.data() + (size_t)at * nch, chunk);
  // An encoder that takes any size gets the rest at once, so nothing stays pending.
  if (hr == S_OK && !fixed && have > at) {
    hr = m->EncodeAudio(m->pending.data() + (size_t)at * nch, have - at);
    at = have;
  }
  // Erased once at the end, not per chunk, so the remaining samples move only once.
  m->pending.erase(m->pending.begin(), m->pending.begin() + (ptrdiff_t)((size_t)at * nch));
  return hr;
}

HRESULT CAviWriter::Close() {
  if (!m) return E_UNEXPECTED;
  HRESULT hr = S_OK;
  // A null frame drains the pictures the encoder still holds back.
  if (m->Encode(m->venc, m->vst, nullptr) < 0) hr = E_FAIL;
  if (m->aenc && !m->pending.empty()) {
    // The last part of a frame, made whole with silence.
    const size_t frame = (size_t)m->FixedFrame() * (size_t)m->channels;
    // With a fixed size of 1152 and 848 frames pending, 304 frames of zeros are added.
    if (frame > m->pending.size()) m->pending.resize(frame, 0);
    if (FAILED(m->EncodeAudio(m->pending.data(), (int)(m->pending.size() / (size_t)m->channels)))) hr = E_FAIL;
    m->pending.clear();
  }
  // Must follow the padded frame, as an encoder takes no more input after the null frame.
  if (m->aenc && m->Encode(m->aenc, m->ast, nullptr) < 0) hr = E_FAIL;
  if (av_write_trailer(m->fmt) < 0) hr = E_FAIL;
  if (avio_closep(&m->fmt->pb) < 0) hr = E_FAIL;
  // The real name appears only after the trailer is written and the file closed without error; on
  // failure the temporary file is removed instead.
  if (SUCCEEDED(hr) && std::rename(m->temp.c_str(), m->path.c_str()) != 0) hr = E_FAIL;
  if (FAILED(hr)) ::unlink(m->temp.c_str());
  m.reset();
  return hr;
}

// Does nothing after Close, which has already dropped the Impl, so the destructor can call it
// without harming a finished file.
void CAviWriter::Abort() {
  if (!m) return;
  if (m->fmt && m->fmt->pb) avio_closep(&m->fmt->pb);
  ::unlink(m->temp.c_str());
  m.reset();
}

/*
 * Runs the audio file renderer inside a filter graph and compares the wave files it writes with
 * the samples that went in. A small push source hands over prepared chunks of bytes. The test
 * pumps it by calling DoBufferProcessingOnce until the chunks run out, waits for the completion
 * event and stops the graph before it reads a file back. The fixture holds the graph, the source
 * and the renderer, and a test that renders more than once has to take the old pair out of the
 * graph first. The clip and dither settings are global and are put back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudMediaSample.h"
#include "CAudMemAllocator.h"
#include "CAudioFileRenderer.h"
#include "CRiffWaveFile.h"
#include "TestEnv.h"
#include "dshow/CSource.h"
#include "dshow/CSourceStream.h"

namespace {

const CLSID CLSID_ChunkSource = {0x7A1D0C31, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x31}};

// Pushes the chunks it is given, one sample each, in the type it is given;
// an empty chunk is handed on as deferred silence of `silentBytes`.
class CChunkStream : public CSourceStream {
 public:
  CChunkStream(CSource* f, HRESULT* hr, CMediaType mt) : CSourceStream("chunks", hr, f, u"Out", FALSE), m_type(std::move(mt)) {}
  HRESULT GetMediaType(CMediaType* pmt) override {
    *pmt = m_type;
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES*) override {
    // Two buffers of 4096 bytes, aligned to 4. A chunk has to fit in one buffer because FillBuffer
    // copies it whole; the largest here, 1000 stereo frames of 16 bits, takes 4000 bytes.
    ALLOCATOR_PROPERTIES want = {2, 4096, 4, 0}, got;
    return a->SetProperties(&want, &got);
  }
  HRESULT FillBuffer(IMediaSample* s) override {
    // S_FALSE tells the base class that the stream is over, which sends end of stream down to the
    // renderer.
    if (m_chunks.empty()) return S_FALSE;
    // The chunk is copied out before the erase, which destroys the element at the front.
    std::vector<BYTE> c = m_chunks.front();
    m_chunks.erase(m_chunks.begin());
    if (c.empty()) {
      // The sample is marked and given a length, but its memory is not asked for, so the test can
      // find out later whether the renderer did.
      DeferZeroFill(s);
      s->SetActualDataLength(silentBytes);
      m_held = s;
      // This extra reference keeps the sample alive for the test after the renderer is done with
      // it; the test has to release it.
      s->AddRef();
      return S_OK;
    }
    BYTE* p = nullptr;
    s->GetPointer(&p);
    std::memcpy(p, c.data(), c.size());
    s->SetActualDataLength((long)c.size());
    return S_OK;
  }
  CMediaType m_type;
  std::vector<std::vector<BYTE>> m_chunks;
  // Length in bytes of the silence that stands for an empty chunk; to be set before the graph runs
  // when such a chunk is queued.
  long silentBytes = 0;
  IMediaSample* m_held = nullptr;
};

class CChunkSource : public CSource {
 public:
  explicit CChunkSource(CMediaType mt) : CSource("chunk source", nullptr, CLSID_ChunkSource) {
    HRESULT hr = S_OK;
    // The stream joins the filter passed as its owner, so the plain pointer kept here is just a
    // shortcut to pin 0 and is not deleted by this class.
    m_stream = new CChunkStream(this, &hr, std::move(mt));
  }
  CChunkStream* m_stream;
};

// Copies the elements as they lie in memory, so the type has to be plain data such as SHORT or
// float.
template <class T>
std::vector<BYTE> Bytes(const std::vector<T>& v) {
  std::vector<BYTE> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// Any tag other than PCM gives 32-bit float. The wave format is filled in beside the media type
// and then dropped.
CMediaType AudioType(WORD tag, int channels, int rate) {
  CMediaType mt;
  WAVEFORMATEX wf;
  if (tag == WAVE_FORMAT_PCM) {
    InitMediaType16PCM(rate, channels, &mt, &wf);
  } else {
    InitMediaType32Float(rate, channels, &mt, &wf);
  }
  return mt;
}

// For 16-bit files, since the buffer has room for one SHORT per channel and frame. A file that
// cannot be opened gives an empty list and leaves the channel count untouched, so the caller's
// comparison fails.
std::vector<SHORT> ReadShorts(const std::string& path, int* channels = nullptr) {
  CRiffWaveFile f(path.c_str(), AUDFILE_READ, 0, 0);
  std::vector<SHORT> out;
  if (!f.IsOpen()) return out;
  WAVEFORMATEX wf = {};
  f.GetWaveFormat(&wf, sizeof wf);
  if (channels) *channels = wf.nChannels;
  LONG frames = f.GetDuration();
  out.resize((size_t)frames * wf.nChannels);
  f.Read(out.data(), frames);
  f.Close();
  return out;
}

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

class AudFileRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    m_dir = fmtest::MakeTempDir("render");
    m_doc = CAudDocument::Create();
    ASSERT_NE(m_doc, nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_graph),
              S_OK);
    m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control);
    m_graph->QueryInterface(IID_IMediaEvent, (void**)&m_events);
    // ClipMix is global and some tests change it; TearDown puts this value back.
    m_clip = theAudCfg.m_nClipMix;
  }
  // gtest calls this even after a failed ASSERT in SetUp or in the test, so each interface may
  // still be null. The graph is stopped and released before the test's own references to the
  // filters, and the document the renderer was created with goes last.
  void TearDown() override {
    theAudCfg.m_nClipMix = m_clip;
    if (m_control) m_control->Stop();
    if (m_events) m_events->Release();
    if (m_control) m_control->Release();
    if (m_graph) m_graph->Release();
    if (m_src) m_src->NonDelegatingRelease();
    if (m_renderer) m_renderer->NonDelegatingRelease();
    delete m_doc;
  }
  // Source -> renderer, run to the end of the chunks and stop.
  void Render(CMediaType mt, std::vector<std::vector<BYTE>> chunks, int channels, int perChannel,
              std::vector<std::string> names) {
    // An ASSERT that fails in here leaves this helper but not the test that called it.
    ASSERT_EQ(CAudioFileRenderer::CreateInstance(&m_renderer, m_doc, channels, perChannel), S_OK);
    for (size_t i = 0; i < names.size(); i++) ASSERT_EQ(m_renderer->SetFileName((int)i, names[i].c_str()), S_OK);
    m_src = new CChunkSource(std::move(mt));
    // A filter made with new starts with no references. This one belongs to the test, so the
    // source outlives its removal from the graph and TearDown can release it.
    m_src->NonDelegatingAddRef();
    m_src->m_stream->m_chunks = std::move(chunks);
    ASSERT_EQ(m_graph->AddFilter(m_src, u"src"), S_OK);
    ASSERT_EQ(m_graph->AddFilter(m_renderer, u"render"), S_OK);
    ASSERT_EQ(m_graph->ConnectDirect(m_src->GetPin(0), m_renderer->GetPin(0), nullptr), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    // Each call fills and delivers one sample on the test's own thread; the call that finds no
    // chunk left ends the loop.
    while (m_src->m_stream->DoBufferProcessingOnce() == S_OK) {
    }
    long code = 0;
    // Waits up to two seconds for the renderer to report that it has taken everything, so that
    // Stop does not come before the end of the stream.
    ASSERT_EQ(m_events->WaitForCompletion(2000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    ASSERT_EQ(m_control->Stop(), S_OK);
  }
  // The renderer hands out a string from the COM allocator that the caller has to free. A failure
  // reads as an empty name.
  std::string Name(int i) {
    char* name = nullptr;
    if (FAILED(m_renderer->GetFileName(i, &name))) return std::string();
    std::string s(name);
    CoTaskMemFree(name);
    return s;
  }
  std::string m_dir;
  CAudDocument* m_doc = nullptr;
  IGraphBuilder* m_graph = nullptr;
  IMediaControl* m_control = nullptr;
  IMediaEvent* m_events = nullptr;
  CChunkSource* m_src = nullptr;
  CAudioFileRenderer* m_renderer = nullptr;
  int m_clip = 0;
};


TEST_F(AudFileRenderer, PerChannelWritesTheLeftAndRightChannelsEachToAMonoFileAsSoxRemixDoes) {
  // The channels run in opposite directions, left from -3000 up to 3993 and right from 500 down to
  // -10489, so swapped or mixed channels cannot pass. Both stay inside 16 bits.
  std::vector<SHORT> stereo;
  for (int i = 0; i < 1000; i++) {
    stereo.push_back((SHORT)(i * 7 - 3000));
    stereo.push_back((SHORT)(-i * 11 + 500));
  }
  std::string both = m_dir + "/both.wav", left = m_dir + "/left.wav", right = m_dir + "/right.wav";
  Render(AudioType(WAVE_FORMAT_PCM, 2, 44100), {Bytes(stereo)}, 2, TRUE, {left, right});
  EXPECT_EQ(m_renderer->GetFileCount(), 2);
  EXPECT_EQ(Name(0), left);
  EXPECT_EQ(Name(1), right);
  int ch = 0;
  std::vector<SHORT> l = ReadShorts(left, &ch);
  EXPECT_EQ(ch, 1);
  std::vector<SHORT> r = ReadShorts(right);
  ASSERT_EQ(l.size(), 1000u);
  ASSERT_EQ(r.size(), 1000u);
  for (size_t i = 0; i < 1000; i++) {
    EXPECT_EQ(l[i], stereo[2 * i]) << i;
    EXPECT_EQ(r[i], stereo[2 * i + 1]) << i;
  }
  // The same stream into one stereo file, split by the peer tool.
  m_control->Stop();
  // Render makes a new renderer and a new source and overwrites both pointers, so the old pair
  // leaves the graph and is released first. Nulling the pointers keeps TearDown from releasing
  // them a second time if Render stops early.
  m_graph->RemoveFilter(m_renderer);
  m_renderer->NonDelegatingRelease();
  m_renderer = nullptr;
  m_graph->RemoveFilter(m_src);
  m_src->NonDelegatingRelease();
  m_src = nullptr;
  Render(AudioType(WAVE_FORMAT_PCM, 2, 44100), {Bytes(stereo)}, 2, FALSE, {both});
  EXPECT_EQ(m_renderer->GetFileCount(), 1);
  // One file for both channels has to hold the interleaved stream unchanged.
  EXPECT_EQ(ReadShorts(both, &ch), stereo);
  EXPECT_EQ(ch, 2);
  std::string soxLeft = m_dir + "/sox_left.wav", soxRight = m_dir + "/sox_right.wav";
  // sox numbers channels from 1, so remix 1 is the left one. sndfile-cmp returns 0 when the audio
  // of two files is equal.
  ASSERT_EQ(fmtest::RunCommand("sox '" + both + "' '" + soxLeft + "' remix 1", nullptr), 0);
  ASSERT_EQ(fmtest::RunCommand("sox '" + both + "' '" + soxRight + "' remix 2", nullptr), 0);
  EXPECT_EQ(fmtest::RunCommand("sndfile-cmp '" + soxLeft + "' '" + left + "'", nullptr), 0);
  EXPECT_EQ(fmtest::RunCommand("sndfile-cmp '" + soxRight + "' '" + right + "'", nullptr), 0);
}

TEST_F(AudFileRenderer, FloatIntoSixteenBitsSaturatesWithClipMixAndWrapsWithout) {
  // Full scale is 32768, so 0.5 becomes 16384 and 0.25 becomes 8192. The two values of size 1.5
  // lie outside the range and are where the cases differ.
  std::vector<float> f = {0.5f, -0.5f, 1.5f, -1.5f, 0.0f, 0.25f};
  struct Case {
    int clip;
    std::vector<SHORT> want;
  } cases[] = {
      {1, {16384, -16384, 32767, -32768, 0, 8192}},
      {0, {16384, -16384, -32768, -32768, 0, 8192}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Set before the renderer for this case is created.
    theAudCfg.m_nClipMix = c.clip;
    // Nothing to take down on the first pass, when no renderer exists yet.
    if (m_renderer) {
      m_control->Stop();
      m_graph->RemoveFilter(m_renderer);
      m_renderer->NonDelegatingRelease();
      m_graph->RemoveFilter(m_src);
      m_src->NonDelegatingRelease();
      m_renderer = nullptr;
      m_src = nullptr;
    }
    std::string path = m_dir + "/f" + std::to_string(n++) + ".wav";
    Render(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100), {Bytes(f)}, 2, FALSE, {path});
    EXPECT_EQ(ReadShorts(path), c.want) << "ClipMix " << c.clip;
  }
}

// Every frame count a float block can end on inside a group of four, into
// every integer depth and file layout. A renderer's conversion buffer is sized
// by the first block it meets, so each case starts a fresh renderer with that
// one block: a converter that writes or reads past it is caught by the
// address checker, and a wrong sample by the comparison.
TEST_F(AudFileRenderer, FloatBlocksOfAnyFrameCountConvertExactlyIntoEveryDepth) {
  // One channel, two channels in one file, and two channels in a file each. With three depths and
  // six frame counts that makes 54 renders.
  struct Layout {
    int channels;
    int perChannel;
  } layouts[] = {{1, FALSE}, {2, FALSE}, {2, TRUE}};
  const int oldDither = theAudCfg.m_nDither;
  // Dither would add noise and spoil an exact comparison. The fixture restores ClipMix but not
  // this setting, hence the saved copy.
  theAudCfg.m_nDither = 0;
  theAudCfg.m_nClipMix = 0;  // the wide routine's clip range is 24 bits; wrap keeps every test value
  int n = 0;
  for (int bits : {16, 24, 32}) {
    for (const Layout& l : layouts) {
      // No multiple of four is among them: 1 to 3 leave a partial group alone, 5 to 7 leave one
      // after a full group.
      for (int frames : {1, 2, 3, 5, 6, 7}) {
        SCOPED_TRACE(::testing::Message() << bits << " bits, " << l.channels << " channels"
                                          << (l.perChannel ? " per file" : "") << ", " << frames << " frames");
        std::vector<float> in;
        // Signs alternate and sizes are multiples of 1/16: 0.125, -0.1875, 0.25 and so on. The
        // largest, for 7 stereo frames, is -0.9375, so each value stays inside full scale and is
        // exact at all three depths.
        for (int i = 0; i < frames * l.channels; i++) in.push_back((float)((i % 2 ? -1 : 1) * (0.125 + 0.0625 * i)));
        ASSERT_EQ(CAudioFileRenderer::CreateInstance(&m_renderer, m_doc, l.channels, l.perChannel), S_OK);
        WAVEFORMATEX wf = {};
        wf.wFormatTag = WAVE_FORMAT_PCM;
        wf.nChannels = (WORD)l.channels;
        wf.nSamplesPerSec = 44100;
        wf.wBitsPerSample = (WORD)bits;
        // Two channels of 24 bits give 6 bytes a frame and 264600 bytes a second.
        wf.nBlockAlign = (WORD)(l.channels * bits / 8);
        wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
        // The format describes the whole stream, with all its channels, even when each channel
        // goes to a file of its own.
        ASSERT_EQ(m_renderer->SetOutputFormat(&wf, l.perChannel), S_OK);
        const int files = l.perChannel ? l.channels : 1;
        std::vector<std::string> names;
        // The counter runs on over all cases, so no render writes over the file of an earlier one.
        for (int f = 0; f < files; f++) names.push_back(m_dir + "/w" + std::to_string(n++) + ".wav");
        for (size_t i = 0; i < names.size(); i++) ASSERT_EQ(m_renderer->SetFileName((int)i, names[i].c_str()), S_OK);
        m_src = new CChunkSource(AudioType(WAVE_FORMAT_IEEE_FLOAT, l.channels, 44100));
        m_src->NonDelegatingAddRef();
        m_src->m_stream->m_chunks = {Bytes(in)};
        ASSERT_EQ(m_graph->AddFilter(m_src, u"src"), S_OK);
        ASSERT_EQ(m_graph->AddFilter(m_renderer, u"render"), S_OK);
        ASSERT_EQ(m_graph->ConnectDirect(m_src->GetPin(0), m_renderer->GetPin(0), nullptr), S_OK);
        ASSERT_EQ(m_control->Run(), S_OK);
        while (m_src->m_stream->DoBufferProcessingOnce() == S_OK) {
        }
        long code = 0;
        ASSERT_EQ(m_events->WaitForCompletion(2000, &code), S_OK);
        ASSERT_EQ(m_control->Stop(), S_OK);
        m_graph->RemoveFilter(m_renderer);
        m_renderer->NonDelegatingRelease();
        m_renderer = nullptr;
        m_graph->RemoveFilter(m_src);
        m_src->NonDelegatingRelease();
        m_src = nullptr;
        // A file of its own holds one sample per frame; a shared file holds one per channel.
        const int bytes = bits / 8, perFile = files == 1 ? l.channels : 1;
        for (int f = 0; f < files; f++) {
          CRiffWaveFile file(names[f].c_str(), AUDFILE_READ, 0, 0);
          ASSERT_TRUE(file.IsOpen());
          ASSERT_EQ(file.GetDuration(), frames);
          std::vector<BYTE> raw((size_t)frames * perFile * bytes);
          ASSERT_EQ(file.Read(raw.data(), frames), frames);
          file.Close();
          for (int i = 0; i < frames * perFile; i++) {
            // In a split file, frame i of channel f sits at i * channels + f of the input: frame 2
            // of the right channel is in[5].
            const float v = in[files == 1 ? i : i * l.channels + f];
            // Full scale is 2 to the power of bits - 1, so 0.125 at 24 bits becomes 1048576.
            const int64_t want = std::llround(v * std::ldexp(1.0, bits - 1));
            int64_t got = 0;
            // Samples are stored low byte first, so they are put together from the last byte down.
            for (int b = bytes - 1; b >= 0; b--) got = (got << 8) | raw[(size_t)i * bytes + b];
            // Restores the sign. At 24 bits, -0.1875 is stored as 0xE80000; bit 23 is set, so 2 to
            // the 24th is taken off, which gives -1572864. The 64-bit type leaves room to do the
            // same at 32 bits.
            if (got & ((int64_t)1 << (bits - 1))) got -= (int64_t)1 << bits;
            EXPECT_EQ(got, want) << "file " << f << " sample " << i;
          }
        }
      }
    }
  }
  theAudCfg.m_nDither = oldDither;
}

TEST_F(AudFileRenderer, DeferredSilenceIsWrittenAsZerosWithoutReadingTheSample) {
  std::vector<SHORT> tone(64, 1234);
  std::string path = m_dir + "/quiet.wav";
  ASSERT_EQ(CAudioFileRenderer::CreateInstance(&m_renderer, m_doc, 1, FALSE), S_OK);
  ASSERT_EQ(m_renderer->SetFileName(0, path.c_str()), S_OK);
  m_src = new CChunkSource(AudioType(WAVE_FORMAT_PCM, 1, 44100));
  m_src->NonDelegatingAddRef();
  m_src->m_stream->m_chunks = {Bytes(tone), {}, Bytes(tone)};
  // 100 bytes are 50 mono samples of 16 bits, so the zeros fill positions 64 to 113 of the file.
  m_src->m_stream->silentBytes = 100;
  ASSERT_EQ(m_graph->AddFilter(m_src, u"src"), S_OK);
  ASSERT_EQ(m_graph->AddFilter(m_renderer, u"render"), S_OK);
  ASSERT_EQ(m_graph->ConnectDirect(m_src->GetPin(0), m_renderer->GetPin(0), nullptr), S_OK);
  CAudMemAllocator* ours = nullptr;
  // Checked before the graph runs: the source's pin must have agreed on the renderer's allocator,
  // whose samples can carry the deferred mark.
  EXPECT_TRUE(IsAudMemAllocator(static_cast<CBaseOutputPin*>(m_src->GetPin(0))->GetAllocator(), &ours))
      << "the renderer's pin offers the engine's allocator";
  ASSERT_EQ(m_control->Run(), S_OK);
  while (m_src->m_stream->DoBufferProcessingOnce() == S_OK) {
  }
  // While the test holds this sample it cannot go back to the pool and be refilled by the third
  // chunk, so its mark is still the one the renderer saw. The second buffer carries the rest of
  // the stream.
  ASSERT_NE(m_src->m_stream->m_held, nullptr);
  EXPECT_TRUE(IsDeferredZerofill(m_src->m_stream->m_held)) << "nobody asked for the sample's memory";
  // Gives back the reference taken in FillBuffer, before Stop, so that no sample is outstanding
  // when the graph shuts down.
  m_src->m_stream->m_held->Release();
  m_control->Stop();
  std::vector<SHORT> got = ReadShorts(path);
  ASSERT_EQ(got.size(), 64u + 50u + 64u);
  for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i], (i >= 64 && i < 114) ? 0 : 1234) << i;
}

TEST_F(AudFileRenderer, NamesAndTypesAreCheckedAndAFailedRenderLeavesNoFiles) {
  ASSERT_EQ(CAudioFileRenderer::CreateInstance(&m_renderer, m_doc, 2, TRUE), S_OK);
  CBasePin* pin = m_renderer->GetPin(0);
  EXPECT_EQ(m_renderer->GetPin(1), nullptr);
  CMediaType mt;
  // The pin offers float first and PCM second. An index past these reports that there are no more
  // types, while a negative one is an error.
  EXPECT_EQ(pin->GetMediaType(0, &mt), S_OK);
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt.Format())->wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(pin->GetMediaType(1, &mt), S_OK);
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mt.Format())->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(pin->GetMediaType(2, &mt), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(pin->GetMediaType(-1, &mt), E_INVALIDARG);
  // The rate alone rules this type out: 16-bit stereo at 44100 connects in the other tests.
  CMediaType other = AudioType(WAVE_FORMAT_PCM, 2, 48000);
  EXPECT_EQ(pin->CheckMediaType(&other), E_INVALIDARG);
  CMediaType deep = AudioType(WAVE_FORMAT_PCM, 2, 44100);
  // Just the bit depth is overwritten; the rest of the format still describes 16-bit samples.
  reinterpret_cast<WAVEFORMATEX*>(deep.Format())->wBitsPerSample = 24;
  EXPECT_EQ(pin->CheckMediaType(&deep), E_INVALIDARG);
  // The second argument decides whether float is allowed. PCM of 24 bits is refused even when it
  // is.
  EXPECT_EQ(CheckMediaType(&deep, TRUE), E_INVALIDARG);
  CMediaType fl = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100);
  EXPECT_EQ(CheckMediaType(&fl, FALSE), E_INVALIDARG);
  EXPECT_EQ(CheckMediaType(&fl, TRUE), S_OK);

  // Two channels with a file each give the indices 0 and 1, so 2 is out of range.
  EXPECT_EQ(m_renderer->SetFileName(2, "x.wav"), E_INVALIDARG);
  EXPECT_EQ(m_renderer->SetFileName(0, nullptr), E_INVALIDARG);
  // Starts as a non-null value, to show that a failed call sets the pointer to null.
  char* name = (char*)1;
  EXPECT_EQ(m_renderer->GetFileName(0, &name), AUDERR_WRITE) << "nothing rendered yet";
  EXPECT_EQ(name, nullptr);
  // The first file can be made, the second cannot: neither stays.
  std::string good = m_dir + "/first.wav";
  ASSERT_EQ(m_renderer->SetFileName(0, good.c_str()), S_OK);
  ASSERT_EQ(m_renderer->SetFileName(1, (m_dir + "/missing/second.wav").c_str()), S_OK);
  // Pausing is the step that creates the files. The directory of the second name does not exist,
  // so the step fails, and it has to remove the first file and drop the file count back to 0.
  EXPECT_TRUE(FAILED(m_renderer->Pause()));
  EXPECT_FALSE(Exists(good));
  EXPECT_NE(m_renderer->IsError(), 0);
  EXPECT_EQ(m_renderer->GetFileCount(), 0);
}

TEST_F(AudFileRenderer, ALongNameKeeps259CharactersAndAnyModeMakesItsFiles) {
  // The directory, the slash and the run of letters add up to exactly 300 characters.
  std::string longName = m_dir + "/" + std::string(300 - m_dir.size() - 1, 'n');
  ASSERT_EQ(longName.size(), 300u);
  ASSERT_EQ(CAudioFileRenderer::CreateInstance(&m_renderer, m_doc, 1, FALSE), S_OK);
  ASSERT_EQ(m_renderer->SetMode(8), S_OK);
  ASSERT_EQ(m_renderer->SetFileName(0, longName.c_str()), S_OK);
  unsigned long mode = 0;
  EXPECT_EQ(m_renderer->GetMode(&mode), S_OK);
  EXPECT_EQ(mode, 8u);
  m_src = new CChunkSource(AudioType(WAVE_FORMAT_PCM, 1, 44100));
  m_src->NonDelegatingAddRef();
  m_src->m_stream->m_chunks = {Bytes(std::vector<SHORT>(10, 5))};
  ASSERT_EQ(m_graph->AddFilter(m_src, u"src"), S_OK);
  ASSERT_EQ(m_graph->AddFilter(m_renderer, u"render"), S_OK);
  ASSERT_EQ(m_graph->ConnectDirect(m_src->GetPin(0), m_renderer->GetPin(0), nullptr), S_OK);
  // Paused and not running, so that the stream can reach its end before the clock starts.
  ASSERT_EQ(m_control->Pause(), S_OK);
  // End of stream while paused: delivered once streaming starts.
  EXPECT_EQ(m_src->m_stream->DoBufferProcessingOnce(), S_OK);
  // The first call delivered the single chunk. This one finds none and sends end of stream, which
  // the renderer records but does not report until it runs.
  EXPECT_EQ(m_src->m_stream->DoBufferProcessingOnce(), S_FALSE);
  EXPECT_NE(m_renderer->IsEndOfStream(), 0);
  EXPECT_EQ(m_renderer->IsEndOfStreamDelivered(), 0);
  m_control->Run();
  long code = 0;
  EXPECT_EQ(m_events->WaitForCompletion(2000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  m_control->Stop();
  std::string kept = Name(0);
  // The name is cut without an error: 259 characters and the terminator fill the 260 of MAX_PATH.
  EXPECT_EQ(kept, longName.substr(0, 259));
  EXPECT_TRUE(Exists(kept)) << "mode 8 makes the file too";
}

}  // namespace

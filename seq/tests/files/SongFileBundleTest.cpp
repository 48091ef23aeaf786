#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CFile.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "SeqEngine.h"
#include "SongFile.h"
#include "SongFileHooks.h"
#include "SongFileTestSupport.h"
#include "TestEnv.h"

using namespace songtest;

namespace {

const char* kSndfileInfo = "/usr/bin/sndfile-info";

// The audio engine as the song file sees it: archives of lines
// "full|second\n" stand for its references; bundles are always taken.
class StandInAudio : public ISongAudioIO {
 public:
  BOOL ReadArchive(CFile&, CSeq*) override { return TRUE; }
  BOOL WriteArchive(CFile&, CSeq*) override { return TRUE; }
  BOOL ReadAudioRecord(CFile&, CAudEvent**) override { return FALSE; }
  BOOL WriteAudioRecord(CFile&, const CAudEvent*) override { return FALSE; }
  int LoadFxLoops(CFile&, CSeq*) override { return 0; }
  BOOL SaveFxLoops(CFile&, CSeq*) override { return TRUE; }
  int LoadFxMasters(CFile&, CSeq*) override { return 0; }
  BOOL SaveFxMasters(CFile&, CSeq*) override { return TRUE; }
  HRESULT LoadVideoClips(CFile&, CSeq*) override { return S_OK; }
  HRESULT SaveVideoClips(CFile&, CSeq*) override { return S_OK; }
  BOOL LoadEnvelopes(CFile&, CAudEvent*) override { return TRUE; }
  BOOL SaveEnvelopes(CFile&, const CAudEvent*) override { return TRUE; }
  void SetAnchor(CAudEvent*, LONG) override {}
  LONG GetAnchor(const CAudEvent*) override { return 0; }
  int GetInputCount() override { return 2; }
  int GetLastError() override { return 0; }
  void CloseArchive() override {}
  // Records the path, so a test can tell how often a wave part was offered and under which name.
  BOOL PreLoadBundle(const char* pszPath, CSeq*) override {
    bundles.push_back(pszPath);
    return TRUE;
  }
  // Splits the archive so that full[i] and second[i] belong to the same reference. Each line needs
  // its bar and its closing newline: in "a|b\n" the bar is at 1 and the newline at 3, which gives
  // "a" and "b" and moves on to 4, the end of the text.
  BOOL GetFileRefs(CFile& body, std::vector<std::string>& full, std::vector<std::string>& second) override {
    std::string text((size_t)body.GetLength(), '\0');
    body.Read(text.data(), (UINT)text.size());
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      size_t bar = line.find('|');
      full.push_back(line.substr(0, bar));
      second.push_back(line.substr(bar + 1));
      at = end + 1;
    }
    return TRUE;
  }
  std::vector<std::string> bundles;
};

// The size field counts the data alone; the zero that pads odd data comes after it uncounted.
// "INFOodd" has size 7 but takes 8 bytes, and a reader must skip the eighth to find the next
// chunk.
std::string Riff(const std::string& id, const std::string& data) {
  std::string c = id + U32((DWORD)data.size()) + data;
  if (data.size() & 1) c += '\0';
  return c;
}

// A wave form of 8-bit mono at 8000 Hz with an odd number of frames.
std::string WaveForm(int nFrames) {
  // Format 1 (PCM), one channel, 8000 frames and 8000 bytes a second, one byte a frame, 8 bits. At
  // one byte a frame, 1001 frames make an odd data chunk; 0x80 is silence in unsigned 8-bit
  // samples.
  std::string fmt = U16(1) + U16(1) + U32(8000) + U32(8000) + U16(1) + U16(8);
  std::string data(nFrames, '\x80');
  return Riff("RIFF", "WAVE" + Riff("fmt ", fmt) + Riff("data", data));
}

std::string TitledSong(const std::string& title, const std::string& more = std::string()) {
  // The block's name is filled up with zeros to 32 bytes and the text follows without a
  // terminator, so the text's length is the body's length less 32.
  std::string name("Title");
  name.resize(32, '\0');
  return Header() + Chunk(26, name + title) + more + End();
}

struct SongFileBundle : ::testing::Test {
  std::string dir;
  void SetUp() override {
    g_SeqEngine = SeqEngineState();
    SeqSetSongAudioIO(nullptr);
    dir = fmtest::MakeTempDir();
  }
  void TearDown() override {
    SeqSetSongAudioIO(nullptr);
    g_SeqEngine = SeqEngineState();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    fmtest::WriteFile(path, bytes);
    return path;
  }
};

}  // namespace

TEST_F(SongFileBundle, TheSongAfterOtherTopLevelChunksOpens) {
  // The song chunk follows an odd-sized chunk of another kind; every chunk
  // is padded to an even length.
  std::string song = TitledSong("Bundled");
  // The wave form takes 1046 bytes and the LIST chunk 16 with its padding, so the song chunk
  // starts at 1062; a search that forgot the pad byte would look at 1061 and miss it.
  std::string bundle = WaveForm(1001) + Riff("LIST", "INFOodd") + Riff("wrk4", song);
  std::string path = Write("song.bun", bundle);
  StandInAudio audio;
  SeqSetSongAudioIO(&audio);
  CSeq* s = CSeq::Create();
  int result = -1;
  EXPECT_TRUE(LoadSongBundle(s, path.c_str(), &result));
  EXPECT_EQ(result, SEQFILE_SUCCESS);
  EXPECT_EQ(s->m_strTitle, "Bundled");
  ASSERT_EQ(audio.bundles.size(), 1u);
  EXPECT_EQ(audio.bundles[0], path);
  BYTE* p = nullptr;
  DWORD n = 0;
  ASSERT_TRUE(ReadBundleSongChunk(path.c_str(), &p, &n));
  // The length is that of the song itself, without RIFF padding. The buffer belongs to the caller,
  // who releases it with free.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), n), song);
  std::free(p);
  CSeq::Destroy(s);

  // The wave part is a wave file to a reader of wave files: its sizes.
  FM_NEED(fmtest::HaveProgram(kSndfileInfo), "sndfile-info (package sndfile-programs)");
  std::string out;
  ASSERT_EQ(fmtest::RunCommand(std::string(kSndfileInfo) + " '" + path + "' 2>&1", &out), 0) << out;
  EXPECT_NE(out.find("Sample Rate : 8000"), std::string::npos) << out;
  EXPECT_NE(out.find("Frames      : 1001"), std::string::npos) << out;
  EXPECT_NE(out.find("data : 1001"), std::string::npos) << out;
}

TEST_F(SongFileBundle, FilesThatAreNoBundleAndBundlesWithoutTheirAudio) {
  struct Case {
    const char* what;
    std::string bytes;
    BOOL ok;
    int result;  // -1: the song file was never reached
  };
  std::string withArchive = TitledSong("A", Chunk(33, "archive"));
  // SetUp left no audio engine installed, so each of these cases runs without one. The short song
  // chunk claims 1000 bytes and has 8.
  const Case cases[] = {
      {"a plain wave file", WaveForm(10), FALSE, -1},
      {"no song chunk after the wave form", WaveForm(10) + Riff("LIST", "INFO"), FALSE, -1},
      {"a song chunk before the wave form only", Riff("wrk4", TitledSong("x")) + WaveForm(10), FALSE, -1},
      {"a short song chunk", WaveForm(10) + "wrk4" + U32(1000) + "TARVELIN", FALSE, -1},
      {"not a RIFF file at all", std::string("just text"), FALSE, -1},
      // Without the audio engine the song opens with the audio warning and
      // keeps its archive.
      {"audio engine absent", WaveForm(11) + Riff("wrk4", withArchive), FALSE, SEQFILE_MISSING_AUDIO},
  };
  for (const Case& c : cases) {
    std::string path = Write("case.bun", c.bytes);
    CSeq* s = CSeq::Create();
    int result = -1;
    EXPECT_EQ(LoadSongBundle(s, path.c_str(), &result), c.ok) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    // The loader returns FALSE here, yet the song is loaded: the result code tells this case from
    // a real refusal, and the unread archive stays with the song as chunk 33.
    if (c.result == SEQFILE_MISSING_AUDIO) {
      EXPECT_EQ(s->m_strTitle, "A");
      ASSERT_EQ(s->m_KeptChunks.size(), 1u);
      EXPECT_EQ(s->m_KeptChunks[0].nId, 33);
    }
    CSeq::Destroy(s);
  }
  // The audio engine refusing the wave form refuses the bundle.
  struct Refusing : StandInAudio {
    BOOL PreLoadBundle(const char*, CSeq*) override { return FALSE; }
  } refusing;
  SeqSetSongAudioIO(&refusing);
  std::string path = Write("refused.bun", WaveForm(4) + Riff("wrk4", TitledSong("R")));
  CSeq* s = CSeq::Create();
  int result = -1;
  EXPECT_FALSE(LoadSongBundle(s, path.c_str(), &result));
  // The untouched -1 and the default title both show that the refusal comes before the song is
  // read.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(s->m_strTitle, "untitled");
  CSeq::Destroy(s);
}

TEST_F(SongFileBundle, AudioReferencesAreListedWithoutReadingTheSong) {
  // Three references (relative, absolute, missing); the archive is followed
  // by a damaged chunk that the scan never reaches. A long path is whole.
  std::string longName(300, 'p');
  std::string archive = "Takes/Rel.WAV|Rel-2\n/home/Me/Abs Take.wav|ABS\nmissing/Gone.wav|gone\n/x/" + longName +
                        ".wav|L\n";
  std::string file = Header() + Chunk(10, U16(120)) + Chunk(33, archive) + std::string("\x24\xFF\xFF\xFF\x7F", 5);
  StandInAudio audio;
  SeqSetSongAudioIO(&audio);
  CMemFile f(reinterpret_cast<BYTE*>(file.data()), (UINT)file.size());
  std::vector<std::string> refs;
  // FALSE asks for the full names alone; they come back in lower case and in archive order.
  EXPECT_EQ(GetSongFileAudioRefs(f, refs, FALSE), SEQFILE_SUCCESS);
  EXPECT_EQ(refs, (std::vector<std::string>{"takes/rel.wav", "/home/me/abs take.wav", "missing/gone.wav",
                                            "/x/" + longName + ".wav"}));
  // The scan stops right behind the archive, in front of the five bytes of the damaged chunk.
  EXPECT_EQ(f.GetPosition(), (ULONGLONG)(file.size() - 5));
  f.SeekToBegin();
  // The list is added to, not cleared. With TRUE each reference gives two entries, the second name
  // first: "Takes/Rel.WAV|Rel-2" becomes "rel-2", then "takes/rel.wav".
  refs.assign({"kept"});
  EXPECT_EQ(GetSongFileAudioRefs(f, refs, TRUE), SEQFILE_SUCCESS);
  EXPECT_EQ(refs, (std::vector<std::string>{"kept", "rel-2", "takes/rel.wav", "abs", "/home/me/abs take.wav", "gone",
                                            "missing/gone.wav", "l", "/x/" + longName + ".wav"}));
  // The file works on the string's own buffer, so it lets go of it while the string still lives.
  f.Detach();

  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  // The list stays empty in all of these, so only the result code tells "no references" from "not
  // readable". The version-2 file holds the same archive as above and still yields nothing.
  const Case cases[] = {
      {"no archive", Header() + Chunk(10, U16(120)) + End(), SEQFILE_SUCCESS},
      {"a version-2 file", Header(0x0200) + Chunk(33, archive) + End(), SEQFILE_SUCCESS},
      {"not a song file", std::string("RIFF....WAVE"), SEQFILE_UNKNOWN_FORMAT},
      {"ends with no end byte and no archive", Header() + Chunk(10, U16(120)), SEQFILE_READ_ERROR},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    CMemFile m(reinterpret_cast<BYTE*>(bytes.data()), (UINT)bytes.size());
    std::vector<std::string> none;
    EXPECT_EQ(GetSongFileAudioRefs(m, none, TRUE), c.result) << c.what;
    EXPECT_TRUE(none.empty()) << c.what;
    m.Detach();
  }
  // Without the audio engine the references cannot be read.
  SeqSetSongAudioIO(nullptr);
  CMemFile m(reinterpret_cast<BYTE*>(file.data()), (UINT)file.size());
  std::vector<std::string> none;
  EXPECT_EQ(GetSongFileAudioRefs(m, none, FALSE), SEQFILE_GENERAL_ERROR);
  EXPECT_TRUE(none.empty());
  m.Detach();
}

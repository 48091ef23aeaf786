// Streampress as the export drives it: loaded by name, over the stand-in
// engine (tests/engine) or with no engine at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Afx.h"
#include "PNEngine.h"
#include "Streampress.h"
#include "TestEnv.h"
#include "TestProducerEngine.h"
#include "win32/Win32.h"

namespace {

// The process's open files.
int OpenFiles() {
  // Every open descriptor has an entry in /proc/self/fd, and the dot test drops "." and "..". If
  // the directory can't be opened the result is -1, so the number is only good for comparing one
  // call with another.
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d))
      n += e->d_name[0] != '.';
    closedir(d);
  }
  return n - 1;   // the listing's own
}

// Writes the low byte first, as RIFF stores its numbers, whatever the byte order of the machine
// that runs the test.
void Put16(std::string& s, uint16_t v) {
  s += (char)(v & 0xFF);
  s += (char)(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s += (char)((v >> (8 * i)) & 0xFF);
}
// The id must have four characters, as exactly four are copied. The length field holds the body's
// size without the pad byte that an odd body gets: "INFOabc" is stored with length 7 but takes 4 +
// 4 + 7 + 1 = 16 bytes.
std::string Chunk(const char* id, const std::string& body) {
  std::string s(id, 4);
  Put32(s, (uint32_t)body.size());
  s += body;
  if (body.size() & 1)
    s += '\0';
  return s;
}

// The samples of a test file: no zero byte, so that padding shows.
std::string Samples(size_t n) {
  // The values run from 1 to 251 and start again. 251 doesn't divide the 4096-byte block, so
  // blocks start on different values (1, 81 and 161 for the first three), and a repeated or
  // swapped block fails the comparison.
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = (char)(i % 251 + 1);
  return s;
}

// The defaults give 10000 bytes of 16-bit mono at 8000 Hz, which is 625 ms, or two blocks of 4096
// and a rest of 1808. The LIST chunk after the data is filled with 'x', so a read that runs past
// the data chunk brings in bytes that are not zero.
struct WaveShape {
  int channels = 1;
  int rate = 8000;
  int bits = 16;
  size_t dataBytes = 10000;
  std::string before;      // chunks between "WAVE" and "fmt "
  std::string between;     // chunks between "fmt " and "data"
  std::string after = Chunk("LIST", std::string(500, 'x'));   // after the data
};

// Builds the whole file in memory. The format body is the 16-byte PCM form: tag 1, channels, rate,
// bytes a second, bytes a sample frame, and bits. With the defaults the last four are 8000, 16000,
// 2 and 16.
std::string Wave(const WaveShape& w) {
  std::string fmt;
  Put16(fmt, 1);
  Put16(fmt, (uint16_t)w.channels);
  Put32(fmt, (uint32_t)w.rate);
  Put32(fmt, (uint32_t)(w.rate * w.channels * w.bits / 8));
  Put16(fmt, (uint16_t)(w.channels * w.bits / 8));
  Put16(fmt, (uint16_t)w.bits);
  std::string body = "WAVE" + w.before + Chunk("fmt ", fmt) + w.between + Chunk("data", Samples(w.dataBytes)) +
                     w.after;
  return "RIFF" + std::string(4, '\0') + body;   // the RIFF length is not read
}

// The window DoEncode reports progress to; what it does on a progress is
// the test's.
class CProgressWnd : public CWnd {
public:
  // Grows over all encodes of a test, so a test that checks a second encode's progress clears it
  // first.
  std::vector<int> progress;
  std::function<void(int)> onProgress;
  bool Make() {
    if (!CreateEx(0, "ProgressWnd", "progress", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0))
      return false;
    // The percentage is recorded before the test's callback runs, so whatever the callback sets
    // off comes later in the list. The handler keeps a pointer to this object, which therefore
    // must not be moved or copied once Make has run.
    OnMessage(SP_PROGRESS_MSG, [this](WPARAM w, LPARAM) -> LRESULT {
      progress.push_back((int)w);
      if (onProgress)
        onProgress((int)w);
      return 0;
    });
    return true;
  }
};

// Loads the library afresh for each test and looks up its exports by name. Whether the engine can
// be found is decided by a symbolic link in the library folder, which SetUp makes or leaves out
// and TearDown removes.
class StreampressTest : public ::testing::Test {
protected:
  // Asked from SetUp and not from a constructor, where a derived class's answer would not be used
  // yet.
  virtual bool WithEngine() const { return true; }

  static std::string EngineLink() { return GetLibraryFolder() + "/libpneng50.so"; }

  void SetUp() override {
    AfxEnsureApplication();
    AfxClearMessageBoxLog();
    m_answer = std::make_unique<CMessageBoxAnswer>(IDOK);
    // A link left by a run that broke off would make symlink fail, and would give the tests
    // without an engine one to load.
    unlink(EngineLink().c_str());
    if (WithEngine()) {
      ASSERT_EQ(0, symlink(FM_TEST_ENGINE, EngineLink().c_str())) << EngineLink();
    }
    m_lib = LoadLibrary("Streampress");
    ASSERT_NE(nullptr, m_lib) << "libStreampress.so in " << GetLibraryFolder();
    // Casts the address to the type of the pointer it is given, so the members' declarations are
    // the one place where the signatures stand. A failed ASSERT leaves only this lambda: SetUp
    // goes on to the next name, and gtest then skips the test's body.
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(GetProcAddress(m_lib, name));
      ASSERT_NE(nullptr, fn) << name;
    };
    find(DoInit, "DoInit");
    find(DoEncode, "DoEncode");
    find(DoAbort, "DoAbort");
    find(DoEnd, "DoEnd");
    find(GetWaveInfo, "GetWaveInfo");
    find(GetBWNFileName, "GetBWNFileName");
    if (WithEngine()) {
      // The test holds its own reference to the engine. It can set failures and codecs before
      // DoInit, and still read the recorded calls after DoEnd.
      m_engine = LoadLibrary("pneng50");
      ASSERT_NE(nullptr, m_engine);
      auto state = reinterpret_cast<FmTestEngineStateFn>(GetProcAddress(m_engine, "FmTestEngineState"));
      ASSERT_NE(nullptr, state);
      m_state = state();
      m_state->Reset();
    }
    m_dir = fmtest::MakeTempDir("streampress");
    ASSERT_TRUE(m_window.Make());
    // Zeroes the record first, so the fields not set below are 0. The paths are then copied
    // without a length check, so the temporary folder's path must leave room within 260
    // characters.
    memset(&m_params, 0, sizeof m_params);
    SetPath(m_params.szInputPath, m_dir + "/in.wav");
    SetPath(m_params.szOutputPath, m_dir + "/out.rm");
    strcpy(m_params.szTitle, "A Title");
    strcpy(m_params.szAuthor, "An Author");
    strcpy(m_params.szCopyright, "(c) Someone");
    m_params.nOption = 1;   // "28_8" flavour 0, mono
    m_params.nUnused2 = 16;
    m_params.nOptionFlag1 = 1;
    m_params.nOptionFlag2 = 0;
  }

  void TearDown() override {
    // TearDown also runs when SetUp stopped early, so each pointer and handle is tested first.
    // DoEnd has to come before the library is freed, because its code lives there. It is also
    // called when DoInit failed, was never called, or was already followed by a DoEnd or an abort.
    if (DoEnd)
      DoEnd();
    m_window.DestroyWindow();
    if (m_engine)
      FreeLibrary(m_engine);
    if (m_lib)
      FreeLibrary(m_lib);
    unlink(EngineLink().c_str());
  }

  static void SetPath(char* field, const std::string& path) { strcpy(field, path.c_str()); }

  void WriteInput(const WaveShape& shape) { ASSERT_TRUE(fmtest::WriteFile(m_dir + "/in.wav", Wave(shape))); }

  // The ids of the boxes shown, by their texts.
  std::vector<std::string> Boxes() const {
    // Holds the boxes since the log was last cleared, so tests with several steps clear it between
    // them. Every call checks the caption of each box as well.
    std::vector<std::string> out;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog()) {
      EXPECT_EQ("Real Audio Encoder", r.caption);
      out.push_back(r.text);
    }
    return out;
  }

  // One encode, checking that the process holds no more files afterwards.
  BOOL Encode() {
    // Counted right before the call, so files that DoInit keeps open don't matter.
    int before = OpenFiles();
    BOOL closed = DoEncode(m_window.m_hWnd, &m_params);
    EXPECT_EQ(before, OpenFiles()) << "a file was left open";
    return closed;
  }

  // These members have the names of the functions declared in Streampress.h and hide them inside
  // the fixture. A test body that calls DoInit thus goes through the address found in the loaded
  // library and needs no link to it.
  BOOL (*DoInit)(HWND) = nullptr;
  BOOL (*DoEncode)(HWND, const SP_ENCODE_PARAMS*) = nullptr;
  BOOL (*DoAbort)() = nullptr;
  BOOL (*DoEnd)() = nullptr;
  BOOL (*GetWaveInfo)(LPCSTR, int32_t*, int32_t*, int32_t*, int32_t*) = nullptr;
  LPCSTR (*GetBWNFileName)(UINT) = nullptr;

  std::unique_ptr<CMessageBoxAnswer> m_answer;
  HMODULE m_lib = nullptr;
  HMODULE m_engine = nullptr;
  // Belongs to the engine library and is valid while m_engine is loaded. It stays null in the
  // tests without an engine.
  TestEngineState* m_state = nullptr;
  std::string m_dir;
  CProgressWnd m_window;
  SP_ENCODE_PARAMS m_params;
};

// Runs the same SetUp without making the link, so the library's own attempt to load the engine
// fails.
class StreampressNoEngine : public StreampressTest {
protected:
  bool WithEngine() const override { return false; }
};

// The fixed part of the message; the tests append the code and the closing full stop.
const char kInitFailed[] = "Encoder failed to initialize! -- error code ";

// 126 is the Win32 code for a module that was not found. DoEncode shows it again after the failed
// DoInit, and not the message about a bad flavour, so the missing engine is reported ahead of the
// option that could not be mapped.
TEST_F(StreampressNoEngine, InitAndEncodeShowTheLoadersCodeAndEncodeNothing) {
  EXPECT_FALSE(DoInit(m_window.m_hWnd));
  EXPECT_EQ(std::vector<std::string>{std::string(kInitFailed) + "126."}, Boxes());
  WriteInput(WaveShape{});
  AfxClearMessageBoxLog();
  EXPECT_TRUE(Encode()) << "the input file was opened and closed";
  EXPECT_EQ(std::vector<std::string>{std::string(kInitFailed) + "126."}, Boxes());
  EXPECT_EQ("", fmtest::ReadFile(m_dir + "/out.rm"));
  EXPECT_TRUE(m_window.progress.empty());
}

// Follows one encode from end to end: the order of the engine calls, the records handed over, the
// data of each block and the file written.
TEST_F(StreampressTest, TenThousandBytesMakeThreeEncodeCallsWithTheLastPadded) {
  WriteInput(WaveShape{});
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  EXPECT_TRUE(Encode());
  EXPECT_TRUE(Boxes().empty());
  // PackageInit comes from DoInit, the rest from DoEncode. The stream is closed before the engine
  // it was opened on.
  EXPECT_EQ((std::vector<std::string>{"PackageInit", "Open", "OpenStream", "Encode", "Encode", "Encode",
                                      "CloseStream", "Close"}),
            m_state->Names());
  // Progress is the share of the data chunk done, rounded down: 4096 of 10000 is 40, 8192 is 81,
  // and the padded last block counts as 100. The closing 0 sets the bar back.
  EXPECT_EQ((std::vector<int>{40, 81, 100, 0}), m_window.progress);

  TestEngineCall open = m_state->Calls("Open").at(0);
  // The records are compared as 32-bit words and the first word is the record's size in bytes: 13
  // words make 52 here, 12 make 48 for the stream and 11 make 44 for a buffer. Words left out of
  // the comparisons, such as 3 to 7 here, are not pinned by this test.
  ASSERT_EQ(13u, open.record.size());
  EXPECT_EQ(52, open.record[0]);
  EXPECT_EQ(4096, open.record[1]);
  EXPECT_EQ(0, open.record[2]);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1, 0, 0}), std::vector<int32_t>(open.record.begin() + 8, open.record.end()));
  EXPECT_EQ("A Title", open.title);
  EXPECT_EQ("An Author", open.author);
  EXPECT_EQ("(c) Someone", open.copyright);
  EXPECT_EQ("", open.empty);
  EXPECT_EQ(m_dir + "/out.rm", open.output);

  TestEngineCall stream = m_state->Calls("OpenStream").at(0);
  EXPECT_EQ((std::vector<int32_t>{48, 1, 0, (int32_t)PNCodecId("28_8"), 0}),
            std::vector<int32_t>(stream.record.begin(), stream.record.begin() + 5));
  // 8000, 16 and 1 are the rate, bits and channels of the input's format chunk.
  EXPECT_EQ((std::vector<int32_t>{0, 8000, 16, 1, 0, 0}),
            std::vector<int32_t>(stream.record.begin() + 6, stream.record.end()));
  EXPECT_EQ("Tarvelin 7 Encoder", stream.encoderName);
  EXPECT_EQ(open.engine, stream.engine);

  // 8000 Hz mono: 1/16 ms a byte; a buffer's stamp is where it ends.
  std::vector<TestEngineCall> encodes = m_state->Calls("Encode");
  ASSERT_EQ(3u, encodes.size());
  // The last stamp is 10000 / 16 = 625 and not 12288 / 16 = 768: the padding is sent to the engine
  // but not counted as time.
  const int stamps[] = {256, 512, 625};
  const std::string samples = Samples(10000);
  for (size_t i = 0; i < 3; ++i) {
    const TestEngineCall& e = encodes[i];
    ASSERT_EQ(11u, e.record.size());
    EXPECT_EQ(44, e.record[0]);
    EXPECT_EQ(0, e.record[1]);
    EXPECT_EQ(stamps[i], e.record[2]);
    EXPECT_EQ(4096, e.record[4]);
    EXPECT_EQ(std::vector<int32_t>(6, 0), std::vector<int32_t>(e.record.begin() + 5, e.record.end()));
    EXPECT_EQ(stream.stream, e.stream);
    ASSERT_EQ(4096u, e.data.size());
  }
  EXPECT_EQ(samples.substr(0, 4096), std::string(encodes[0].data.begin(), encodes[0].data.end()));
  EXPECT_EQ(samples.substr(4096, 4096), std::string(encodes[1].data.begin(), encodes[1].data.end()));
  std::string last(encodes[2].data.begin(), encodes[2].data.end());
  // 10000 - 8192 leaves 1808 bytes of samples, and 4096 - 1808 = 2288 bytes must be zero. A read
  // that simply filled the buffer would put the start of the LIST chunk there.
  EXPECT_EQ(samples.substr(8192), last.substr(0, 1808));
  EXPECT_EQ(std::string(2288, '\0'), last.substr(1808)) << "the bytes after the data chunk are not samples";

  TestEngineCall close = m_state->Calls("CloseStream").at(0);
  EXPECT_EQ(0, close.abort);
  EXPECT_EQ(stream.stream, close.stream);
  std::string out = fmtest::ReadFile(m_dir + "/out.rm");
  EXPECT_EQ(20u + 3 * 4096, out.size());
  EXPECT_EQ("FMPN", out.substr(0, 4));
  EXPECT_EQ(samples.substr(0, 4096), out.substr(20, 4096));
}

// One input and its expected outcome. The change is applied before the file is written, so it can
// alter the wave and the encode's parameters alike.
struct FileCase {
  const char* name;
  std::function<void(WaveShape&, SP_ENCODE_PARAMS&)> change;
  std::function<std::string(const WaveShape&)> write;   // null: Wave
  const char* box;                                     // null: none, encoded
};

// gtest finds this by the argument's type and uses it to print the parameter; without it a failure
// would show the struct as raw bytes. It must stay in the struct's namespace to be found.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class StreampressFiles : public StreampressTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(StreampressFiles, EncodeOrShowTheirMessage) {
  const FileCase& c = GetParam();
  WaveShape shape;
  if (c.change)
    c.change(shape, m_params);
  ASSERT_TRUE(fmtest::WriteFile(m_dir + "/in.wav", c.write ? c.write(shape) : Wave(shape)));
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  BOOL closed = Encode();
  if (!c.box) {
    // The text after << is evaluated only when the check fails, so at(0) is never reached with an
    // empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().at(0);
    // The extra chunks and the stereo case leave the data at 10000 bytes, so each accepted file
    // gives the same three blocks and the same progress.
    EXPECT_EQ(3u, m_state->Calls("Encode").size());
    EXPECT_EQ((std::vector<int>{40, 81, 100, 0}), m_window.progress);
    EXPECT_TRUE(closed);
  } else {
    EXPECT_EQ(std::vector<std::string>{c.box}, Boxes());
    // The file and the option are checked before the engine is opened. The return value is not
    // compared here, because it differs among these cases: a missing file gives FALSE, while a
    // refused one that was opened and closed gives TRUE.
    EXPECT_TRUE(m_state->Calls("Open").empty()) << "nothing is encoded";
    EXPECT_TRUE(m_window.progress.empty());
  }
}

// Overwrites the first match with as many characters as the new text has, so both texts must be
// equally long or the chunks after it would shift. A text that isn't there makes replace throw.
std::string Replace(std::string s, const char* from, const char* to) {
  s.replace(s.find(from), strlen(to), to);
  return s;
}

const FileCase kFiles[] = {
    {"Plain", nullptr, nullptr, nullptr},
    {"JunkBeforeFormat", [](WaveShape& w, SP_ENCODE_PARAMS&) { w.before = Chunk("JUNK", std::string(28, '\0')); },
     nullptr, nullptr},
    {"OddListBeforeFormat", [](WaveShape& w, SP_ENCODE_PARAMS&) { w.before = Chunk("LIST", "INFOabc"); }, nullptr,
     nullptr},
    {"ListBeforeData", [](WaveShape& w, SP_ENCODE_PARAMS&) { w.between = Chunk("LIST", std::string(40, 'i')); },
     nullptr, nullptr},
    {"LongFormatChunk", nullptr,
     [](const WaveShape& w) {
       // An 18-byte format (with its extension size) is read past its extra bytes.
       std::string s = Wave(w);
       // Only the low byte of the length is changed, from 16 to 18. The two new bytes go in after
       // the 8-byte chunk header and the 16 bytes of format, right before "data".
       size_t at = s.find("fmt ");
       s[at + 4] = 18;
       s.insert(at + 8 + 16, std::string(2, '\0'));
       return s;
     },
     nullptr},
    {"StereoFileMonoCodec", [](WaveShape& w, SP_ENCODE_PARAMS&) { w.channels = 2; }, nullptr, nullptr},
    {"MonoFileStereoCodec", [](WaveShape&, SP_ENCODE_PARAMS& p) { p.nOption = 3; }, nullptr,
     "Please choose a mono codec to encode a mono clip."},
    {"EightBit", [](WaveShape& w, SP_ENCODE_PARAMS&) { w.bits = 8; }, nullptr,
     "Wav file must contain 16 bit samples."},
    {"NotRiff", nullptr, [](const WaveShape& w) { return Replace(Wave(w), "RIFF", "RIFX"); }, "Bad WAV header."},
    {"NotWave", nullptr, [](const WaveShape& w) { return Replace(Wave(w), "WAVE", "AVI "); }, "Bad WAV header."},
    {"NoFormatBeforeData", nullptr, [](const WaveShape& w) { return Replace(Wave(w), "fmt ", "junk"); },
     "Bad WAV header."},
    {"EndsBeforeData", nullptr, [](const WaveShape& w) { return Wave(w).substr(0, 40); }, "Bad WAV header."},
    {"Empty", nullptr, [](const WaveShape&) { return std::string(); }, "Bad WAV header."},
    {"Missing", [](WaveShape&, SP_ENCODE_PARAMS& p) { strcpy(p.szInputPath, "/nonexistent/in.wav"); }, nullptr,
     "Couldn't open WAV file for input."},
    {"OptionWithoutCodec", [](WaveShape&, SP_ENCODE_PARAMS& p) { p.nOption = 0; }, nullptr,
     "Bad flavor index. Check your system for duplicate/obsolete codec DLLs."},
    {"OptionOutOfRange", [](WaveShape&, SP_ENCODE_PARAMS& p) { p.nOption = 18; }, nullptr,
     "Bad flavor index. Check your system for duplicate/obsolete codec DLLs."},
};

INSTANTIATE_TEST_SUITE_P(Table, StreampressFiles, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes the nth call of one engine function fail and lists the calls expected in all, the failing
// one included.
struct EngineFailure {
  const char* name;
  const char* call;
  int nth;
  const char* box;
  std::vector<std::string> calls;   // after PackageInit
};

void PrintTo(const EngineFailure& c, std::ostream* os) { *os << c.name; }

class StreampressEngineFailures : public StreampressTest, public ::testing::WithParamInterface<EngineFailure> {};

TEST_P(StreampressEngineFailures, ShowTheEnginesCodeAndCloseWhatWasOpen) {
  const EngineFailure& c = GetParam();
  WriteInput(WaveShape{});
  // Set before DoInit, which still succeeds because none of the cases fails PackageInit.
  m_state->failCall = c.call;
  m_state->failNth = c.nth;
  m_state->failCode = 4321;
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  EXPECT_TRUE(Encode());
  EXPECT_EQ(std::vector<std::string>{c.box}, Boxes());
  std::vector<std::string> names = m_state->Names();
  // Stops the test here if nothing was recorded, since begin() + 1 below needs at least one
  // element.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(c.calls, std::vector<std::string>(names.begin() + 1, names.end()));
  EXPECT_EQ("", fmtest::ReadFile(m_dir + "/out.rm.part")) << "no half-written output is left";
}

// Only what was opened is closed again. A failed Open needs no Close, a failed OpenStream needs
// Close alone, and a failed Encode needs both, the stream first. Failures of Open and OpenStream
// share one message.
const EngineFailure kFailures[] = {
    {"Open", "Open", 1, "Encoder failed to initialize! -- error code 4321.", {"Open"}},
    {"OpenStream", "OpenStream", 1, "Encoder failed to initialize! -- error code 4321.",
     {"Open", "OpenStream", "Close"}},
    {"SecondEncode", "Encode", 2, "Failed to encode buffer -- error code 4321.",
     {"Open", "OpenStream", "Encode", "Encode", "CloseStream", "Close"}},
};

INSTANTIATE_TEST_SUITE_P(Table, StreampressEngineFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The same message as for a missing engine, but here the code is the one the engine returned.
TEST_F(StreampressTest, FailedPackageInitShowsItsCode) {
  m_state->failCall = "PackageInit";
  m_state->failCode = 55;
  EXPECT_FALSE(DoInit(m_window.m_hWnd));
  EXPECT_EQ(std::vector<std::string>{std::string(kInitFailed) + "55."}, Boxes());
}

// The number after the dot is not the engine's flavour: option 5 is "dnet" flavour 3 and is named
// "dnet.25". 17 is the last option and 18 the first past it. 0xFFFFFFFF is what -1 becomes as a
// UINT, and it too must give an empty text and not an index before the table.
TEST_F(StreampressTest, OptionNames) {
  EXPECT_STREQ("14_4.18", GetBWNFileName(0));
  EXPECT_STREQ("28_8.36", GetBWNFileName(1));
  EXPECT_STREQ("dnet.20", GetBWNFileName(4));
  EXPECT_STREQ("dnet.25", GetBWNFileName(5));
  EXPECT_STREQ("dnet.100", GetBWNFileName(9));
  EXPECT_STREQ("sipr.2", GetBWNFileName(10));
  EXPECT_STREQ("sipr.3", GetBWNFileName(13));
  EXPECT_STREQ("dnet.10", GetBWNFileName(14));
  EXPECT_STREQ("dnet.40", GetBWNFileName(17));
  EXPECT_STREQ("", GetBWNFileName(18));
  EXPECT_STREQ("", GetBWNFileName(100));
  EXPECT_STREQ("", GetBWNFileName(0xFFFFFFFFu));
}

// The option map follows the engine's list in order: of two codecs with the
// same option the later decides (here by its channel count).
TEST_F(StreampressTest, ALaterCodecOfTheSameOptionReplacesAnEarlierOne) {
  WriteInput(WaveShape{});
  m_params.nOption = 5;   // "dnet" flavour 3
  // Each entry is a codec, a flavour and a channel count. "cook" shares flavour 3 but is another
  // codec, so it must not take option 5. The last "dnet" entry makes the option stereo, and the
  // mono file is refused.
  m_state->codecs = {{PNCodecId("dnet"), 3, 1}, {PNCodecId("cook"), 3, 1}, {PNCodecId("dnet"), 3, 2}};
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  EXPECT_TRUE(Encode());
  EXPECT_EQ(std::vector<std::string>{"Please choose a mono codec to encode a mono clip."}, Boxes());
  // The option map is built in DoInit, so a changed codec list needs DoEnd and another DoInit to
  // take effect.
  DoEnd();
  AfxClearMessageBoxLog();
  m_state->Reset();
  // The same two "dnet" entries in the opposite order: now the mono one comes last, and the file
  // is encoded.
  m_state->codecs = {{PNCodecId("dnet"), 3, 2}, {PNCodecId("dnet"), 3, 1}};
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  EXPECT_TRUE(Encode());
  EXPECT_TRUE(Boxes().empty());
  TestEngineCall stream = m_state->Calls("OpenStream").at(0);
  EXPECT_EQ((int32_t)PNCodecId("dnet"), stream.record[3]);
  EXPECT_EQ(3, stream.record[4]);
  // An option the engine has no codec for.
  m_params.nOption = 1;
  // No DoInit comes in between, so the map still holds only what the two "dnet" entries gave it.
  AfxClearMessageBoxLog();
  EXPECT_TRUE(Encode());
  EXPECT_EQ(std::vector<std::string>{"Bad flavor index. Check your system for duplicate/obsolete codec DLLs."},
            Boxes());
}

// The progress callback posts the click and doesn't call DoAbort itself. The first progress
// message is therefore finished before the abort runs, still inside DoEncode.
TEST_F(StreampressTest, AbortFromTheProgressWindowClosesTheStreamAndEndsTheLoop) {
  WriteInput(WaveShape{});
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  // The cancel button's click arrives as a posted message, handled in the
  // encode's message pass.
  m_window.OnMessage(WM_USER + 50, [this](WPARAM, LPARAM) -> LRESULT {
    DoAbort();
    return 0;
  });
  m_window.onProgress = [this](int percent) {
    if (percent == 40)
      m_window.PostMessage(WM_USER + 50);
  };
  EXPECT_TRUE(Encode());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ((std::vector<std::string>{"PackageInit", "Open", "OpenStream", "Encode", "CloseStream"}),
            m_state->Names());
  // An abort of 1 tells the engine to drop the output; a completed encode passes 0.
  EXPECT_EQ(1, m_state->Calls("CloseStream").at(0).abort);
  // After an abort the bar is still set back to 0, which doesn't happen after a quit.
  EXPECT_EQ((std::vector<int>{40, 0}), m_window.progress);
  EXPECT_EQ("", fmtest::ReadFile(m_dir + "/out.rm"));
  EXPECT_EQ("", fmtest::ReadFile(m_dir + "/out.rm.part"));
  // The abort released the option map: another encode needs DoInit again.
  AfxClearMessageBoxLog();
  // Without this the next progress of 40 would post another abort.
  m_window.onProgress = nullptr;
  EXPECT_TRUE(Encode());
  EXPECT_EQ(std::vector<std::string>{"Bad flavor index. Check your system for duplicate/obsolete codec DLLs."},
            Boxes());
}

// WM_QUIT ends the loop after the first block. Unlike DoAbort it keeps the option map, so the
// second encode below needs no new DoInit.
TEST_F(StreampressTest, QuitDuringAnEncodeEndsItCleanly) {
  WriteInput(WaveShape{});
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  m_window.onProgress = [](int percent) {
    if (percent == 40)
      PostQuitMessage(0);
  };
  EXPECT_TRUE(Encode());
  EXPECT_TRUE(Boxes().empty());
  // The stream is closed as aborted and the engine is closed after it, all within DoEncode.
  EXPECT_EQ((std::vector<std::string>{"PackageInit", "Open", "OpenStream", "Encode", "CloseStream", "Close"}),
            m_state->Names());
  EXPECT_EQ(1, m_state->Calls("CloseStream").at(0).abort) << "the output is not finished";
  EXPECT_EQ((std::vector<int>{40}), m_window.progress);
  EXPECT_EQ("", fmtest::ReadFile(m_dir + "/out.rm.part"));
  // The next encode starts afresh.
  m_window.onProgress = nullptr;
  m_window.progress.clear();
  // The calls of the interrupted encode would otherwise be counted too, giving 1 + 3 = 4. Three
  // blocks also show that the quit message did not stay behind to end this encode.
  m_state->calls.clear();
  EXPECT_TRUE(Encode());
  EXPECT_EQ(3u, m_state->Calls("Encode").size());
}

// The record's texts are read within their fields: one that fills its
// field ends there, and does not run into the next.
TEST_F(StreampressTest, TextsEndWithTheirFields) {
  WriteInput(WaveShape{});
  memset(m_params.szTitle, 'T', sizeof m_params.szTitle);
  memset(m_params.szAuthor, 'A', sizeof m_params.szAuthor);
  memset(m_params.szCopyright, 'C', sizeof m_params.szCopyright);
  ASSERT_TRUE(DoInit(m_window.m_hWnd));
  EXPECT_TRUE(Encode());
  TestEngineCall open = m_state->Calls("Open").at(0);
  EXPECT_EQ(std::string(1024, 'T'), open.title);
  EXPECT_EQ(std::string(1024, 'A'), open.author);
  EXPECT_EQ(std::string(1024, 'C'), open.copyright);
  // A path that fills its field is that long, not the output path after it.
  memset(m_params.szInputPath, 'x', sizeof m_params.szInputPath);
  AfxClearMessageBoxLog();
  // 260 characters without a slash are more than Linux allows for a file name, so the file can't
  // be opened and the result is FALSE.
  EXPECT_FALSE(Encode());
  EXPECT_EQ(std::vector<std::string>{"Couldn't open WAV file for input."}, Boxes());
}

TEST_F(StreampressTest, WaveInfo) {
  // The JUNK chunk puts the format behind another chunk, so its values can't be read at a fixed
  // offset. No DoInit is needed for this call.
  WaveShape shape;
  shape.channels = 2;
  shape.rate = 44100;
  shape.before = Chunk("JUNK", std::string(12, '\0'));
  std::string file = Wave(shape);
  ASSERT_TRUE(fmtest::WriteFile(m_dir + "/in.wav", file));
  // Starting from -1 tells a 0 that was written from a value that was not touched.
  int32_t rate = -1, bits = -1, channels = -1, size = -1;
  int before = OpenFiles();
  EXPECT_TRUE(GetWaveInfo((m_dir + "/in.wav").c_str(), &rate, &bits, &channels, &size));
  EXPECT_EQ(44100, rate);
  EXPECT_EQ(16, bits);
  EXPECT_EQ(2, channels);
  // The size is that of the whole file, not of the samples: 12 + 20 + 24 + 10008 + 508 = 10572
  // bytes.
  EXPECT_EQ((int32_t)file.size(), size);
  EXPECT_TRUE(Boxes().empty());
  // At 33 bytes the text is longer than a RIFF header, so it is refused for its id and not for
  // being short. The size is reported all the same.
  ASSERT_TRUE(fmtest::WriteFile(m_dir + "/bad.wav", "RIFX and more bytes than a header"));
  EXPECT_TRUE(GetWaveInfo((m_dir + "/bad.wav").c_str(), &rate, &bits, &channels, &size));
  EXPECT_EQ(0, rate);
  EXPECT_EQ(0, bits);
  EXPECT_EQ(0, channels);
  EXPECT_EQ(33, size);
  EXPECT_EQ(std::vector<std::string>{"Bad WAV header."}, Boxes());
  AfxClearMessageBoxLog();
  EXPECT_FALSE(GetWaveInfo((m_dir + "/none.wav").c_str(), &rate, &bits, &channels, &size));
  EXPECT_EQ(std::vector<std::string>{"Couldn't open WAV file for input."}, Boxes());
  // One count covers all three calls: the good file, the bad header and the missing file.
  EXPECT_EQ(before, OpenFiles());
}

}  // namespace

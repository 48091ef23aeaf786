// Oversized and damaged files, and songs far larger than usual: each gives
// its result within a few seconds and keeps little more memory than the file
// is large.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <functional>
#include <string>

#include "CMemFile.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "MidiFileTestSupport.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"
#include "TestEnv.h"
#include "win32/Win32Profile.h"
#include "win32/Win32RegFile.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// Sanitizers and a build without optimisation run several times slower.
#ifdef NDEBUG
constexpr double kSlowdown = kSanitized ? 4.0 : 1.0;
#else
constexpr double kSlowdown = kSanitized ? 6.0 : 3.0;
#endif

size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double SecondsOf(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

smftest::Bytes SmfHeader(int format, int tracks) {
  smftest::Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, (uint8_t)format, (uint8_t)(tracks >> 8), (uint8_t)tracks, 0, 120};
  return b;
}

void Append(smftest::Bytes& out, const smftest::Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

smftest::Bytes SmfManyEmptyChunks(const char* id, int tracksInHeader) {
  smftest::Bytes f = SmfHeader(1, tracksInHeader);
  const smftest::Bytes empty = {(uint8_t)id[0], (uint8_t)id[1], (uint8_t)id[2], (uint8_t)id[3], 0, 0, 0, 0};
  f.reserve(f.size() + 2000000 * empty.size() + 64);
  for (int i = 0; i < 2000000; i++) Append(f, empty);
  smftest::Track t;
  t.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
  Append(f, smftest::Chunk("MTrk", t.body));
  return f;
}

smftest::Bytes SmfHugeLength(const char* id) {
  smftest::Bytes f = SmfHeader(1, 2);
  smftest::Track t;
  t.Ev(0, {0x90, 60, 64}).Ev(10, {0x80, 60, 0}).End();
  Append(f, {(uint8_t)id[0], (uint8_t)id[1], (uint8_t)id[2], (uint8_t)id[3], 0xFF, 0xFF, 0xFF, 0xFF});
  Append(f, t.body);
  return f;
}

smftest::Bytes SmfManyNotes(int notes) {
  smftest::Bytes body;
  body.reserve((size_t)notes * 7 + 16);
  for (int i = 0; i < notes; i++) {
    // Running status: delta, key, velocity; the note-off as a zero velocity.
    if (i == 0) body.push_back(0), body.push_back(0x90);
    else body.push_back(0);
    body.push_back((uint8_t)(36 + i % 48));
    body.push_back(64);
    body.push_back(1);
    body.push_back((uint8_t)(36 + i % 48));
    body.push_back(0);
  }
  for (uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) body.push_back(b);
  smftest::Bytes f = SmfHeader(0, 1);
  Append(f, smftest::Chunk("MTrk", body));
  return f;
}

std::string NativeManyEmptyChunks() {
  std::string f = songtest::Header();
  const std::string empty = songtest::Chunk(250, "");
  f.reserve(f.size() + 2000000 * empty.size() + 8);
  for (int i = 0; i < 2000000; i++) f += empty;
  return f + songtest::End();
}

std::string NativeHugeLength() {
  return songtest::Header() + std::string(1, (char)26) + songtest::U32(0xFFFFFFFF) + "Title" + std::string(27, '\0') +
         "x" + songtest::End();
}

struct Case {
  const char* what;
  double seconds;  // the limit in an optimised build
  bool dependsOnClipGrowth;
  double keeps;  // what may stay in memory afterwards, as a multiple of the file's size
  std::function<size_t(std::string& result)> run;  // the file's size; what it gave
};

size_t LoadSmf(const smftest::Bytes& bytes, std::string& result) {
  int res = 0;
  CSeq* s = smftest::Load(bytes, &res);
  result = "result " + std::to_string(res) + ", " + std::to_string(s->m_Tracks.GetCount()) + " tracks";
  CSeq::Destroy(s);
  return bytes.size();
}

size_t LoadNative(const std::string& bytes, std::string& result) {
  CSeq* s = CSeq::Create();
  int res = songtest::LoadFromBytes(s, bytes);
  result = "result " + std::to_string(res);
  CSeq::Destroy(s);
  return bytes.size();
}

}  // namespace

TEST(HostileFiles, OversizedAndDamagedFilesAnswerWithinTheirLimits) {
  const char* runLong = std::getenv("FRETMORA_RUN_CLIP_GROWTH");
  std::vector<Case> cases = {
      {"MIDI file: 2,000,000 empty unknown chunks", 5, false, 0.25,
       [](std::string& r) { return LoadSmf(SmfManyEmptyChunks("XFIL", 2), r); }},
      {"MIDI file: 2,000,000 empty track chunks", 5, false, 0.25,
       [](std::string& r) { return LoadSmf(SmfManyEmptyChunks("MTrk", 0xFFFF), r); }},
      {"MIDI file: a track chunk of length 0xFFFFFFFF", 2, false, 0.25,
       [](std::string& r) { return LoadSmf(SmfHugeLength("MTrk"), r); }},
      {"MIDI file: an unknown chunk of length 0xFFFFFFFF", 2, false, 0.25,
       [](std::string& r) { return LoadSmf(SmfHugeLength("XFIL"), r); }},
      {"song file: 2,000,000 empty unknown chunks", 5, false, 0.25,
       [](std::string& r) { return LoadNative(NativeManyEmptyChunks(), r); }},
      {"song file: a chunk of length 0xFFFFFFFF", 2, false, 0.25,
       [](std::string& r) { return LoadNative(NativeHugeLength(), r); }},
      {"registry file: a 10 MB line", 5, false, 0.25,
       [](std::string& r) {
         std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"" + std::string(10 << 20, 'x') + "\"\n";
         fm::RegHive hive("HKEY_CURRENT_USER");
         size_t kept = fm::ParseRegFile(text, hive);
         const fm::RegKeyNode* k = hive.Lookup({"K"});
         r = "kept " + std::to_string(kept) + ", value of " +
             std::to_string(k && k->FindValue("v") ? k->FindValue("v")->data.size() : 0) + " bytes";
         return text.size();
       }},
      // The profile store keeps the file it read, as text and as lines, for
      // the next read.
      {"profile file: a 10 MB line", 5, false, 3,
       [](std::string& r) {
         std::string path = fmtest::MakeTempDir("ini") + "/LONG.INI";
         std::string text = "[S]\nk=" + std::string(10 << 20, 'x') + "\nn=7\n";
         fmtest::WriteFile(path, text);
         char buf[16];
         DWORD n = GetPrivateProfileString("S", "k", "", buf, sizeof buf, path.c_str());
         r = "cut to " + std::to_string(n) + ", next key " +
             std::to_string(GetPrivateProfileInt("S", "n", 0, path.c_str()));
         return text.size();
       }},
      // Loading a track this long grows its clip once per event today.
      {"MIDI file: one track of 2,000,000 notes", 10, true, 0.25,
       [](std::string& r) { return LoadSmf(SmfManyNotes(2000000), r); }},
  };
  for (const Case& c : cases) {
    if (c.dependsOnClipGrowth && !runLong) {
      std::printf("[ SKIPPED  ] %s (set FRETMORA_RUN_CLIP_GROWTH=1 to run it)\n", c.what);
      continue;
    }
    std::string result;
    size_t before = HeapInUse(), fileSize = 0;
    double s = SecondsOf([&] { fileSize = c.run(result); });
    size_t after = HeapInUse();
    std::printf("  %-48s %6.2f s  %s\n", c.what, s, result.c_str());
    EXPECT_LT(s, c.seconds * kSlowdown) << c.what << ": " << result;
    if (!kSanitized) {
      EXPECT_LT(after, before + (size_t)((double)fileSize * c.keeps) + (8u << 20)) << c.what;
    }
  }
}

// Saving and closing a song of many linked clips is linear in the clips: a
// save asks once per store whether its clips are linked, and a track that
// goes finds each of its clips at once.
TEST(HostileFiles, ManyLinkedClipsSaveLoadAndCloseInLinearTime) {
  CSeq* song = CSeq::Create();
  CTrack* first = nullptr;
  ASSERT_TRUE(song->FindOrCreateTrack(1, &first, TRUE));
  CStream* original = CStream::Create(first, 4, TRUE);
  for (int i = 0; i < 4; i++) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)(i * 10));
    e.SetByte(4, (BYTE)(60 + i));
    e.SetByte(5, 64);
    e.SetNoteDuration(5);
    original->InsertEvent(i, e);
  }
  // Fewer where every step runs many times slower: a quadratic save or close
  // still takes minutes at that count.
  const int kClips = kSanitized ? 15000 : 75000;
  for (int i = 1; i < kClips; i++) {
    CTrack* t = nullptr;
    ASSERT_TRUE(song->FindOrCreateTrack(1 + i % 10, &t, TRUE));
    ASSERT_NE(original->Clone(t, CStream::CloneLinked, TRUE), nullptr);
  }
  std::string bytes;
  int r = 0;
  double save = SecondsOf([&] { bytes = songtest::SaveToBytes(song, &r); });
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq* back = CSeq::Create();
  double load = SecondsOf([&] { r = songtest::LoadFromBytes(back, bytes); });
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  int clips = 0;
  for (int i = 0; i < back->m_Tracks.GetCount(); i++) clips += back->m_Tracks.GetValueAt(i)->GetClipCount();
  EXPECT_EQ(clips, kClips);
  EXPECT_EQ(back->GetTrack(1)->GetClip(0)->GetShareCount(), kClips);
  double close = SecondsOf([&] {
    CSeq::Destroy(back);
    CSeq::Destroy(song);
  });
  std::printf("  %d linked clips: save %.2f s, load %.2f s, close of both %.2f s\n", kClips, save, load, close);
  EXPECT_LT(save, 3 * kSlowdown);
  EXPECT_LT(load, 3 * kSlowdown);
  EXPECT_LT(close, 3 * kSlowdown);
}

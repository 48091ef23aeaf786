// The reader and writer checked against two independent MIDI file readers:
// midicsv and python3-mido (run with the system interpreter). Files come
// from mido, from hand-made running-status fixtures and from our writer;
// what each peer finds is turned into the song model's terms (timebase
// rounding and scaling, note pairing, the conductor's maps) and compared
// with what our reader finds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "MidiFileTestSupport.h"
#include "win32/testsupport/TestEnv.h"

using namespace smftest;
namespace fs = std::filesystem;

namespace {

const char* kPython = "/usr/bin/python3";
const char* kMidicsv = "/usr/bin/midicsv";

std::string PeerScript() { return (fs::path(FM_TEST_DATA_DIR) / "smf_peer.py").string(); }

// Runs a command line made of our own fixed paths; its output and status.
int RunPeer(const std::string& cmd, std::string* pOut) { return fmtest::RunCommand(cmd, pOut); }

bool HaveMidicsv() { return fmtest::HaveProgram(kMidicsv); }
bool HaveMido() { return fmtest::HavePythonModule("mido"); }

// One CSV line of midicsv's layout: fields split at commas outside quotes,
// quoted strings unescaped (\\, \" and \ooo).
std::vector<std::string> SplitCsv(const std::string& line) {
  // Walks the line once with a flag for being inside quotes. Commas and blanks count as text while
  // the flag is set, so a title holding a comma stays one field.
  std::vector<std::string> f;
  std::string cur;
  bool q = false;
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    if (q) {
      if (c == '\\' && i + 1 < line.size()) {
        char d = line[i + 1];
        // An octal escape takes three digits: \015 becomes one CR, and i moves on by 3 here and by
        // 1 in the loop. Any other escaped character stands for itself.
        if (d >= '0' && d <= '7' && i + 3 < line.size()) {
          cur += (char)std::stoi(line.substr(i + 1, 3), nullptr, 8);
          i += 3;
        } else {
          cur += d;
          i++;
        }
      } else if (c == '"') {
        q = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      q = true;
    } else if (c == ',') {
      f.push_back(cur);
      cur.clear();
    } else if (c != ' ' || !cur.empty()) {
      // Blanks are dropped only while the field is still empty, which removes the one midicsv puts
      // after each comma.
      cur += c;
    }
  }
  // No comma follows the last field, so it is added here. An empty line therefore gives one empty
  // field, which PeerFacts skips.
  f.push_back(cur);
  for (auto& s : f)
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return f;
}

using Facts = std::vector<std::string>;

// Every argument is a long, so a format may use only %ld, at most five times; spare arguments are
// ignored. Callers append texts to the result instead of passing them through the 200-byte buffer,
// so long lyrics are not cut.
std::string F(const char* fmt, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
  char buf[200];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
  return buf;
}

// Meter entries as facts, an entry that repeats the one before it left out
// (the writer does not write a signature that changes nothing).
void AddMeters(Facts& out, const std::map<long, std::vector<long>>& m) {
  // The map runs in tick order and last starts empty, so the first entry is always written. With
  // 4/4 at 0, 4/4 at 480 and 3/4 at 960, only the entries at 0 and 960 become facts. The second
  // number is the exponent of the note value, so 4/4 prints as 4/2.
  std::vector<long> last;
  for (auto& [t, v] : m) {
    if (v == last) continue;
    out.push_back(F("S %ld %ld/%ld key %ld", t, v[0], v[1], v[2]));
    last = v;
  }
}

// What a peer's CSV means in the song model.
Facts PeerFacts(const std::string& csv) {
  // Reads the CSV line by line. Notes, controllers and texts become facts at once, while tempos,
  // meters and the sysex count are gathered and written after the last line. The result is sorted,
  // so the order of tracks and of events at one tick does not matter when two lists are compared.
  Facts out;
  long div = 0, tb = 0;
  std::map<long, DWORD> tempos;
  std::map<long, std::vector<long>> meters;
  // The meter and key in force: beats, exponent of the note value, key. It starts as 4/4 without
  // sharps or flats.
  std::vector<long> state{4, 2, 0};
  // For each channel and key, the start and velocity of the notes still sounding, oldest first.
  std::map<std::pair<int, int>, std::deque<std::pair<long, int>>> on;
  long sysx = 0;
  bool titleSeen = false;
  // Scales the absolute tick, not the delta, so rounding never adds up along a track. With
  // division 100 and timebase 96, tick 1001 gives 96096 / 100 = 960. The product is taken in 64
  // bits.
  auto scale = [&](long t) { return tb == div ? t : (long)((long long)t * tb / div); };
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = SplitCsv(line);
    // Peers merges the error output into the text, so a line that does not begin with a track
    // number is passed over and not parsed.
    if (f.size() < 3 || f[0].empty() || !isdigit((unsigned char)f[0][0])) continue;
    int track = std::stoi(f[0]);
    long raw = std::stol(f[1]);
    const std::string& k = f[2];
    auto I = [&](size_t i) { return std::stol(f.at(i)); };
    if (k == "Header") {
      div = I(5);
      tb = CSeq::RoundTimebase((int)div);
      continue;
    }
    // Track 0 carries only records about the file as a whole; the Header among them has been
    // handled above. The first chunk is therefore track 1, the conductor.
    if (track == 0) continue;
    long t = scale(raw);
    bool first = track == 1;
    if (k == "Note_on_c" || k == "Note_off_c") {
      int ch = (int)I(3), key = (int)I(4), vel = (int)I(5);
      auto& q = on[{ch, key}];
      // A note-on with velocity 0 is a note-off and falls through to the branches below.
      if (k == "Note_on_c" && vel > 0) {
        q.emplace_back(t, vel);
      } else if (q.empty()) {
        // A note-off with no note waiting becomes a note of length 0 that carries the velocity of
        // the note-off, as the reader stores it.
        out.push_back(F("N %ld %ld %ld @%ld d%ld", ch, key, vel, t, 0));
      } else {
        auto [st, v] = q.front();
        q.pop_front();
        // The oldest waiting note ends first, and its length is held at 65535, the longest the
        // song model keeps.
        out.push_back(F("N %ld %ld %ld @%ld d%ld", ch, key, v, st, std::min(t - st, 65535L)));
      }
    } else if (k == "End_track") {
      // Notes still sounding last until the end of their track. The map is emptied afterwards, so
      // a note-off in the next track cannot end a note of this one.
      for (auto& [ck, q] : on)
        for (auto& [st, v] : q) out.push_back(F("N %ld %ld %ld @%ld d%ld", ck.first, ck.second, v, st, std::min(t - st, 65535L)));
      on.clear();
    } else if (k == "Control_c") {
      out.push_back(F("C %ld %ld %ld @%ld", I(3), I(4), I(5), t));
    } else if (k == "Program_c") {
      out.push_back(F("P %ld %ld @%ld", I(3), I(4), t));
    } else if (k == "Pitch_bend_c") {
      out.push_back(F("W %ld %ld @%ld", I(3), I(4), t));
    } else if (k == "Channel_aftertouch_c") {
      out.push_back(F("D %ld %ld @%ld", I(3), I(4), t));
    } else if (k == "Poly_aftertouch_c") {
      out.push_back(F("A %ld %ld %ld @%ld", I(3), I(4), I(5), t));
    } else if (k == "System_exclusive") {
      sysx++;
    } else if (k == "Tempo" && first) {
      // A later tempo at the same tick replaces the earlier one. Tempos are hundredths of a beat
      // per minute, so the bounds are 8.00 and 250.00; 400,000 us per quarter gives 15000.
      tempos[t] = std::clamp<DWORD>(CTempoMap::UsPerQuarterToTempo((DWORD)I(3)), 800, 25000);
    } else if ((k == "Time_signature" || k == "Key_signature") && first) {
      if (k == "Time_signature") {
        state[0] = I(3);
        state[1] = I(4);
      } else {
        state[2] = I(3);
      }
      // Stores meter and key together, so an event that changes one keeps the other. A key
      // signature of 3 after a 3/4 meter gives {3, 2, 3}, and two events at one tick leave one
      // entry.
      meters[t] = state;
    } else if (k == "SMPTE_offset" && first) {
      // The upper bits of the hour byte hold the frame rate: 0x21 is hour 1, which the mask
      // leaves.
      out.push_back(F("SMPTE %ld:%ld:%ld:%ld", I(3) & 0x1F, I(4), I(5), I(6)));
    } else if (k == "Sequencer_specific") {
      // Field 3 is the length and the data bytes follow it, so this matches just the three bytes
      // 0, 0, 0x41.
      if (f.size() >= 7 && I(3) == 3 && I(4) == 0 && I(5) == 0 && I(6) == 65) out.push_back("MARK");
    } else if (k == "Title_t") {
      std::string s = f.at(3);
      // Only the first title of the conductor is the song's title. An empty one also sets the
      // flag, so a later title does not take its place.
      if (first && !titleSeen) {
        titleSeen = true;
        if (!s.empty()) out.push_back("TITLE " + s);
      } else if (!first && !s.empty()) {
        out.push_back("NAME " + s);
      }
    } else if (k == "Copyright_t") {
      if (!f.at(3).empty()) out.push_back("COPY " + f.at(3));
    } else if (k == "Cue_point_t" && !first && raw != 0) {
      out.push_back(F("E %ld ", t) + f.at(3));  // outside the conductor a cue point is a text
    } else if (k == "Marker_t" || k == "Instrument_name_t" || k == "Text_t") {
      // The test looks at the tick in the file, not the scaled one. A plain text at tick 0 gives
      // no fact in any track, while markers and instrument names at tick 0 of the conductor do.
      if (first && (k != "Text_t" || raw != 0))
        out.push_back(F("M %ld ", t) + f.at(3));
      else if (!first && raw != 0)
        out.push_back(F("E %ld ", t) + f.at(3));
    } else if (k == "Lyric_t") {
      out.push_back(F("Y %ld ", t) + f.at(3));
    }
  }
  // A file that sets no tempo or meter at tick 0 starts at 100.00 BPM and in 4/4. The song's maps
  // hold such a first entry too, so the facts must name it.
  if (!tempos.count(0)) tempos[0] = 10000;
  for (auto& [t, v] : tempos) out.push_back(F("T %ld %ld", t, v));
  if (!meters.count(0)) meters[0] = {4, 2, 0};
  AddMeters(out, meters);
  // Only the number of messages is compared, because the song may keep one as an event or gather
  // several in a bank.
  if (sysx) out.push_back(F("X %ld", sysx));
  std::sort(out.begin(), out.end());
  return out;
}

// What our reader made of a file, in the same terms.
Facts SongFacts(CSeq* s) {
  Facts out;
  long sysx = 0;
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    if (!t->m_strName.empty()) out.push_back("NAME " + t->m_strName);
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int j = 0; j < clip->GetEventCount(); j++) {
        CEvent e;
        clip->GetEvent(e, j);
        long tm = (long)e.GetTime(), ch = e.GetChannel(), b4 = e.GetByte(4), b5 = e.GetByte(5);
        switch (e.GetType()) {
          case CEvent::Note: out.push_back(F("N %ld %ld %ld @%ld d%ld", ch, b4 & 127, b5 & 127, tm, e.GetNoteDuration())); break;
          case CEvent::Control: out.push_back(F("C %ld %ld %ld @%ld", ch, b4, b5, tm)); break;
          case CEvent::Patch: out.push_back(F("P %ld %ld @%ld", ch, b4, tm)); break;
          case CEvent::Wheel: out.push_back(F("W %ld %ld @%ld", ch, e.GetValue14(), tm)); break;
          case CEvent::ChanAft: out.push_back(F("D %ld %ld @%ld", ch, b4, tm)); break;
          case CEvent::KeyAft: out.push_back(F("A %ld %ld %ld @%ld", ch, b4, b5, tm)); break;
          case CEvent::Text: out.push_back(F("E %ld ", tm) + (e.GetText() ? e.GetText() : "")); break;
          case CEvent::Lyric: out.push_back(F("Y %ld ", tm) + (e.GetText() ? e.GetText() : "")); break;
          // Counts messages kept in the track itself. An event that merely refers to a bank ends
          // in the default case, since its messages are counted from the bank below; counting both
          // would double them.
          case CEvent::SysxData: sysx++; break;
          default: break;
        }
      }
    }
  }
  for (int i = 0; i < s->m_SysxBanks.GetCount(); i++) {
    CSysxBank* b = s->m_SysxBanks.GetValueAt(i);
    // Data bytes of a message are below 0x80, so each 0xF0 marks the start of one message. A bank
    // holding two messages adds 2.
    for (DWORD j = 0; j < b->GetLength(); j++) sysx += b->GetData()[j] == 0xF0;
  }
  if (sysx) out.push_back(F("X %ld", sysx));
  CTempoMap* tm = s->GetTempoMap();
  for (int i = 0; i < tm->GetCount(); i++) out.push_back(F("T %ld %ld", tm->GetEntry(i)->nTick, tm->GetEntry(i)->nTempo));
  std::map<long, std::vector<long>> meters;
  CMeterKeyMap* mk = s->GetMeterKeyMap();
  for (int i = 0; i < mk->GetCount(); i++) {
    const CMeterEntry& e = *mk->GetEntry(i);
    meters[e.nTick] = {e.nBeats, e.nBeatExp, e.nKey};
  }
  AddMeters(out, meters);
  CMarkerList* ml = s->GetMarkers();
  // A marker may be stored in frames, so its tick comes from GetTicks and not from the entry
  // itself.
  for (int i = 0; i < ml->GetCount(); i++) out.push_back(F("M %ld ", ml->GetTicks(*ml->GetAt(i))) + ml->GetAt(i)->strName);
  if (tm->GetSmpteOffset() != 0) {
    int h, m, sec, fr;
    tm->FramesToHmsf(tm->GetSmpteOffset(), &h, &m, &sec, &fr);
    out.push_back(F("SMPTE %ld:%ld:%ld:%ld", h, m, sec, fr));
  }
  if (s->GetMarkForMediaPlayer()) out.push_back("MARK");
  if (!s->m_strTitle.empty()) out.push_back("TITLE " + s->m_strTitle);
  if (!s->m_strCopyright.empty()) out.push_back("COPY " + s->m_strCopyright);
  std::sort(out.begin(), out.end());
  return out;
}

// The facts of a format 0 file hold no track names, and its texts are the
// conductor's markers.
Facts AsFormat0(Facts f) {
  Facts out;
  for (std::string s : f) {
    if (s.rfind("NAME ", 0) == 0) continue;
    // "E 480 word" becomes "M 480 word". The changed first letter moves the fact, so the list has
    // to be sorted again before it is compared.
    if (s.rfind("E ", 0) == 0) s[0] = 'M';
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Diff(const Facts& a, const Facts& b) {
  // set_difference needs both lists sorted and respects duplicates: a note found twice by us and
  // once by the peer shows up once. At most eight facts from each side are printed.
  Facts onlyA, onlyB;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
  std::string s;
  for (size_t i = 0; i < onlyA.size() && i < 8; i++) s += "\n  ours only: " + onlyA[i];
  for (size_t i = 0; i < onlyB.size() && i < 8; i++) s += "\n  peer only: " + onlyB[i];
  return s;
}

bool WriteBytes(const std::string& path, const Bytes& b) {
  return fmtest::WriteFile(path, std::string(b.begin(), b.end()));
}

Bytes ReadBytes(const std::string& path) {
  std::string s = fmtest::ReadFile(path);
  return Bytes(s.begin(), s.end());
}

class MidiFilePeers : public ::testing::Test {
 protected:
  void SetUp() override {
    FM_NEED(HaveMidicsv(), "midicsv (package midicsv)");
    FM_NEED(HaveMido(), "the Python module mido (package python3-mido)");
    ResetOptions();
    // Lyrics as they stand, so the peers' texts compare without a conversion.
    SetOption("RolandStyleLyrics", 0);
    dir = fmtest::MakeTempDir("smfpeer");
  }
  void TearDown() override { ResetOptions(); }

  // Both peers read the file without error and agree with each other; gives their facts.
  Facts Peers(const std::string& path) {
    // The error output is merged in so that a failing peer's message appears in the test's output.
    // The facts given back are those of midicsv; a disagreement with mido has already been
    // reported by then.
    std::string a, b;
    EXPECT_EQ(RunPeer(std::string(kMidicsv) + " '" + path + "' 2>&1", &a), 0) << a;
    EXPECT_EQ(RunPeer(std::string(kPython) + " '" + PeerScript() + "' dump '" + path + "' 2>&1", &b), 0) << b;
    Facts fa = PeerFacts(a), fb = PeerFacts(b);
    EXPECT_EQ(fa, fb) << path << ": midicsv and mido differ" << Diff(fa, fb);
    return fa;
  }

  // Our reader against the peers; then the song written back in formats 0
  // and 1, read by the peers and by us.
  void Check(const std::string& path) {
    SCOPED_TRACE(path);
    Facts peer = Peers(path);
    int res = 0;
    CSeq* s = Load(ReadBytes(path), &res);
    // 12 is the result of a complete read or write. A failed ASSERT leaves only this method,
    // before files is raised, so a caller can tell from the count that a file was not checked to
    // its end.
    ASSERT_EQ(res, 12);
    Facts ours = SongFacts(s);
    EXPECT_EQ(ours, peer) << Diff(ours, peer);
    // Codes 2 and 3 are the song's numbers for MIDI formats 0 and 1.
    for (int fmt : {2, 3}) {
      int wres = 0;
      Bytes out = Save(s, fmt, &wres);
      ASSERT_EQ(wres, 12);
      std::string p2 = dir + "/written" + std::to_string(fmt) + ".mid";
      ASSERT_TRUE(WriteBytes(p2, out));
      Facts peer2 = Peers(p2);
      int r2 = 0;
      CSeq* back = Load(out, &r2);
      ASSERT_EQ(r2, 12);
      Facts ours2 = SongFacts(back);
      EXPECT_EQ(ours2, peer2) << "format code " << fmt << Diff(ours2, peer2);
      // A format 0 file merges all tracks, so names are lost and texts come back as markers. Both
      // sides are reduced to what that format can hold; format 1 must bring back every fact.
      Facts expect = fmt == 2 ? AsFormat0(ours) : ours;
      EXPECT_EQ(fmt == 2 ? AsFormat0(ours2) : ours2, expect) << "write then read, format code " << fmt
                                                               << Diff(ours2, expect);
      CSeq::Destroy(back);
    }
    CSeq::Destroy(s);
    files++;
  }

  std::string dir;
  int files = 0;
};

}  // namespace

TEST_F(MidiFilePeers, FilesMadeByMido) {
  std::string out;
  ASSERT_EQ(RunPeer(std::string(kPython) + " '" + PeerScript() + "' make '" + dir + "' 2>&1", &out), 0) << out;
  std::vector<std::string> paths;
  // Check writes its own .mid files into the same directory, so the list is complete before the
  // first check and takes only names that begin with "peer_". The directory gives no fixed order,
  // hence the sort.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".mid" && e.path().filename().string().rfind("peer_", 0) == 0) paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  // Without a lower bound the test would pass with no files at all.
  ASSERT_GE(paths.size(), 14u);
  for (auto& p : paths) Check(p);
  // Fails if Check left early for one of the files.
  EXPECT_EQ(files, (int)paths.size());
}

TEST_F(MidiFilePeers, HandMadeRunningStatusAndEveryMetaEvent) {
  // Divisions 96 and 240 sit beside 960, which the song holds at timebase 480, so the same events
  // are compared both unscaled and halved.
  for (int division : {96, 240, 960}) {
    Track c;
    c.Meta(0, 0x03, "Hand made").Meta(0, 0x02, "(c) hand").MetaBytes(0, 0x54, {0x20 | 1, 0, 0, 0, 0});
    c.MetaBytes(0, 0x58, {3, 2, 24, 8}).MetaBytes(0, 0x59, {3, 1}).MetaBytes(0, 0x51, {0x06, 0x1A, 0x80});
    c.MetaBytes(0, 0x7F, {0, 0, 0x41}).Meta((uint32_t)division, 0x06, "Here").Meta(1, 0x01, "cond text");
    // 2/4 from measure 3 of 3/4, tick 6 x division.
    c.Meta(1, 0x04, "Organ").MetaBytes((uint32_t)division * 5 - 2, 0x58, {2, 2, 24, 8}).End();
    Track t;
    t.Meta(0, 0x03, "Runner").MetaBytes(0, 0x20, {0}).MetaBytes(0, 0x21, {1});
    // {62, 90} has no status byte and takes 0x90 from the event before it. The two zero velocities
    // then end both notes at tick 10.
    t.Ev(0, {0x90, 60, 100}).Ev(0, {62, 90}).Ev(10, {60, 0}).Ev(0, {62, 0});  // running status
    t.Ev(0, {0xB1, 1, 10}).Ev(5, {2, 20}).Ev(5, {0xE1, 0, 0x40}).Ev(1, {0x7F, 0x7F});
    t.Ev(3, {0xC2, 7}).Ev(0, {8}).Ev(2, {0xD2, 50}).Ev(2, {51}).Ev(1, {0xA3, 60, 9}).Ev(1, {61, 10});
    // The status byte is written out again here because a system exclusive message ends running
    // status. The note-off for key 60 on channel 1 has no note and must come out with length 0.
    t.Sysx(4, {0x41, 0x10, 0x42, 0xF7}).Ev(0, {0x81, 60, 0}).Meta(3, 0x05, "word").Meta(2, 0x01, "track text").Meta(1, 0x07, "cue");
    // Two notes of one key start together. The first ending, 9 ticks later, closes the one with
    // velocity 64, and the second closes velocity 65 after 18, so a reader that pairs the newest
    // first would show.
    t.Ev(0, {0x91, 60, 64}).Ev(0, {0x91, 60, 65}).Ev(9, {0x81, 60, 0}).Ev(9, {0x91, 60, 0}).End();
    std::string p = dir + "/hand" + std::to_string(division) + ".mid";
    ASSERT_TRUE(WriteBytes(p, File(1, division, {c, t})));
    Check(p);
  }
}

TEST_F(MidiFilePeers, RolandLyricsOfTheWriterReadByThePeers) {
  // Undoes the fixture's RolandStyleLyrics setting of 0.
  ResetOptions();  // Roland-style lyrics, the default
  CSeq* s = CSeq::Create();
  CTrack* t = CTrack::Create(s, 0);
  t->m_nChannel = 0;
  CStream* c = CStream::Create(t, 0, TRUE);
  const char* words[] = {"Hel-", "lo", "world\r\n"};
  CEvent n;
  n.SetByte(0, 0x90);
  n.SetByte(4, 60);
  n.SetByte(5, 100);
  n.SetNoteDuration(100);
  c->AddEvent(n);
  for (int i = 0; i < 3; i++) {
    CEvent e;
    e.InitText(CEvent::Lyric, words[i]);
    e.SetTime((DWORD)(10 * (i + 1)));
    c->AddEvent(e);
  }
  for (int fmt : {2, 3}) {
    std::string p = dir + "/roland" + std::to_string(fmt) + ".mid";
    ASSERT_TRUE(WriteBytes(p, Save(s, fmt)));
    std::string csv;
    ASSERT_EQ(RunPeer(std::string(kMidicsv) + " '" + p + "'", &csv), 0);
    // One lyric per syllable, and the line break as lyrics of their own.
    for (const char* want : {"Lyric_t, \"Hel\"", "Lyric_t, \"lo \"", "Lyric_t, \"world \"", "Lyric_t, \"\\015\"",
                             "Lyric_t, \"\\012\""})
      EXPECT_NE(csv.find(want), std::string::npos) << want << "\n" << csv;
    Peers(p);
    int res = 0;
    CSeq* back = Load(ReadBytes(p), &res);
    ASSERT_EQ(res, 12);
    std::vector<std::string> lyrics;
    // Each line of EventList ends in the quoted text, so cutting at the first quote leaves only
    // the lyric.
    for (const std::string& e : EventList(back))
      if (e.find(" k02 ") != std::string::npos) lyrics.push_back(e.substr(e.find('\'')));
    // A lone CR lyric reads as LF appended to the lyric before it.
    EXPECT_EQ(lyrics, (std::vector<std::string>{"'Hel-'", "'lo'", "'world\n\n'"})) << fmt;
    CSeq::Destroy(back);
  }
  CSeq::Destroy(s);
}

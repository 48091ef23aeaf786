// The song's edits, its ".bwx" file and the plug-in's 400-byte state.
#include <filesystem>

#include "BeatwrightTestSupport.h"
#include "win32/Win32Registry.h"

using bwtest::HostTest;

namespace {

// Checks the song as data: where entries lie after edits, the song file, the 400-byte state and
// the default preset. Bars builds patterns of 1920-tick measures in memory, with notes at 0 and
// 480, so the edit tests need no MIDI file; Places and ExpectEventsPlaced read the result back
// from the song. FakeView takes the editor's part, recording what it is told and answering the
// folder question as a test sets it. Order matters with it: a song file is read only while a view
// is set, and a state block loaded without one waits for ApplyPendingState.
CThumpwell::CPattern Bars(const char* name, int measures) {
  CThumpwell::CPattern p;
  p.m_style = "Kit";
  p.m_name = name;
  p.m_lLength = 1920 * measures;
  p.m_nMeasures = measures;
  p.m_loops.resize(1);
  p.m_loops[0].m_events.push_back(bwtest::Note(0, 36));
  p.m_loops[0].m_events.push_back(bwtest::Note(480, 38));
  return p;
}

// Where an entry lies: its first tick, its first measure counted from 1, and its loop count.
struct Place {
  LONG tick;
  int measure;
  int loops;
  bool operator==(const Place&) const = default;
};
// Lets a failed comparison print the places in readable form.
std::ostream& operator<<(std::ostream& o, const Place& p) {
  return o << "{" << p.tick << ", " << p.measure << ", x" << p.loops << "}";
}

// An entry's start is that of its first repetition, so this relies on entries having at least one.
std::vector<Place> Places(const CThumpwell* t) {
  std::vector<Place> out;
  for (const CThumpwell::CPattern& e : t->GetSong()) out.push_back({e.m_loops[0].m_lStart, e.m_nStartMeasure, e.GetLoops()});
  return out;
}

// The song's events lie at their repetitions' places.
void ExpectEventsPlaced(const CThumpwell* t) {
  for (const CThumpwell::CPattern& e : t->GetSong())
    for (int k = 0; k < e.GetLoops(); k++) {
      // Each repetition has its own events with times counted from the song's start. For an entry
      // at 1920 of length 3840, the second repetition starts at 5760 with events at 5760 and 6240.
      const CThumpwell::CPattern::CPatLoop& loop = e.m_loops[(size_t)k];
      EXPECT_EQ(loop.m_lStart, e.m_loops[0].m_lStart + k * e.m_lLength);
      // Guards the two index reads below, and limits this check to patterns made by Bars.
      ASSERT_EQ(loop.m_events.size(), 2u);
      EXPECT_EQ(+loop.m_events[0].m_lTime, loop.m_lStart);
      EXPECT_EQ(+loop.m_events[1].m_lTime, loop.m_lStart + 480);
    }
}

// The editor as the song-file reader sees it.
class FakeView : public IThumpwellView {
 public:
  void ContentFolderChanged() override { folderChanges++; }
  // Keeps the folder asked about, so a test can tell both whether and how often the question came.
  bool ConfirmFolderSwitch(const std::string& f) override {
    asked.push_back(f);
    return allowSwitch;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void SongCleared() override { cleared++; }
  void SongEntryAdded(int) override { added++; }
  bool IsViewReady() override { return true; }
  int folderChanges = 0, cleared = 0, added = 0;
  bool allowSwitch = true;
  std::vector<std::string> asked, messages;
};

}  // namespace

TEST(BeatwrightSong, EditsKeepEntriesEndToEnd) {
  auto* t = new CThumpwell;
  const CThumpwell::CPattern a = Bars("A", 1), b = Bars("B", 2), c = Bars("C", 1);
  t->Append(a);
  t->Append(b);
  t->Append(c);
  // B is two measures, 3840 ticks, so C starts at 1920 + 3840 = 5760, in measure 4.
  EXPECT_EQ(Places(t), (std::vector<Place>{{0, 1, 1}, {1920, 2, 1}, {5760, 4, 1}}));
  // Three more repetitions of the two-measure entry move the next by six.
  ASSERT_TRUE(t->AddLoops(1, 3));
  // B now takes 4 * 3840 = 15360 ticks, which puts C at 17280 and in measure 2 + 8 = 10.
  EXPECT_EQ(Places(t), (std::vector<Place>{{0, 1, 1}, {1920, 2, 4}, {17280, 10, 1}}));
  ExpectEventsPlaced(t);
  ASSERT_TRUE(t->RemoveLoops(1, 2));
  EXPECT_EQ(Places(t), (std::vector<Place>{{0, 1, 1}, {1920, 2, 2}, {9600, 6, 1}}));
  // B has two repetitions left, and taking both would leave none.
  EXPECT_FALSE(t->RemoveLoops(1, 2)) << "an entry plays at least once";
  // Moving the first down swaps the two; both are placed again.
  ASSERT_TRUE(t->MoveDown(0));
  EXPECT_EQ(t->GetSong()[0].m_name, "B");
  // B keeps its two loops as it moves: 2 * 3840 = 7680 is where A now starts. C stays at 9600,
  // since the length before it is the same.
  EXPECT_EQ(Places(t), (std::vector<Place>{{0, 1, 2}, {7680, 5, 1}, {9600, 6, 1}}));
  ExpectEventsPlaced(t);
  ASSERT_TRUE(t->MoveUp(1));
  EXPECT_EQ(t->GetSong()[0].m_name, "A");
  EXPECT_EQ(Places(t), (std::vector<Place>{{0, 1, 1}, {1920, 2, 2}, {9600, 6, 1}}));
  // The first entry has nothing above it and the last nothing below, so both moves are refused.
  EXPECT_FALSE(t->MoveUp(0));
  EXPECT_FALSE(t->MoveDown(2));
  // Removing the second moves the third to its place.
  ASSERT_TRUE(t->RemoveEntry(1));
  EXPECT_EQ(Places(t), (std::vector<Place>{{0, 1, 1}, {1920, 2, 1}}));
  ExpectEventsPlaced(t);
  // Loop counts stay within 1 to 999.
  EXPECT_FALSE(t->SetLoops(0, 0));
  EXPECT_FALSE(t->SetLoops(0, 1000));
  EXPECT_TRUE(t->SetLoops(0, 999));
  // 999 one-measure repetitions from measure 1 put the next entry in measure 1000.
  EXPECT_EQ(t->GetSong()[1].m_nStartMeasure, 1000);
  t->ClearSong();
  EXPECT_TRUE(t->GetSong().empty());
  t->Release();
}

class BeatwrightFiles : public HostTest {};

TEST_F(BeatwrightFiles, ASongFileWritesTwoLinesAnEntryAndReadsBack) {
  FM_NEED(bwtest::HaveMido(), "python3-mido");
  ASSERT_TRUE(bwtest::MakeSmf(Style("Rock"), 480,
                              "[('marker',0,'Beat'),('marker',1920,'Fill 1')],[('note',0,36,9,10),('note',1920,38,9,10)]"));
  ASSERT_TRUE(plugIn->LoadStyle("Rock"));
  FakeView view;
  // The view lives on this test's stack, so it is taken away again before the test ends.
  plugIn->SetView(&view);
  const std::vector<CThumpwell::CPattern>& pats = plugIn->GetPatterns();
  plugIn->Append(pats[(size_t)plugIn->FindPattern("Rock", "Beat")]);
  plugIn->Append(pats[(size_t)plugIn->FindPattern("Rock", "Fill 1")]);
  plugIn->AddLoops(1, 1);
  plugIn->Append(pats[(size_t)plugIn->FindPattern("Rock", "Silence")]);
  const std::string path = folder + "/song.bwx";
  std::string error;
  ASSERT_TRUE(plugIn->WriteSongFile(path, &error)) << error;
  // An entry is the style's path without extension, with a backslash before the style name, then
  // the loop count and the pattern name. Both lines end in CR LF.
  EXPECT_EQ(fmtest::ReadFile(path), folder + "\\Rock\r\n1 Beat\r\n" + folder + "\\Rock\r\n2 Fill 1\r\n" + folder +
                                        "\\Rock\r\n1 Silence\r\n");
  plugIn->ClearSong();
  ASSERT_TRUE(plugIn->ReadSongFile(path));
  ASSERT_EQ(plugIn->GetSong().size(), 3u);
  EXPECT_EQ(plugIn->GetSong()[1].m_name, "Fill 1") << "a name keeps every word after the count";
  EXPECT_EQ(plugIn->GetSong()[1].GetLoops(), 2);
  EXPECT_TRUE(view.asked.empty()) << "the folder in use needs no question";
  // Three and not six: the Append calls above ran with the same view set and told it nothing, so
  // only reading reports entries.
  EXPECT_EQ(view.added, 3);

  // Counts 0 and 1 read as one; 4 as four; a missing style is told and
  // skipped; '/' separates like '\'; a name with ".." is never a file.
  fmtest::WriteFile(path, folder + "/Rock\r\n0 Beat\r\n\r\n" + folder + "\\Gone\r\n1 Beat\n" + folder +
                              "\\..\r\n1 Beat\r\n" + folder + "\\Rock\r\n4 Fill 1\r\n");
  ASSERT_TRUE(plugIn->ReadSongFile(path));
  // Reading replaces the three entries from before. The text names four, of which two have a style
  // that loads; the empty line and the line ended by LF alone do not upset the pairing of paths
  // and counts.
  ASSERT_EQ(plugIn->GetSong().size(), 2u);
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 1);
  EXPECT_EQ(plugIn->GetSong()[1].GetLoops(), 4);
  EXPECT_EQ(view.messages, (std::vector<std::string>{"Missing style file: Gone", "Missing style file: .."}));
  plugIn->SetView(nullptr);
}

TEST_F(BeatwrightFiles, ASongFileOfAnotherFolderSwitchesOnlyWhenTheUserSaysSo) {
  FM_NEED(bwtest::HaveMido(), "python3-mido");
  const std::string other = fmtest::MakeTempDir("other");
  ASSERT_TRUE(bwtest::MakeSmf(other + "/Jazz.mid", 480, "[('marker',0,'Swing')],[('note',0,36,9,10)]"));
  const std::string path = other + "/tune.bwx";
  fmtest::WriteFile(path, other + "\\Jazz\r\n2 Swing\r\n");
  FakeView view;
  plugIn->SetView(&view);
  view.allowSwitch = false;
  // A refusal stops the read before anything changes: the folder stays and the song remains empty.
  EXPECT_FALSE(plugIn->ReadSongFile(path));
  EXPECT_EQ(plugIn->GetContentFolder(), folder);
  EXPECT_TRUE(plugIn->GetSong().empty());
  view.allowSwitch = true;
  ASSERT_TRUE(plugIn->ReadSongFile(path));
  // The question comes once for each read and carries the folder, not the style's path.
  EXPECT_EQ(view.asked, (std::vector<std::string>{other, other}));
  EXPECT_EQ(plugIn->GetContentFolder(), other);
  EXPECT_EQ(plugIn->GetStyles(), std::vector<std::string>{"Jazz"});
  ASSERT_EQ(plugIn->GetSong().size(), 1u);
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 2);
  // Without an editor nothing is read.
  plugIn->SetView(nullptr);
  plugIn->ClearSong();
  EXPECT_FALSE(plugIn->ReadSongFile(path));
  EXPECT_TRUE(plugIn->GetSong().empty());
}

TEST_F(BeatwrightFiles, AWriterThatFailsKeepsTheOldFile) {
  plugIn->Append(Bars("A", 1));
  const std::string path = folder + "/keep.bwx";
  fmtest::WriteFile(path, "old");
  std::string error;
  EXPECT_FALSE(plugIn->WriteSongFile(folder + "/no/such/folder/x.bwx", &error));
  // The error text names the file that could not be written.
  EXPECT_NE(error.find("x.bwx"), std::string::npos);
  EXPECT_EQ(fmtest::ReadFile(path), "old");
}

// --- the state block ---

namespace {
// Builds a state block by hand: version at 0, the 128-byte drum map at 4, port at 132, channel at
// 136 and the folder in the 260 bytes from 140. Bytes not written keep the 0xCD fill, so nothing
// after the folder's end is zero by chance.
std::vector<BYTE> Block(LONG version, const std::string& folder, int port, int channel, BYTE mapBase = 0) {
  std::vector<BYTE> b(400, 0xCD);
  auto put = [&](size_t at, LONG v) {
    // Low byte first: 513 is written as 1, 2, 0, 0.
    for (int i = 0; i < 4; i++) b[at + (size_t)i] = (BYTE)((DWORD)v >> (8 * i));
  };
  put(0, version);
  // A mapBase of 1 sends note 36 to 37, and the mask turns 127 + 1 into 0.
  for (int n = 0; n < 128; n++) b[4 + (size_t)n] = (BYTE)((n + mapBase) & 127);
  put(132, port);
  put(136, channel);
  // The terminating zero is copied only if it fits; a folder of 260 characters or more fills the
  // field without an end.
  std::memcpy(b.data() + 140, folder.c_str(), std::min<size_t>(folder.size() + 1, 260));
  return b;
}

HRESULT LoadBlock(CThumpwell* t, std::vector<BYTE> b) {
  auto* s = new CMemoryStream(std::move(b));
  const HRESULT hr = t->Load(s);
  s->Release();
  return hr;
}
}  // namespace

TEST_F(BeatwrightFiles, TheStateIsFourHundredBytesOfMapPortChannelAndFolder) {
  plugIn->SetDrumMap(36, 35);
  plugIn->SetPortAndChannel(3, 10);
  auto* s = new CMemoryStream;
  ASSERT_EQ(plugIn->Save(s, TRUE), S_OK);
  const std::vector<BYTE>& b = s->Bytes();
  ASSERT_EQ(b.size(), 400u);
  // The version's two low bytes: 1 + 2 * 256 = 513.
  EXPECT_EQ(b[0] | b[1] << 8, 513);
  EXPECT_EQ(b[4 + 36], 35);
  EXPECT_EQ(b[4 + 37], 37);
  EXPECT_EQ(b[132], 3);
  EXPECT_EQ(b[136], 10);
  EXPECT_EQ(std::string((const char*)b.data() + 140), folder);
  // b refers to bytes inside the stream, so the stream is released only after the last check on
  // them.
  s->Release();

  FakeView view;
  plugIn->SetView(&view);
  // Another version changes nothing.
  ASSERT_EQ(LoadBlock(plugIn, Block(512, "/elsewhere", 5, 2, 1)), S_OK);
  EXPECT_EQ(plugIn->GetPort(), 3);
  EXPECT_EQ(plugIn->GetDrumMap(36), 35);
  // The same folder in another case reloads nothing.
  std::string upper = folder;
  for (char& c : upper) c = (char)toupper((unsigned char)c);
  ASSERT_EQ(LoadBlock(plugIn, Block(513, upper, 5, 2, 1)), S_OK);
  EXPECT_EQ(plugIn->GetPort(), 5);
  EXPECT_EQ(plugIn->GetChannel(), 2);
  // The map of this block is shifted by one, which shows the rest of the state was taken although
  // the folder was not reloaded.
  EXPECT_EQ(plugIn->GetDrumMap(36), 37);
  EXPECT_EQ(view.folderChanges, 0);
  EXPECT_EQ(plugIn->GetContentFolder(), folder);
  // A folder field without its end stops at its last byte; a bad port is
  // held to the ports there are.
  std::vector<BYTE> open = Block(513, "", 99, 40);
  std::memset(open.data() + 140, 'x', 260);
  ASSERT_EQ(LoadBlock(plugIn, open), S_OK);
  // The field's 260th byte is given up for the end, leaving 259 characters.
  EXPECT_EQ(plugIn->GetContentFolder(), std::string(259, 'x'));
  // Port 99 is cut to 15, the highest of 0 to 15, and channel 40 to 16.
  EXPECT_EQ(plugIn->GetPort(), 15);
  EXPECT_EQ(plugIn->GetChannel(), 16);
  EXPECT_EQ(view.folderChanges, 1);
  // A short block is no state.
  ASSERT_EQ(LoadBlock(plugIn, std::vector<BYTE>(100, 0)), E_FAIL);
  EXPECT_EQ(plugIn->GetPort(), 15);
  plugIn->SetView(nullptr);
  // Without an editor the block waits for one.
  ASSERT_EQ(LoadBlock(plugIn, Block(513, folder, 1, 1)), S_OK);
  // The load succeeded, but port 1 is not in force until the pending state is applied.
  EXPECT_EQ(plugIn->GetPort(), 15);
  plugIn->ApplyPendingState();
  EXPECT_EQ(plugIn->GetPort(), 1);
}

TEST_F(BeatwrightFiles, ContentFoldersLongerThanTheStateHoldsAreRefused) {
  // The state's folder field has 260 bytes with the terminating zero, so 259 characters are the
  // most it can hold.
  EXPECT_FALSE(plugIn->SetContentFolder(std::string(260, 'a')));
  EXPECT_TRUE(plugIn->SetContentFolder(std::string(259, 'a')));
  EXPECT_FALSE(thumpwell::WriteContentPath(std::string(260, 'a')));
  // One written by another program counts as none.
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, thumpwell::kSettingsKey, &h), ERROR_SUCCESS);
  const std::string longer(300, 'b');
  // Written straight to the registry, since WriteContentPath refuses such a length. The size
  // counts the terminating zero.
  RegSetValueEx(h, "Content Path", 0, REG_SZ, (const BYTE*)longer.c_str(), (DWORD)longer.size() + 1);
  RegCloseKey(h);
  // An overlong value is dropped, not shortened, and the default folder is given in its place.
  EXPECT_NE(thumpwell::ReadContentPath().find("/Beatwright"), std::string::npos);
}

TEST(BeatwrightPresets, TheDefaultPresetSetsMapPortAndChannel) {
  fmtest::ClearSettingsDir();
  struct Case {
    size_t size;
    int port, channel, key36;
  };
  // 136 bytes are the map, port and channel; 128 are the map alone, leaving port and channel at 0.
  // Other sizes, such as 137 or no value, are ignored and note 36 maps to itself.
  const Case cases[] = {{136, 4, 10, 40}, {128, 0, 0, 40}, {137, 0, 0, 36}, {0, 0, 0, 36}};
  for (const Case& c : cases) {
    std::vector<BYTE> v(c.size, 0);
    for (size_t n = 0; n < std::min<size_t>(c.size, 128); n++) v[n] = (BYTE)n;
    // Also set in the 137-byte case, where reading 36 back shows that the value was not used.
    if (c.size >= 128) v[36] = 40;
    // Port and channel are four-byte numbers at 128 and 132, low byte first, with the other bytes
    // already zero.
    if (c.size >= 136) v[128] = 4, v[132] = 10;
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, thumpwell::kPresetsKey, &h), ERROR_SUCCESS);
    // Size 0 removes the value, so the one from the case before is not read again.
    if (c.size)
      RegSetValueEx(h, "Default", 0, REG_BINARY, v.data(), (DWORD)v.size());
    else
      RegDeleteValue(h, "Default");
    RegCloseKey(h);
    // The preset is read as the object is constructed, so the registry is written before this.
    auto* t = new CThumpwell;
    EXPECT_EQ(t->GetPort(), c.port) << c.size;
    EXPECT_EQ(t->GetChannel(), c.channel) << c.size;
    EXPECT_EQ(t->GetDrumMap(36), c.key36) << c.size;
    t->Release();
  }
}

// The track console's layout in its song: the named blobs it writes (before
// a save and when it closes) and reads at its initial update, through the
// native writer and reader, and the view-layout record. Older and damaged
// blobs give what fits and nothing else.
#include "TarvConsoleTestSupport.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CAudChannels.h"
#include "CAuxStrip.h"
#include "CBaseConsoleGroupMgr.h"
#include "CCmdFaderRecord.h"
#include "CMemFile.h"
#include "CSeqBag.h"
#include "CTrackStrip.h"
#include "ConsoleKitRes.h"
#include "ConsoleRes.h"

namespace {

using consoletest::TarvConsoleTest;
using Bytes = std::vector<BYTE>;

// Appends the value as four bytes, lowest first, whatever the byte order of the machine: 300
// becomes 2C 01 00 00 and -1 becomes four FF bytes. The unsigned cast keeps the shift of a
// negative value well defined.
void Put(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((BYTE)((uint32_t)v >> (8 * i)));
}
// The reverse of Put. It reads four bytes without checking a length, so callers assert the blob's
// size first. Each byte is widened to unsigned before the shift, because a top byte of 80 or more
// would overflow an int.
int32_t Get(const BYTE* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= (uint32_t)p[i] << (8 * i);
  return (int32_t)u;
}

// Compared whole with the version blob the console writes, and planted in the song when a test
// wants its layout to count as current.
const Bytes kVersion = {0x00, 0x7F, 0xB9, 0xB9, 0xA5, 0x20, 0xD2, 0x11, 0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D};

// The fixture reaches the layout from both ends: it plants blobs in the song's bags before a
// console opens and reads them back after one has written them.
class TarvConsoleLayout : public TarvConsoleTest {
protected:
  // A bag that exists already is reused and only its data replaced, so a name never gets a second
  // bag from here. An ASSERT that fails returns from this helper only, and the calling test goes
  // on.
  void SetBag(const char* name, const Bytes& bytes) {
    CSeqBag* bag = nullptr;
    if (!m_seq->m_Bags.Find(name, &bag)) {
      bag = CSeqBag::Create();
      bag->SetName(name);
      ASSERT_TRUE(m_seq->m_Bags.Add(bag));
    }
    ASSERT_TRUE(bag->SetData(bytes.data(), (DWORD)bytes.size()));
  }
  // Gives an empty vector both for a missing bag and for one without data; HasBag tells the two
  // apart.
  Bytes GetBag(const char* name) {
    CSeqBag* bag = nullptr;
    if (!m_seq->m_Bags.Find(name, &bag) || !bag->pData) return {};
    return Bytes(bag->pData, bag->pData + bag->nSize);
  }
  bool HasBag(const char* name) {
    CSeqBag* bag = nullptr;
    return m_seq->m_Bags.Find(name, &bag);
  }
  // One strip record of the given size (16 or 24 bytes).
  static void Record(Bytes& b, int number, int kind, int hidden, int inLayout, int range = 0, int step = 0, bool full = true) {
    // The order makes the offsets the tests read: number at 0, kind at 4, hidden at 8, in layout
    // at 12, then meter range at 16 and meter step at 20. Without the last two it is the 16-byte
    // record.
    for (int v : {number, kind, hidden, inLayout}) Put(b, v);
    if (full) {
      Put(b, range);
      Put(b, step);
    }
  }
  // The song saved through the native writer and opened again as the test's
  // document.
  void SaveAndReopen() {
    const std::string path = (std::filesystem::path(fmtest::SettingsDir()) / "layout.wrk").string();
    ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
    // Each round closes one console of the document and ends when none is found. The file is
    // written by then, so the chunks a closing console writes reach only the old document and not
    // what is read back.
    for (;;) {
      CTarvConsoleView* v = CTarvConsoleView::FindForSeq(m_doc);
      if (!v) break;
      v->GetParentFrame()->DestroyWindow();
      AfxPumpMessages();
    }
    {
      // Answers No to a question about saving changes, which would otherwise hold up the test or
      // write the file again.
      CMessageBoxAnswer no(IDNO);
      m_doc->OnCloseDocument();
    }
    AfxPumpMessages();
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
    ASSERT_NE(nullptr, m_doc);
    // The old sequence went with its document, so this pointer has to be renewed together with
    // m_doc. Views and strips fetched before the call are invalid as well, and callers open the
    // console anew.
    m_seq = m_doc->GetSeq();
  }
  static void Close(CTarvConsoleView* v) {
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
};

TEST_F(TarvConsoleLayout, TheSavedChunksHoldTheVersionAStripRecordPerStripTheTwelveAndTwelveGroupsAndTheDefaults) {
  OpenEngine();
  Track(1);
  Track(2, -1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  v->SaveConsoleChunks();
  EXPECT_EQ(kVersion, GetBag(CTarvConsoleView::kVersionBag));
  const Bytes strips = GetBag(CTarvConsoleView::kStripsBag);
  // Asserted before the loop, which reads 24 bytes per strip at fixed offsets.
  ASSERT_EQ(24u * (size_t)v->GetStripCount(), strips.size());
  for (int i = 0; i < v->GetStripCount(); ++i) {
    CBaseConsoleStrip* s = v->GetStripAt(i);
    const BYTE* r = strips.data() + 24 * i;
    EXPECT_EQ(s->GetKind(), Get(r + 4)) << i;
    // The aux container has no number of its own and is stored with -1.
    EXPECT_EQ(s->GetKind() == 3 ? -1 : CTarvConsoleView::GetStripNumber(s), Get(r)) << i;
    EXPECT_EQ(0, Get(r + 8)) << i;
    EXPECT_EQ(1, Get(r + 12)) << i;
    EXPECT_EQ(s->GetMeterRange(), Get(r + 16)) << i;
    EXPECT_EQ(s->GetMeterStep(), Get(r + 20)) << i;
  }
  const Bytes groups = GetBag(CTarvConsoleView::kGroupsBag);
  // Two counts take 8 bytes, and each of the 24 groups takes at least 28: 16 fixed bytes, then
  // index, type and member count. That makes 680, and members would add to it.
  ASSERT_GE(groups.size(), 8u + 24u * 28u);
  EXPECT_EQ(12, Get(groups.data()));
  EXPECT_EQ(12, Get(groups.data() + 4));
  const Bytes configs = GetBag(CTarvConsoleView::kConfigsBag);
  const size_t faders = CCmdFaderRecord::RecordableFaders(&v->m_allStrips).size();
  ASSERT_GT(faders, 0u);
  // A count, then 16 bytes for each recordable fader: control, strip kind, strip number and value.
  // Three faders would give 4 + 48 = 52.
  ASSERT_EQ(4 + 16 * faders, configs.size());
  EXPECT_EQ((int32_t)faders, Get(configs.data()));
  // An aux container with its buses names each.
  ASSERT_NE(nullptr, v->GetAuxContainer());
  // Called with null it only returns the size needed; the second call fills a buffer of that size.
  Bytes names(v->GetAuxContainer()->WriteCustomNames(nullptr));
  v->GetAuxContainer()->WriteCustomNames(names.data());
  EXPECT_EQ(names, GetBag(CTarvConsoleView::kAuxBag));
}

TEST_F(TarvConsoleLayout, WithoutAuxBusesTheNamesChunkIsNeitherWrittenNorChanged) {
  Track(1);
  struct Case {
    bool existing;
  } cases[] = {{false}, {true}};
  // The case without a blob has to come first, because the one planted for the second stays in the
  // song.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    // A length of 3 as four bytes, then the three letters.
    const Bytes old = {3, 0, 0, 0, 'A', 'u', 'x'};
    if (c.existing) SetBag(CTarvConsoleView::kAuxBag, old);
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(nullptr, v->GetAuxContainer());
    v->SaveConsoleChunks();
    EXPECT_EQ(c.existing, HasBag(CTarvConsoleView::kAuxBag));
    if (c.existing) {
      EXPECT_EQ(old, GetBag(CTarvConsoleView::kAuxBag));
    }
    Close(v);
  }
}

TEST_F(TarvConsoleLayout, ClosingTheConsoleWritesTheChunksIntoTheSong) {
  Track(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  // Opening alone must not write anything, or the checks after closing would prove nothing.
  ASSERT_FALSE(HasBag(CTarvConsoleView::kStripsBag));
  Close(v);
  EXPECT_EQ(kVersion, GetBag(CTarvConsoleView::kVersionBag));
  // One track and no audio engine make a single strip, hence one 24-byte record.
  EXPECT_EQ(24u, GetBag(CTarvConsoleView::kStripsBag).size());
  EXPECT_TRUE(HasBag(CTarvConsoleView::kGroupsBag));
  EXPECT_TRUE(HasBag(CTarvConsoleView::kConfigsBag));
}

TEST_F(TarvConsoleLayout, TheLayoutComesBackThroughTheNativeWriterAndReader) {
  Track(1, 0, 1);
  Track(2, 0, 2);
  Track(3, 0, 3);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  // Track 2 out of the layout, tracks 1 and 3's volumes in group B, a
  // snap-to value on track 3's pan, meters on a 42 dB range for track 1.
  v->FindTrackStrip(2)->bInLayout = FALSE;
  CMidiTrackStrip* one = MidiStrip(v, 1);
  CMidiTrackStrip* three = MidiStrip(v, 3);
  ASSERT_TRUE(one && three);
  // The commands count from the first group, so + 1 is group B, found again at index 1 after
  // reopening.
  for (CMidiTrackStrip* s : {one, three}) {
    v->m_pContextControl = &s->GetVolumeControl();
    v->SendMessage(WM_COMMAND, ID_CONSOLE_GROUP_FIRST + 1, 0);
  }
  // Taken after the fader has joined the group, because it is the range as the console holds it on
  // closing that must come back.
  float lo1 = 0, hi1 = 0;
  one->GetVolumeControl().GetNormalRange(&lo1, &hi1);
  three->GetPanControl().SetDefaultValue(33.0f);
  one->SetMeterRange(42);
  // Closing writes the chunks into the song, so the file saved next contains the changes made
  // above.
  Close(v);
  SaveAndReopen();
  v = Open();
  ASSERT_NE(nullptr, v);
  EXPECT_TRUE(v->IsCurrentLayoutVersion());
  ASSERT_NE(nullptr, v->FindTrackStrip(2));
  EXPECT_FALSE(v->FindTrackStrip(2)->bInLayout);
  EXPECT_TRUE(v->FindTrackStrip(1)->bInLayout);
  for (POSITION pos = v->m_layoutStrips.GetHeadPosition(); pos;)
    EXPECT_NE(v->FindTrackStrip(2)->strip, v->m_layoutStrips.GetNext(pos)->strip);
  one = MidiStrip(v, 1);
  three = MidiStrip(v, 3);
  ASSERT_TRUE(one && three);
  CBaseConsoleGroupMgr* b = v->m_faderGroups.GetAt(1);
  // Exactly two, so reading the blob neither loses a member nor adds one twice.
  EXPECT_EQ(2, b->GetMemberCount());
  EXPECT_EQ(b, one->GetVolumeControl().GetGroup());
  EXPECT_EQ(b, three->GetVolumeControl().GetGroup());
  float lo = 0, hi = 0;
  one->GetVolumeControl().GetNormalRange(&lo, &hi);
  EXPECT_FLOAT_EQ(lo1, lo);
  EXPECT_FLOAT_EQ(hi1, hi);
  EXPECT_FLOAT_EQ(33.0f, three->GetPanControl().GetDefaultValue());
  EXPECT_EQ(42, one->GetMeterRange());
  // The links are undone from both sides, group and control, before the console goes away.
  for (CMidiTrackStrip* s : {one, three}) {
    s->GetVolumeControl().GetGroup()->RemoveControl(&s->GetVolumeControl(), FALSE);
    s->GetVolumeControl().SetGroup(nullptr);
  }
}

TEST_F(TarvConsoleLayout, StripRecordsOfEveryAgeAndSizeRestoreWhatFits) {
  struct Case {
    const char* name;
    bool version;
    Bytes strips;
    bool twoHidden;      // track 2 out of the layout
    bool threeHidden;
    // 60 is the range of a strip whose record says nothing usable about it, either because the
    // short form has no meter fields or because the record was passed over.
    int twoRange;        // track 2's meter range afterwards
  };
  Bytes old, fifty, missing;
  Record(old, 2, 0, 0, 0, 0, 0, false);
  Record(old, 3, 0, 0, 0, 0, 0, false);
  Record(fifty, 2, 0, 0, 0, 42, 3);
  Record(fifty, 3, 0, 0, 0, 42, 3);
  fifty.resize(50, 0xEE);   // two whole records and two bytes
  // Song and console have no track 7, so this record finds no strip; the one after it must still
  // be read and judged by itself.
  Record(missing, 7, 0, 0, 0, 42, 3);
  Record(missing, 2, 1, 0, 0, 42, 3);   // track 2 is no audio track: passed over
  const Case cases[] = {
      {"16-byte records without a version", false, old, true, true, 60},
      {"a 50-byte chunk", true, fifty, true, true, 42},
      {"a missing track and a wrong kind", true, missing, false, false, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Track(1);
    Track(2);
    Track(3);
    // A console that closes writes the version into the song, so a case that wants none has to
    // take it out and cannot merely leave it unset.
    if (c.version) SetBag(CTarvConsoleView::kVersionBag, kVersion);
    else m_seq->m_Bags.Remove(CTarvConsoleView::kVersionBag, TRUE);
    // Planted anew for each case, since the console closed in the case before has written its own
    // records under this name.
    SetBag(CTarvConsoleView::kStripsBag, c.strips);
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(c.version, (bool)v->IsCurrentLayoutVersion());
    EXPECT_EQ(c.twoHidden, !v->FindTrackStrip(2)->bInLayout);
    EXPECT_EQ(c.threeHidden, !v->FindTrackStrip(3)->bInLayout);
    EXPECT_TRUE(v->FindTrackStrip(1)->bInLayout);
    EXPECT_EQ(c.twoRange, v->FindTrackStrip(2)->strip->GetMeterRange());
    // No record names track 1, so its meter step keeps the 6 it starts with, although others in
    // the blob carry a 3.
    EXPECT_EQ(6, v->FindTrackStrip(1)->strip->GetMeterStep());
    Close(v);
  }
}

TEST_F(TarvConsoleLayout, GroupBlocksPastTheTwelveAreSkippedAndAShortBlobStopsTheReading) {
  Track(1);
  Track(2);
  // One block: group index, fader type Absolute, one member (track 1's volume).
  auto block = [](int index, int type, int track, int id) {
    static const BYTE kId[16] = {0xC0, 0xD9, 0x8C, 0x14, 0x82, 0xDC, 0xD2, 0x11,
                                 0xAF, 0x6B, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C};
    // A block is these 16 bytes, then index, type and member count, 28 bytes in all, followed by
    // 20 for its one member: control, track, a 0, and the two ends of its range. That is 48 bytes.
    Bytes b(kId, kId + 16);
    Put(b, index);
    Put(b, type);
    Put(b, 1);
    Put(b, id);
    Put(b, track);
    Put(b, 0);
    float start = 10, end = 100;
    // The range ends are stored as the bit patterns of the floats, copied by memcpy and not
    // converted to integers.
    uint32_t u;
    std::memcpy(&u, &start, 4);
    Put(b, (int32_t)u);
    std::memcpy(&u, &end, 4);
    Put(b, (int32_t)u);
    return b;
  };
  struct Case {
    const char* name;
    // The counts written at the head of the blob, which need not agree with the blocks that
    // follow; the second case announces 80 and supplies 2.
    int faders, buttons;
    int blocks;          // blocks written (each of one member)
    int cut;             // bytes cut from the end
    int joined;          // group of the first button group's control
  };
  const Case cases[] = {
      {"thirteen fader groups: the thirteenth skipped, the button group read", 13, 1, 14, 0, 1},
      {"a count beyond the blob's end", 40, 40, 2, 0, 0},
      {"a block cut short", 12, 1, 13, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes g;
    Put(g, c.faders);
    Put(g, c.buttons);
    // The button block is the one at index faders, if that many blocks are written. With 13 faders
    // and 14 blocks it is block 13, with 12 and 13 it is block 12, and with 40 faders and 2 blocks
    // there is none.
    for (int i = 0; i < c.blocks; ++i) {
      // Fader group 0 holds track 1's volume; the block after the fader
      // groups holds track 2's mute for the first button group.
      const bool button = i == std::min(c.faders, c.blocks - 1) && c.faders < c.blocks;
      const Bytes b = button ? block(0, 3, 2, CTrackStrip::IDC_MUTE) : block(i, 0, 1, i == 0 ? CTrackStrip::IDC_VOLUME : CTrackStrip::IDC_PAN);
      g.insert(g.end(), b.begin(), b.end());
    }
    // Cutting 5 bytes leaves 43 of the last block's 48: its head is whole but its member is not,
    // so track 2's mute must join no group.
    g.resize(g.size() - (size_t)c.cut);
    SetBag(CTarvConsoleView::kGroupsBag, g);
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    // The console keeps its own twelve and twelve, whatever counts the blob announces.
    EXPECT_EQ(12, v->m_nFaderGroups);
    EXPECT_EQ(12, v->m_nBtnGroups);
    CMidiTrackStrip* one = MidiStrip(v, 1);
    // The first block is whole in every case, so what was read before the trouble still applies.
    EXPECT_EQ(v->m_faderGroups.GetAt(0), one->GetVolumeControl().GetGroup());
    CBaseConsoleControl* mute = v->FindStripControl(0, CTrackStrip::IDC_MUTE, 2);
    ASSERT_NE(nullptr, mute);
    EXPECT_EQ(c.joined ? (CBaseConsoleGroupMgr*)v->m_btnGroups.GetAt(0) : nullptr, mute->GetGroup());
    // Empties every group of both kinds. Member 0 is taken each time because removing it shortens
    // the list, and each control also has to drop its own pointer to the group.
    for (int i = 0; i < 12; ++i)
      for (CBaseConsoleGroupMgr* gm : {(CBaseConsoleGroupMgr*)v->m_faderGroups.GetAt(i), (CBaseConsoleGroupMgr*)v->m_btnGroups.GetAt(i)})
        while (gm->GetMemberCount() > 0) {
          CBaseConsoleControl* m = gm->GetMember(0);
          gm->RemoveControl(m, FALSE);
          m->SetGroup(nullptr);
        }
    Close(v);
  }
}

TEST_F(TarvConsoleLayout, ControlConfigsNamingNoControlAreSkippedAndValuesStayInRange) {
  Track(1);
  Bytes b;
  auto put = [&](int id, int kind, int number, float value) {
    Put(b, id);
    Put(b, kind);
    Put(b, number);
    uint32_t u;
    std::memcpy(&u, &value, 4);
    Put(b, (int32_t)u);
  };
  // Announces five records while only four follow, so the count runs past the end of the blob.
  Put(b, 5);
  put(CTrackStrip::IDC_VOLUME, 0, 1, 90.0f);
  put(9999, 0, 1, 12.0f);          // no such control
  put(CTrackStrip::IDC_PAN, 0, 7, 12.0f);       // no such track
  put(CTrackStrip::IDC_PAN, 0, 1, 5000.0f);     // clamped into the pan's range
  // The fifth record does not fit.
  SetBag(CTarvConsoleView::kConfigsBag, b);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CMidiTrackStrip* s = MidiStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // The first record applies although later ones are bad, and the pan check below shows that
  // reading goes on past the two that are skipped.
  EXPECT_FLOAT_EQ(90.0f, s->GetVolumeControl().GetDefaultValue());
  float lo = 0, hi = 0;
  // The limit is taken from the control, so the test holds for whatever range the pan has: 5000
  // must end at its top.
  s->GetPanControl().GetRange(&lo, &hi);
  EXPECT_FLOAT_EQ(hi, s->GetPanControl().GetDefaultValue());
}

TEST_F(TarvConsoleLayout, TheLayoutRecordIsNinetyTwoBytesAndComesBack) {
  Track(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  // Three switches are moved away from their starting state, so that the record holds values a
  // newly opened console does not show.
  v->SendMessage(WM_COMMAND, ID_CONSOLE_PEAKS_ONLY, 0);
  v->SendMessage(WM_COMMAND, ID_CONSOLE_UPDATE, 0);
  v->SendMessage(WM_COMMAND, ID_CONSOLE_SHOW_AUX, 0);
  CMemFile f;
  ASSERT_TRUE(v->WriteLayout(&f));
  // A window placement of 44 bytes and twelve 4-byte values: 44 + 48 = 92.
  ASSERT_EQ(92u, (size_t)f.GetLength());
  Bytes record(f.GetBufferPtr(), f.GetBufferPtr() + 92);
  // The placement begins with its own length, as a WINDOWPLACEMENT does.
  EXPECT_EQ(44, Get(record.data()));
  // The 40 is the meter period: entry 7, at offset 44 + 4 * 7 = 72, which the cases below
  // overwrite. The last three are the strip count and the numbers of fader and button groups.
  const int32_t want[12] = {1, 1, 0, 1, 1, 1, 1, 40, 0, v->GetStripCount(), 12, 12};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(want[i], Get(record.data() + 44 + 4 * i)) << i;
  Close(v);
  v = Open();
  ASSERT_NE(nullptr, v);
  // The meter period is clamped into 20 to 1000 ms.
  struct Case {
    int32_t period;
    // The -1 must give 20 and not 1000, so the stored period is read as a signed number before it
    // is limited.
    int want;
  } periods[] = {{100, 100}, {5, 20}, {5000, 1000}, {-1, 20}};
  for (const Case& c : periods) {
    SCOPED_TRACE(c.period);
    Bytes r = record;
    for (int i = 0; i < 4; ++i) r[72 + i] = (BYTE)((uint32_t)c.period >> (8 * i));
    // Reset for each case, so that finding it on afterwards shows that this record was applied.
    v->m_bPeaksOnly = FALSE;
    CMemFile in;
    in.Write(r.data(), 92);
    // Writing leaves the position at the end of the file, where a read would find nothing.
    in.SeekToBegin();
    ASSERT_TRUE(v->ReadLayout(&in, 92));
    EXPECT_EQ(c.want, v->GetMeterPeriod());
    EXPECT_TRUE(v->m_bPeaksOnly);
    EXPECT_FALSE(v->GetChaseSwitch());
    EXPECT_FALSE(v->GetShowKind(3));
    EXPECT_TRUE(v->GetShowKind(0));
  }
  // A placement of a size no screen holds leaves the frame as it is.
  {
    CRect before;
    v->GetParentFrame()->GetWindowRect(&before);
    Bytes r = record;
    // Offsets 36 and 40 are the right and bottom edges of the placement's normal rectangle; both
    // are set to the largest 32-bit signed value.
    for (int f : {36, 40})
      for (int i = 0; i < 4; ++i) r[(size_t)(f + i)] = (BYTE)(0x7FFFFFFFu >> (8 * i));
    CMemFile in;
    in.Write(r.data(), 92);
    in.SeekToBegin();
    // The record is still accepted as a whole; only the impossible placement in it has no effect.
    ASSERT_TRUE(v->ReadLayout(&in, 92));
    CRect after;
    v->GetParentFrame()->GetWindowRect(&after);
    EXPECT_EQ(before.Size(), after.Size());
  }
  // A short record applies nothing.
  v->m_bPeaksOnly = FALSE;
  CMemFile shortFile;
  // One byte short of a record. The switch cleared just before must stay off, although the bytes
  // that would turn it on are present.
  shortFile.Write(record.data(), 91);
  shortFile.SeekToBegin();
  EXPECT_FALSE(v->ReadLayout(&shortFile, 91));
  EXPECT_FALSE(v->m_bPeaksOnly);
}

}  // namespace

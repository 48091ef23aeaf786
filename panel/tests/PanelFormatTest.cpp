// The panel body, the selection stream and the panel file: their bytes,
// their round trips, and readers that refuse damage and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "AfxClipboard.h"
#include "AfxMsgBox.h"
#include "CAction.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelLayoutView.h"
#include "PanelString.h"
#include "PanelTestSupport.h"
#include "StandinImages.h"
#include "TestEnv.h"
#include "ViewLayout.h"
#include "win32/Win32Ui.h"

namespace {
// The header's informative fields (screen size, label metrics) depend on
// the display; golden comparisons leave them out.
void MaskInformative(std::string& body) {
  // The body opens with the password's length, so the header's place depends on it: 4 + n. A
  // negative length is taken as 0, and a body too short to hold the fields is left as it is.
  // Without a password the 16 bytes cleared are 72 to 87, just before the track count at 88.
  LONG n = 0;
  memcpy(&n, body.data(), 4);
  size_t header = 4 + (size_t)std::max<LONG>(n, 0);
  if (body.size() >= header + 0x54) memset(&body[header + 0x44], 0, 16);
}

std::string Body(CPanel& p) {
  CPanelMemFile f;
  EXPECT_TRUE(p.Save(&f));
  return FileBytes(f);
}

// The bytes come in by value, so each load has a buffer of its own. A length of -1 means all of
// them; other values let a test claim a chunk longer or shorter than the stream.
BOOL LoadBody(CPanel& p, std::string bytes, int fromFile, DWORD length = (DWORD)-1) {
  CPanelMemFile f((BYTE*)bytes.data(), (UINT)bytes.size());
  BOOL ok = p.Load(&f, kPanelViewChunk, length == (DWORD)-1 ? (DWORD)bytes.size() : length, fromFile);
  // The file only borrows the string's buffer, and Detach ends that before either of them goes
  // away.
  f.Detach();
  return ok;
}

std::string Selection(CPanel& p) {
  CPanelMemFile f;
  EXPECT_TRUE(p.SaveSelection(&f));
  return FileBytes(f);
}

struct Format : PanelTest {
  void SetUp() override {
    PanelTest::SetUp();
    // Holds what every panel shares (the kinds' default images among it)
    // while the panels of a round trip come and go.
    keeper = std::make_unique<CPanel>(nullptr, nullptr);
    // This panel has a song, unlike the keeper: its tracks are what the track numbers in a body
    // are matched against on loading.
    panel = std::make_unique<CPanel>(&host, song.seq);
    // Deterministic strips: the root shows no value.
    panel->GetRoot()->GetCtl()->m_bShowValue = FALSE;
    // Positions and sizes are part of the saved records, so the root gets a fixed rectangle to
    // keep the golden bytes the same everywhere.
    panel->GetRoot()->MoveTo(0, 0, 400, 300);
  }
  void TearDown() override {
    // The keeper goes after the panel, so what panels share lasts until the last of them is gone.
    // The host and the song are members and outlive both.
    panel.reset();
    keeper.reset();
    PanelTest::TearDown();
  }
  // A widget without font-dependent strips.
  CWidget* Add(int kind, CWCluster* parent, int x, int y) {
    // A null parent stands for the root. Value and label strips are switched off because their
    // size follows the font, which would change the saved geometry from one machine to another.
    CWidget* w = CWidgetCtlFactory::CreateControl(kind, panel.get(), parent ? parent : panel->GetRoot());
    w->GetCtl()->m_bShowValue = FALSE;
    w->GetCtl()->m_bShowLabel = FALSE;
    w->MoveTo(x, y, 32, 48);
    return w;
  }
  // Two knobs sharing one image, a button with its kind's default image,
  // a cluster with a slider inside, actions and texts of every kind.
  void BuildRich() {
    // Both knobs take the same shared image, not two equal copies, because the tests of the bitmap
    // section count on it being written once.
    CSharedBitmap shared = CSharedBitmap::FromDib(MakeTestDib(3, 2, 0x5A));
    CWidget* k1 = Add(kKindKnob, nullptr, 10, 10);
    CWidget* k2 = Add(kKindKnob, nullptr, 50, 10);
    k1->GetCtl()->SetForeBitmap(shared);
    k2->GetCtl()->SetForeBitmap(shared);
    k1->GetCtl()->SetLabelText("Pan");
    k1->SetAlias("Track1Pan");
    k1->GetPrimaryAction().Set(CAction::kController, "1", "10", "Track1Pan", 0, 0);
    k2->SetPort("2");
    CWidget* b = Add(kKindButton, nullptr, 90, 10);
    // The default image is set explicitly, which must still be recognised as the kind's default
    // when saving and add no chunk to the bitmap section.
    b->GetCtl()->SetForeBitmap(b->GetCtl()->GetDefaultForeBitmap());
    b->GetPrimaryAction().Set(CAction::kTrackParam, "", "", "", 0, 3);
    CWidget* c = Add(kKindCluster, nullptr, 10, 70);
    // Add gives every widget 32 by 48. The cluster is enlarged to 200 by 200 so that the slider,
    // placed at 20, 80 in the next step, lies inside it. The slider is the cluster's child, so the
    // root has four children and not five.
    c->MoveTo(10, 70, 200, 200);
    Add(kKindSlider, c->AsCluster(), 20, 80)->SetValue(99);
    k1->JoinGroup(k2, FALSE);
    // One track number in the table moves the root's chunk to 92 + 4, the offset the tests below
    // compute with.
    panel->AddTrack(0);
  }
  CTestHost host;
  TestSong song{{{0, 0}, {1, -1}, {2, 1}}};
  std::unique_ptr<CPanel> keeper, panel;
};
}  // namespace

TEST_F(Format, ARootAloneWritesItsChunkAndNoBitmaps) {
  std::string body = Body(*panel);
  // Password, header, no track numbers, the root's chunk, a bitmap count 0.
  ASSERT_GE(body.size(), 4u + 88 + 20 + 196 + 36 + 4 + 4);
  EXPECT_EQ(body.substr(0, 4), std::string(4, '\0'));
  GUID g;
  // With no track numbers the root's chunk begins right at 92: 16 bytes of kind GUID, 4 of length
  // at 108, then the contents at 112.
  memcpy(&g, &body[92], 16);
  GUID cluster;
  GetWidgetKindGuid(kKindCluster, &cluster);
  EXPECT_TRUE(g == cluster);
  DWORD length;
  memcpy(&length, &body[108], 4);
  // The length leaves out the chunk's own 20 bytes. Here it is 196 + 36 + 1 + 4 = 237, where the
  // 36 are nine length fields of 4 bytes, and the whole body comes to 92 + 20 + 237 + 4 = 353.
  EXPECT_EQ(length, 196u + 36 + 1 + 4);  // record, nine strings (the binding "1"), no children
  EXPECT_EQ(body.size(), 92u + 20 + length + 4);
  EXPECT_EQ(body.substr(body.size() - 4), std::string(4, '\0'));
  MaskInformative(body);
  ExpectGolden(body, "root-only.body");
}

TEST_F(Format, ARichPanelsBodyIsByteExactAndComesBackTheSame) {
  BuildRich();
  std::string body = Body(*panel);
  std::string masked = body;
  MaskInformative(masked);
  ExpectGolden(masked, "rich.body");
  // The panel it came from goes first: its images' keys are free again.
  panel.reset();
  CPanel again(&host, song.seq);
  ASSERT_TRUE(LoadBody(again, body, 0));
  // The second save is masked as well, since the informative fields are taken afresh from the
  // display and are not part of what must come back.
  std::string second = Body(again);
  MaskInformative(second);
  EXPECT_TRUE(second == masked) << "save, load, save changed the body";
  EXPECT_TRUE(again.IsTreeConsistent());
  EXPECT_EQ(again.GetTrackCount(), 1);
  EXPECT_EQ(again.GetRoot()->GetChildren().size(), 4u);
}

// The pictures follow the root's chunk, which a reader finds from the
// chunk's header or, when that is wrong, from where the widgets end.
TEST_F(Format, ARootChunkThatMisstatesItsLengthReadsAsTheRightOne) {
  BuildRich();
  std::string good = Body(*panel);
  std::string masked = good;
  MaskInformative(masked);
  panel.reset();
  const size_t root = 92 + 4;  // after the password, the header and one track number
  DWORD length;
  memcpy(&length, &good[root + 16], 4);
  DWORD parent;
  // In a widget's record the parent's id is the second DWORD, 4 bytes after the start of the
  // contents. The ASSERT matters: the case with length 4 below depends on these bytes being zero.
  memcpy(&parent, &good[root + 20 + 4], 4);
  ASSERT_EQ(parent, 0u);  // the root's parent id: four zero bytes, a picture count of none
  struct Case {
    // A reader that believed the length 4 would land on the parent id, read it as a picture count
    // of 0 and load without an error but without images. The comparison of the second body would
    // show that loss, which the load's result alone would not.
    const char* what;
    DWORD length;
  } cases[] = {
      {"the right length", length},
      {"at four zero bytes inside the chunk", 4},
      {"four bytes short", length - 4},
      {"one byte long", length + 1},
      {"past the body", 0x7FFFFFF0},
      {"none", 0},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    // Only the length field is overwritten; the widgets and pictures behind it stay intact, so
    // each of these bodies has one right reading.
    memcpy(&bytes[root + 16], &c.length, 4);
    CPanel again(&host, song.seq);
    ASSERT_TRUE(LoadBody(again, bytes, 0)) << c.what;
    std::string second = Body(again);
    MaskInformative(second);
    // Written again with the chunk's true length: the same body.
    EXPECT_TRUE(second == masked) << c.what;
    EXPECT_TRUE(again.IsTreeConsistent()) << c.what;
  }
}

TEST_F(Format, TwoWidgetsSharingAnImageWriteOneChunkAndADefaultImageWritesNone) {
  BuildRich();
  std::string body = Body(*panel);
  // The bitmap section: one chunk, key, BMP file image of the 3 x 2 image.
  size_t at = body.rfind("BM");
  ASSERT_NE(at, std::string::npos);
  size_t chunk = at - 24;
  DWORD count;
  memcpy(&count, &body[chunk - 4], 4);
  EXPECT_EQ(count, 1u);
  DWORD length;
  memcpy(&length, &body[chunk + 16], 4);
  // Unlike a widget's chunk, this length counts its own 24 bytes: 24 + 14 + 40 + 24 = 102. That is
  // why the chunk's start plus the length reaches exactly the end of the body.
  EXPECT_EQ(length, 24u + 14 + 40 + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(chunk + length, body.size());
  DWORD total, offset;
  memcpy(&total, &body[at + 2], 4);
  memcpy(&offset, &body[at + 10], 4);
  EXPECT_EQ(total, 14u + 40 + 24);
  EXPECT_EQ(offset, 54u);
  // Read back: the knobs share one image, the button has its kind's default.
  CPanel again(&host, song.seq);
  ASSERT_TRUE(LoadBody(again, body, 0));
  auto& kids = again.GetRoot()->GetChildren();
  std::vector<CWidget*> knobs, buttons;
  for (CWidget* w : kids)
    if (w->GetCtl()->GetKind() == kKindKnob) knobs.push_back(w);
    else if (w->GetCtl()->GetKind() == kKindButton) buttons.push_back(w);
  ASSERT_EQ(knobs.size(), 2u);
  ASSERT_EQ(buttons.size(), 1u);
  // Equal handles mean one shared image and not merely two with the same pixels; the next line
  // then checks the pixels themselves.
  EXPECT_TRUE(knobs[0]->GetCtl()->GetForeBitmap() == knobs[1]->GetCtl()->GetForeBitmap());
  EXPECT_EQ(knobs[0]->GetCtl()->GetForeBitmap().GetDib(), MakeTestDib(3, 2, 0x5A));
  EXPECT_TRUE(buttons[0]->GetCtl()->GetForeBitmap() == buttons[0]->GetCtl()->GetDefaultForeBitmap());
}

TEST_F(Format, TheFromFileFlagLeavesTheTrackTableEmptyAndTakesTheFilesName) {
  panel->AddTrack(0);
  panel->AddTrack(2);
  // The mark has to be in the saved body, otherwise a cleared flag after the load from a file
  // would prove nothing.
  panel->MarkModified();
  std::string body = Body(*panel);
  // Both panels get the same bytes and the same song and differ only in the flag, so every
  // difference below comes from it: 0 restores the track table and the customized mark, 1 drops
  // both and names the panel after the file last opened.
  CPanel fromSong(&host, song.seq), fromFile(&host, song.seq);
  ASSERT_TRUE(LoadBody(fromSong, body, 0));
  ASSERT_TRUE(LoadBody(fromFile, body, 1));
  EXPECT_EQ(fromSong.GetTrackCount(), 2);
  EXPECT_EQ(fromSong.GetTrackNumber(1), 2);
  EXPECT_TRUE(fromSong.IsCustomized());
  EXPECT_EQ(fromFile.GetTrackCount(), 0);
  EXPECT_FALSE(fromFile.IsCustomized());
  EXPECT_STREQ(fromFile.GetName(), host.lastOpened.c_str());
  EXPECT_GE(host.placements, 2);
}

TEST_F(Format, ATrackNumberTheSongLacksIsSkipped) {
  panel->AddTrack(0);
  panel->AddTrack(2);
  std::string body = Body(*panel);
  // The stored values are track numbers and not positions. This song has only number 2, so 0 is
  // dropped and 2 moves up to index 0. AddTrack keeps the same rule: 40 matches no track and adds
  // nothing.
  TestSong fewer{{{2, 0}}};
  CPanel p(&host, fewer.seq);
  ASSERT_TRUE(LoadBody(p, body, 0));
  ASSERT_EQ(p.GetTrackCount(), 1);
  EXPECT_EQ(p.GetTrackNumber(0), 2);
  p.AddTrack(40);
  EXPECT_EQ(p.GetTrackCount(), 1);
}

// A body may end right after the track numbers; that is read as an empty root and not as damage.
// Ending inside the header, by contrast, is refused.
TEST_F(Format, HeaderAndTrackNumbersAloneLoadARootWithoutChildren) {
  // An empty password, the header with N = 2 and two numbers: 92 + 4N.
  PANELHEADER h{};
  h.placement[0] = 44;
  h.nRecordMode = 0;
  h.nUpdateMode = 1;
  h.bCustomized = 1;
  // The count has to agree with the numbers that follow, two DWORDs here, for a total of 92 + 8 =
  // 100 bytes.
  h.nTracks = 2;
  std::string body(4, '\0');
  body.append((const char*)&h, sizeof h);
  for (DWORD n : {0u, 2u}) body.append((const char*)&n, 4);
  ASSERT_EQ(body.size(), 92u + 8);
  // The panel is filled first, so the empty child list afterwards shows that a load replaces the
  // old widgets and does not add to them.
  BuildRich();
  ASSERT_TRUE(LoadBody(*panel, body, 0));
  EXPECT_TRUE(panel->GetRoot()->GetChildren().empty());
  EXPECT_EQ(panel->GetTrackCount(), 2);
  BOOL record, update;
  panel->GetModes(&record, &update);
  EXPECT_FALSE(record);
  EXPECT_TRUE(update);
  EXPECT_EQ(panel->GetHeader().placement[0], 44);
  EXPECT_TRUE(panel->IsTreeConsistent());
}

TEST_F(Format, APasswordIsReadWithItsLeadingBlanksDroppedAndLocksThePanel) {
  panel->SetPassword("  Secret");
  EXPECT_STREQ(panel->GetPassword(), "Secret");
  std::string body = Body(*panel);
  // The stored length is 6, counted after the blanks were dropped, and the characters are not
  // written in the form they were typed.
  EXPECT_EQ(body.substr(0, 10), std::string("\x06\x00\x00\x00", 4) + "\x35\x56\x36\x27\x56\x47");
  CPanel p(&host, song.seq);
  ASSERT_TRUE(LoadBody(p, body, 0));
  EXPECT_STREQ(p.GetPassword(), "Secret");
  // A panel that gets its password from a body starts out locked, even though GetPassword returns
  // the text.
  EXPECT_FALSE(p.IsUnlocked());
}

// Each damage makes the load fail and leaves the panel exactly as it was.
TEST_F(Format, ADamagedBodyFailsAndLeavesThePanelAsItWas) {
  BuildRich();
  std::string good = Body(*panel);
  CPanel target(&host, song.seq);
  // The target starts from a full body and not from an empty panel, so a load that cleared it
  // before noticing the damage would be caught.
  ASSERT_TRUE(LoadBody(target, good, 0));
  std::string before = Body(target);
  // The first child's kind GUID (the root is read into the panel's own).
  GUID knob;
  GetWidgetKindGuid(kKindKnob, &knob);
  // The search starts inside the contents of the root's chunk, past its header, so the match is
  // the kind GUID of a child.
  size_t child = good.find(std::string((const char*)&knob, 16), 92 + 4 + 20);
  ASSERT_NE(child, std::string::npos);
  size_t root = 92 + 4;  // after the password, the header and one track number
  size_t bitmaps = good.rfind("BM") - 24;
  // The string is taken by value and the patched copy returned, so each case carries exactly one
  // damage and the good body stays whole.
  auto put = [](std::string s, size_t at, DWORD v) {
    memcpy(&s[at], &v, 4);
    return s;
  };
  // The offsets follow the layout: 4 + 0x54 is the track count, bitmaps - 4 the bitmap count,
  // bitmaps + 16 the chunk's length and bitmaps + 26 the size field just after the letters BM. A
  // length of 23 is one less than the chunk's own header. The last case leaves the bytes whole and
  // only claims one more than the stream holds.
  struct Case {
    const char* what;
    std::string bytes;
    DWORD length;
  } cases[] = {
      {"a password longer than the body", put(good, 0, 0x7FFFFFF0), (DWORD)-1},
      {"N beyond the bytes left", put(good, 4 + 0x54, 0x10000000), (DWORD)-1},
      {"a short header", good.substr(0, 60), (DWORD)-1},
      {"an unknown kind GUID", put(good, child, 0xDEADBEEF), (DWORD)-1},
      {"a record cut short", good.substr(0, root + 20 + 100), (DWORD)-1},
      {"a child count beyond the body", good.substr(0, good.size() - 200), (DWORD)-1},
      {"a bitmap chunk without its GUID", put(good, bitmaps, 0x12345678), (DWORD)-1},
      {"a bitmap chunk shorter than 24", put(good, bitmaps + 16, 23), (DWORD)-1},
      {"a bitmap chunk longer than the body", put(good, bitmaps + 16, 0x00100000), (DWORD)-1},
      {"an image longer than its chunk", put(good, bitmaps + 26, 0x00001000), (DWORD)-1},
      {"a bitmap count beyond the body", put(good, bitmaps - 4, 0x01000000), (DWORD)-1},
      {"a chunk length beyond the stream", good, (DWORD)good.size() + 1},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(LoadBody(target, c.bytes, 0, c.length)) << c.what;
    // The same target goes through all cases, so comparing after each one pins a change to the
    // case that made it.
    EXPECT_TRUE(Body(target) == before) << c.what << " changed the panel";
    EXPECT_TRUE(target.IsTreeConsistent()) << c.what;
  }
  // Other chunk kinds and from-file values are refused outright.
  CPanelMemFile f((BYTE*)good.data(), (UINT)good.size());
  // Load accepts just the panel's own chunk kind, and 0 or 1 as the from-file value. The bytes are
  // good here, so nothing else can be the reason for the refusal.
  EXPECT_FALSE(target.Load(&f, kLayoutEndChunk, (DWORD)good.size(), 0));
  EXPECT_FALSE(target.Load(&f, kPanelViewChunk, (DWORD)good.size(), 2));
  f.Detach();
}

TEST_F(Format, ASelectionStreamIsByteExactAndComesBackTheSame) {
  BuildRich();
  for (CWidget* w : panel->GetRoot()->GetChildren()) panel->ToggleSelect(w);
  // As the undo history keeps it: with the ids of what it holds.
  std::vector<DWORD> ids;
  // The pointer is static and shared by every panel. It has to go back to null right after the
  // save, or later saves would go on adding to this list, which is a local of the test.
  CWidget::s_pSaveIds = &ids;
  std::string stream = Selection(*panel);
  CWidget::s_pSaveIds = nullptr;
  ExpectGolden(stream, "rich.selection");
  DWORD rootId = panel->GetRoot()->GetId();
  panel.reset();
  CPanel again(&host, song.seq);
  // Ids are part of the stream, and the byte comparison at the end includes them. The new root
  // therefore takes the old root's id before anything is read under it.
  again.GetRoot()->SetId(rootId);
  CPanelMemFile f((BYTE*)stream.data(), (UINT)stream.size());
  CWidget::s_pSaveIds = &ids;
  // When reading, the ids are handed out from the list in the order they were saved, so the cursor
  // must start at 0.
  CWidget::s_nSaveCursor = 0;
  BOOL read = again.LoadSelection(&f);
  CWidget::s_pSaveIds = nullptr;
  f.Detach();
  ASSERT_TRUE(read);
  // What a selection stream brings in is selected afterwards, which is why it can be saved again
  // at once without selecting anything.
  EXPECT_EQ(again.GetSelectionCount(), 4);
  EXPECT_TRUE(again.IsTreeConsistent());
  std::vector<DWORD> ids2;
  CWidget::s_pSaveIds = &ids2;
  std::string second = Selection(again);
  CWidget::s_pSaveIds = nullptr;
  EXPECT_EQ(ids2, ids);
  EXPECT_TRUE(second == stream) << "save, load, save changed the selection stream";
}

TEST_F(Format, ADamagedSelectionStreamAddsNothing) {
  BuildRich();
  for (CWidget* w : panel->GetRoot()->GetChildren()) panel->ToggleSelect(w);
  std::string stream = Selection(*panel);
  // The cuts fall in different parts of the stream: 2 is inside the leading 4-byte count, 30 is 6
  // bytes into the first widget's record (4 + 20 + 6), one is halfway, and the last leaves the
  // stream just 3 bytes short of whole.
  for (size_t cut : {(size_t)2, (size_t)30, stream.size() / 2, stream.size() - 3}) {
    CPanel p(&host, song.seq);
    std::string part = stream.substr(0, cut);
    CPanelMemFile f((BYTE*)part.data(), (UINT)part.size());
    EXPECT_FALSE(p.LoadSelection(&f)) << cut;
    f.Detach();
    EXPECT_TRUE(p.GetRoot()->GetChildren().empty()) << cut;
    // The one widget left is the root. Checking the panel's list as well as the children catches a
    // widget that was created, never attached and still registered.
    EXPECT_EQ(p.GetWidgets().size(), 1u) << cut;
    EXPECT_EQ(p.GetSelectionCount(), 0) << cut;
  }
}

TEST_F(Format, APanelFileIsAViewLayoutStreamAndComesBackTheSame) {
  BuildRich();
  std::string dir = fmtest::MakeTempDir("panelfile");
  // Blanks around the name are dropped, so the file is called Mix and its extension is added by
  // the writer.
  ASSERT_TRUE(panel->WritePanelFile(dir.c_str(), "  Mix "));
  std::string path = dir + "/Mix.TarvelinDialvane";
  std::string file = ReadAll(path);
  ASSERT_GE(file.size(), 16u + 24 + 20 + 20);
  GUID magic;
  memcpy(&magic, file.data(), 16);
  EXPECT_TRUE(magic == kLayoutMagic);
  LayoutChunkHeader doc, view, end;
  memcpy(&doc, &file[16], 20);
  EXPECT_TRUE(doc.guid == kLayoutDocChunk);
  EXPECT_EQ(doc.nLength, 4u);
  DWORD value;
  memcpy(&value, &file[36], 4);
  EXPECT_EQ(value, 7u);
  memcpy(&view, &file[40], 20);
  EXPECT_TRUE(view.guid == kPanelViewChunk);
  // The file is 16 bytes of magic, the document chunk at 16 with its value at 36, the view chunk's
  // header at 40, the body from 60 on, and a closing header of 20 bytes. What remains for the body
  // is the size less 60 and 20.
  EXPECT_EQ(view.nLength, file.size() - 60 - 20);
  memcpy(&end, &file[file.size() - 20], 20);
  EXPECT_TRUE(end.guid == kLayoutEndChunk);
  EXPECT_EQ(end.nLength, 0u);
  std::string masked = file;
  std::string body = file.substr(60, view.nLength);
  MaskInformative(body);
  masked.replace(60, view.nLength, body);
  ExpectGolden(masked, "rich.TarvelinDialvane");
  // Read back and written again: the same bytes (the first write's track
  // table does not come back from a file, so the second write is the base).
  panel.reset();
  auto again = std::make_unique<CPanel>(&host, song.seq);
  CMemFile f;
  f.Write(file.data(), (UINT)file.size());
  // Writing leaves the position at the end, so without the seek the reader would find nothing.
  f.SeekToBegin();
  ASSERT_TRUE(again->ReadPanelFile(&f));
  std::string dir2 = fmtest::MakeTempDir("panelfile2");
  ASSERT_TRUE(again->WritePanelFile(dir2.c_str(), "Mix"));
  std::string second = ReadAll(dir2 + "/Mix.TarvelinDialvane");
  // The 4 bytes less are the one track number BuildRich added. From here on a read and a write
  // must give the same bytes.
  EXPECT_EQ(second.size(), file.size() - 4);
  // This panel goes before the third one loads, so that the keys of its images are free, as in the
  // round trip of the body.
  again.reset();
  CPanel third(&host, song.seq);
  CMemFile g;
  g.Write(second.data(), (UINT)second.size());
  g.SeekToBegin();
  ASSERT_TRUE(third.ReadPanelFile(&g));
  std::string dir3 = fmtest::MakeTempDir("panelfile3");
  ASSERT_TRUE(third.WritePanelFile(dir3.c_str(), "Mix"));
  EXPECT_TRUE(ReadAll(dir3 + "/Mix.TarvelinDialvane") == second) << "read, write changed the panel file";
}

TEST_F(Format, APanelFileNameWithPathOrControlCharactersIsRefused) {
  std::string dir = fmtest::MakeTempDir("panelnames");
  CMessageBoxAnswer answer(IDOK);
  // The name has to be one plain file name: path characters, wildcards and control characters are
  // refused, and so are a dot, brackets, a comma and a plus, equals or semicolon. Empty and blank
  // names fail in the same way.
  for (const char* name : {"", "   ", "a/b", "..", "a\\b", "x:y", "a*", "q?", "p|q", "a\"b", "tab\there", "nl\nx",
                           "semi;", "a.b", "[x]", "a<b", "a=b", "a+b", "a,b"}) {
    // Emptied for each name, so the count of 1 means exactly one box for this name.
    AfxClearMessageBoxLog();
    EXPECT_FALSE(panel->WritePanelFile(dir.c_str(), name)) << name;
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u) << name;
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the quoted name open.
    EXPECT_EQ(AfxMessageBoxLog()[0].text.rfind("Invalid name: \"", 0), 0u) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(Format, ReplacingAPanelFileAsksAndCancelKeepsTheOldOne) {
  std::string dir = fmtest::MakeTempDir("panelreplace");
  // No answer is prepared for this first write: the file does not exist yet, so there is no
  // question to answer.
  ASSERT_TRUE(panel->WritePanelFile(dir.c_str(), "Mix"));
  std::string first = ReadAll(dir + "/Mix.TarvelinDialvane");
  // The panel changes between the writes. Otherwise the old and the new file would be the same,
  // and neither the kept nor the replaced one could be told.
  BuildRich();
  {
    // The inner block limits this answer to the cancelled write; the OK for the second attempt is
    // set up after it has ended.
    CMessageBoxAnswer cancel(IDCANCEL);
    AfxClearMessageBoxLog();
    EXPECT_FALSE(panel->WritePanelFile(dir.c_str(), "Mix"));
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Replace existing layout? : \"" + dir + "/Mix.TarvelinDialvane\"");
  }
  EXPECT_TRUE(ReadAll(dir + "/Mix.TarvelinDialvane") == first);
  CMessageBoxAnswer ok(IDOK);
  EXPECT_TRUE(panel->WritePanelFile(dir.c_str(), "Mix"));
  EXPECT_FALSE(ReadAll(dir + "/Mix.TarvelinDialvane") == first);
  // Nothing but the file itself is left in the folder.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Format, ASelectionPutOnTheSystemClipboardReadsBack) {
  BuildRich();
  CWidget* first = panel->GetRoot()->GetChildren()[0];
  panel->ToggleSelect(first);
  std::string stream;
  {
    std::vector<DWORD> ids;
    // The clipboard is compared with the stream saved while ids are being recorded, so the
    // expected bytes are made the same way here.
    CWidget::s_pSaveIds = &ids;
    stream = Selection(*panel);
    CWidget::s_pSaveIds = nullptr;
  }
  ASSERT_TRUE(panel->Copy());
  ASSERT_TRUE(IsClipboardFormatAvailable(CPanel::GetClipboardFormat()));
  EXPECT_EQ(AfxClipboardMimeType(CPanel::GetClipboardFormat()), "application/x-fretmora-cf-tarvelindialvane");
  std::string onClipboard;
  ASSERT_TRUE(AfxGetClipboardData(CPanel::GetClipboardFormat(), onClipboard));
  EXPECT_TRUE(onClipboard == stream);
  // The paste goes into a second panel, which knows the widget only through the clipboard. Like a
  // loaded selection, the pasted widget ends up selected.
  CPanel other(&host, song.seq);
  EXPECT_TRUE(other.CanPaste());
  ASSERT_TRUE(other.Paste());
  EXPECT_EQ(other.GetSelectionCount(), 1);
}

TEST_F(Format, APanelFileOpensThroughTheLayoutReader) {
  BuildRich();
  std::string dir = fmtest::MakeTempDir("panellayout");
  ASSERT_TRUE(panel->WritePanelFile(dir.c_str(), "Mix"));
  std::string file = ReadAll(dir + "/Mix.TarvelinDialvane");
  CPanelLayoutFactory factory(&host);
  CBaseAppViewFactory::Registry reg{{1, &factory}};
  // The registry is set for the whole process but points at two locals, so it is taken back with a
  // null before they go out of scope.
  CBaseAppViewFactory::InitAll(&reg);
  CPanelLayoutDoc doc;
  doc.m_pSeq = song.seq;
  CMemFile f((BYTE*)file.data(), (UINT)file.size());
  EXPECT_TRUE(LoadViewLayout(&doc, &f, 1));
  f.Detach();
  CBaseAppViewFactory::InitAll(nullptr);
  ASSERT_EQ(factory.m_views.size(), 1u);
  CPanel& read = *factory.m_views[0]->m_panel;
  EXPECT_EQ(read.GetRoot()->GetChildren().size(), 4u);
  // The layout reader treats the stream as a file, so the track table stays empty although the
  // saved panel had one track.
  EXPECT_EQ(read.GetTrackCount(), 0);
  EXPECT_FALSE(read.IsTrusted() && read.HasRiskyActions());
}

// Ring links a damaged stream gives that make no ring (two widgets naming a
// third that names itself) leave those widgets alone; true rings stay.
TEST_F(Format, RingLinksThatMakeNoRingAreUndone) {
  CWidget* a = Add(kKindKnob, nullptr, 10, 10);
  CWidget* b = Add(kKindKnob, nullptr, 50, 10);
  CWidget* c = Add(kKindKnob, nullptr, 90, 10);
  CWidget* d = Add(kKindKnob, nullptr, 130, 10);
  CWidget* e = Add(kKindKnob, nullptr, 170, 10);
  d->JoinGroup(e, FALSE);
  for (CWidget* w : {a, b, c, d, e}) panel->ToggleSelect(w);
  std::string stream = Selection(*panel);
  // With no texts set, a widget's chunk is 20 bytes of header, the record of 196 and nine empty
  // strings of 4 bytes, 252 in all. Five of them between two 4-byte counts make 1268, and the
  // ASSERT on that guards the offsets patched below.
  const size_t chunk = 20 + 196 + 36;
  ASSERT_EQ(stream.size(), 4 + 5 * chunk + 4);
  DWORD idB;
  // A widget's own id is the first DWORD of its record; for b, the second chunk, that is at 4 +
  // 252 + 20 = 276.
  memcpy(&idB, &stream[4 + chunk + 20], 4);
  // The ring link lies 8 bytes into the record, so this writes at 32, 284 and 536. Now a and c
  // name b, and b names itself: following the links from a never returns to a. The links of d and
  // e are not touched.
  for (int k : {0, 1, 2}) memcpy(&stream[4 + k * chunk + 20 + 8], &idB, 4);
  CPanel p(&host, song.seq);
  p.GetRoot()->MoveTo(0, 0, 400, 300);
  CPanelMemFile f((BYTE*)stream.data(), (UINT)stream.size());
  ASSERT_TRUE(p.LoadSelection(&f));
  f.Detach();
  ASSERT_EQ(p.GetSelectionCount(), 5);
  // A widget in no group is a ring of one, its link pointing to itself and never null. The three
  // patched widgets must come back in that state, while d and e still point to each other.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.GetSelected(i)->m_pGroupNext, p.GetSelected(i)) << i;
  EXPECT_EQ(p.GetSelected(3)->m_pGroupNext, p.GetSelected(4));
  EXPECT_EQ(p.GetSelected(4)->m_pGroupNext, p.GetSelected(3));
  // Deleting them walks the rings: nothing points at a deleted widget.
  p.DeleteSelection();
  EXPECT_TRUE(p.GetRoot()->GetChildren().empty());
}

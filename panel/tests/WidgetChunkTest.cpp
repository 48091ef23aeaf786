// A widget's chunk byte by byte, what a read takes from it, ids and rings
// across saves, reads and pastes, and reads of damaged chunks.
#include <gtest/gtest.h>

#include <cstring>

#include "CFile.h"
#include "CPanelMemFile.h"
#include "CVariable.h"
#include "PanelString.h"
#include "WidgetTestSupport.h"

namespace {
// Handles a widget's saved form as a byte string that tests measure, patch and read back. A chunk
// is 16 bytes of kind GUID, 4 bytes of length, a 196-byte record, the texts, and for a cluster a
// child count followed by the children's whole chunks. Saving goes through the widget itself,
// while reading wraps the chunk as a selection and pastes it, so the result belongs to the
// fixture's panel and is found through its selection. The record helpers work at offset 20 and
// check no sizes, so they need a complete chunk.
struct Chunk : WidgetTest {
  std::string Save(CWidget* w) {
    CPanelMemFile f;
    EXPECT_TRUE(w->Save(&f));
    return FileBytes(f);
  }
  // A selection stream of the one chunk (and no pictures).
  static std::string Stream(const std::string& chunk) {
    // The explicit length of 4 keeps the zero bytes of the count, since a string built from the
    // bare literal would end after its first byte.
    return std::string("\x01\0\0\0", 4) + chunk + std::string(4, '\0');
  }
  // Pastes a chunk into the root; null when the read failed.
  CWidget* Read(const std::string& chunk) {
    std::string s = Stream(chunk);
    CPanelMemFile f((BYTE*)s.data(), (UINT)s.size());
    // With nothing selected beforehand, a count of one after the load can only mean the pasted
    // widget.
    panel->DeselectAll();
    BOOL ok = panel->LoadSelection(&f);
    // The file was given the string's own buffer, so it is detached while the string still lives.
    f.Detach();
    return ok && panel->GetSelectionCount() == 1 ? panel->GetSelected(0) : nullptr;
  }
  static WIDGETRECORD RecordOf(const std::string& chunk) {
    WIDGETRECORD r;
    memcpy(&r, chunk.data() + 20, sizeof r);
    return r;
  }
  static void PutRecord(std::string& chunk, const WIDGETRECORD& r) { memcpy(&chunk[20], &r, sizeof r); }
  static DWORD LengthOf(const std::string& chunk) {
    DWORD n;
    memcpy(&n, chunk.data() + 16, 4);
    return n;
  }
};
}  // namespace

TEST_F(Chunk, AWidgetWithoutTextsIsItsHeaderItsRecordAndNineEmptyTexts) {
  CWidget* w = Make(kKindKnob);
  // The sizes below hold only while the track text is empty, since each text adds its characters
  // to the chunk.
  w->SetTrack(nullptr);
  std::string bytes = Save(w);
  // The total is 20 of header, 196 of record and nine empty texts of 4 bytes each. The stored
  // length leaves out the header: 252 - 20 = 232.
  EXPECT_EQ(bytes.size(), 252u);
  EXPECT_EQ(LengthOf(bytes), 232u);
  EXPECT_EQ(bytes.substr(216), std::string(36, '\0'));
  GUID g, knob;
  memcpy(&g, bytes.data(), 16);
  GetWidgetKindGuid(kKindKnob, &knob);
  EXPECT_TRUE(g == knob);
  WIDGETRECORD r = RecordOf(bytes);
  EXPECT_EQ(r.nId, w->GetId());
  EXPECT_EQ(r.nParentId, panel->GetRoot()->GetId());
  // A widget in no group is a ring of one, so its link is its own id and not zero.
  EXPECT_EQ(r.nGroupNextId, w->GetId());
  EXPECT_EQ(r.nRadioNextId, w->GetId());
  EXPECT_EQ(r.nReturnKind, CAction::kNone);
  // Bit 0x8000 marks a record whose other flags count. Without it a reader takes only the visible
  // flag, as the flags test below shows.
  EXPECT_EQ(r.nFlags & 0xC000u, 0xC000u);
  EXPECT_EQ(r.nReserved, 0u);
}

TEST_F(Chunk, AnEmptyClusterEndsWithAChildCountOfZeroAndAClusterCoversItsChildren) {
  CWCluster* c = MakeCluster(0, 0, 100, 100);
  c->SetTrack(nullptr);
  c->GetCtl()->SetLabelText("Mix");
  std::string empty = Save(c);
  // After the record come nine text lengths (36), the three letters of the label without a
  // terminator, and the child count (4), 239 in all.
  EXPECT_EQ(LengthOf(empty), 196u + 36 + 3 + 4);
  EXPECT_EQ(empty.substr(empty.size() - 4), std::string(4, '\0'));
  CWidget* k = Make(kKindKnob, 0, 127, c);
  k->SetTrack(nullptr);
  std::string full = Save(c);
  // The child adds its whole chunk, header included: 239 + 252 = 491.
  EXPECT_EQ(LengthOf(full), 196u + 36 + 3 + 4 + 252);
  DWORD n;
  memcpy(&n, full.data() + 20 + 196 + 36 + 3, 4);
  EXPECT_EQ(n, 1u);
}

TEST_F(Chunk, TheFlagsWordOfAnOlderRecordIsTheVisibleFlagAlone) {
  CWidget* w = Make(kKindSlider);
  w->GetCtl()->m_bShowLabel = TRUE;
  w->GetCtl()->m_bRaised = TRUE;
  std::string bytes = Save(w);
  struct Case {
    DWORD flags;
    BOOL visible, label, value, raised;
  } cases[] = {{1, TRUE, TRUE, FALSE, TRUE},
               {0, FALSE, TRUE, FALSE, TRUE},
               {0xC000 | 0x1 | 0x4, TRUE, FALSE, TRUE, FALSE},
               {0x8000, FALSE, FALSE, FALSE, FALSE}};
  for (const Case& c : cases) {
    WIDGETRECORD r = RecordOf(bytes);
    r.nFlags = c.flags;
    std::string changed = bytes;
    PutRecord(changed, r);
    CWidget* back = Read(changed);
    ASSERT_NE(back, nullptr) << c.flags;
    CWidgetCtl* ctl = back->GetCtl();
    // A new control's own flags: label and value shown, no border.
    EXPECT_EQ(ctl->m_bVisible, c.visible) << std::hex << c.flags;
    // The first two rows, with flags 1 and 0, lack this bit. Their label, value and raised columns
    // are therefore not compared, and the control must have its defaults instead.
    if (c.flags & 0x8000) {
      EXPECT_EQ(ctl->m_bShowLabel, c.label) << std::hex << c.flags;
      EXPECT_EQ(ctl->m_bShowValue, c.value) << std::hex << c.flags;
      EXPECT_EQ(ctl->m_bRaised, c.raised) << std::hex << c.flags;
    } else {
      EXPECT_TRUE(ctl->m_bShowLabel);
      EXPECT_TRUE(ctl->m_bShowValue);
      EXPECT_FALSE(ctl->m_bRaised);
    }
    EXPECT_EQ(back->IsShown(), c.visible);
    delete back;
  }
}

TEST_F(Chunk, GroupEndsAreClampedToTheRangeAndABindingActionLosesItsTrackParameter) {
  CWidget* w = Make(kKindSlider);
  w->GetPrimaryAction().SetAction(CAction::kBinding, "", "", "", 0x20005, 9);
  w->GetReturnAction().SetAction(CAction::kTrackParam, "", "", "", 0, 4);
  std::string bytes = Save(w);
  WIDGETRECORD r = RecordOf(bytes);
  // The save writes the track parameter 9 as it stands. It is the read that drops it for a
  // binding, while the return action of the track kind keeps its 4.
  EXPECT_EQ(r.nPrimaryNumber2, 9u);
  r.nGroupLo = 200;
  r.nGroupHi = -5;
  PutRecord(bytes, r);
  CWidget* back = Read(bytes);
  ASSERT_NE(back, nullptr);
  // Each end is clamped on its own, 200 to 127 and -5 to 0, and the two are not swapped, so the
  // low end may stay above the high one.
  EXPECT_EQ(back->m_nGroupLo, 127);
  EXPECT_EQ(back->m_nGroupHi, 0);
  EXPECT_EQ(back->GetPrimaryAction().GetActionKind(), CAction::kBinding);
  EXPECT_EQ(back->GetPrimaryAction().GetNumber(0), 0x20005u);
  EXPECT_EQ(back->GetPrimaryAction().GetNumber(1), 0u);
  EXPECT_EQ(back->GetReturnAction().GetNumber(1), 4u);
}

TEST_F(Chunk, ASavedWidgetReadIntoAnotherPanelHasEveryFieldAndAFreshId) {
  // The range runs from 100 down to 0, so the minimum is the larger number and must come back that
  // way.
  CWidget* w = Make(kKindKnob, 100, 0, nullptr, 12, 34);
  w->GetCtl()->SetLabelText("Cutoff");
  w->SetAlias("Cut");
  w->GetPrimaryAction().SetAction(CAction::kController, "2", "74", "Cut", 0, 0);
  w->GetReturnAction().SetAction(CAction::kKsl, "", "(Stop)", "", 0, 0);
  w->SetPort("3");
  w->GetCtl()->m_clrFore = RGB(1, 2, 3);
  w->GetCtl()->m_nReleaseMode = 1;
  w->m_nRadioRestValue = 17;
  w->SetValue(55);
  std::string bytes = Save(w);
  CPanel other(&host, song.seq);
  CPanelMemFile f((BYTE*)bytes.data(), (UINT)bytes.size());
  CWidget::ClearLoadMap();
  CWidget* back = nullptr;
  ASSERT_TRUE(CWidget::CreateFromStream(&f, &other, other.GetRoot(), &back));
  // Records hold links as ids, so they are resolved after the read and before the load map is
  // cleared. Clearing it at the start too keeps ids of an earlier read out.
  back->ResolveLinks();
  CWidget::ClearLoadMap();
  f.Detach();
  EXPECT_NE(back->GetId(), w->GetId());
  EXPECT_EQ(back->GetPanel(), &other);
  EXPECT_STREQ(back->GetLabel(), "Cutoff");
  EXPECT_STREQ(back->GetAlias(), "Cut");
  EXPECT_EQ(back->GetAliasVariable(), other.FindAlias("Cut"));
  // The alias finds its variable in the panel read into, and that variable takes the widget's
  // saved value.
  EXPECT_EQ(back->GetAliasVariable()->GetValue(), 55);
  EXPECT_STREQ(back->GetPrimaryAction().GetText(0), "2");
  EXPECT_STREQ(back->GetPrimaryAction().GetText(1), "74");
  EXPECT_STREQ(back->GetReturnAction().GetText(1), "(Stop)");
  EXPECT_TRUE(back->IsDirectToPort());
  EXPECT_EQ(back->GetPort(), 3);
  EXPECT_EQ(back->GetValue(), 55);
  EXPECT_EQ(back->m_nRadioRestValue, 17);
  EXPECT_EQ(back->GetCtl()->m_nMin, 100);
  EXPECT_EQ(back->GetCtl()->m_clrFore, RGB(1, 2, 3));
  EXPECT_EQ(back->GetCtl()->m_nReleaseMode, 1);
  EXPECT_EQ(back->GetCtl()->m_rcFrame, w->GetCtl()->m_rcFrame);
  // Written again it gives the same bytes but for the ids.
  std::string again;
  {
    CPanelMemFile g;
    ASSERT_TRUE(back->Save(&g));
    again = FileBytes(g);
  }
  WIDGETRECORD a = RecordOf(bytes), b = RecordOf(again);
  // The widget's own id, its parent and its two ring links are what may differ between panels.
  // With these zeroed in both copies, the rest of the record must match byte for byte, and so must
  // the texts from 216 on.
  a.nId = b.nId = a.nParentId = b.nParentId = a.nGroupNextId = b.nGroupNextId = a.nRadioNextId = b.nRadioNextId = 0;
  EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(bytes.substr(216), again.substr(216));
}

TEST_F(Chunk, TextsOfAnyLengthComeBackWhetherTheyFitTheReadersBufferOrNot) {
  // Lengths around the reader's 512 bytes on the stack, alone and together.
  struct Case {
    size_t label, program, track;
  } cases[] = {{1, 1, 1}, {510, 1, 0}, {511, 0, 1}, {300, 300, 2}, {200, 5000, 3}, {70000, 2, 600}};
  for (const Case& c : cases) {
    CWidget* w = Make(kKindButton);
    auto fill = [](size_t n, char from) {
      std::string t(n, ' ');
      // The pattern repeats every 23 characters, which does not divide 512. A piece taken from 512
      // bytes too far would start six letters on, as 512 % 23 = 6, and fail the comparison.
      for (size_t i = 0; i < n; ++i) t[i] = (char)(from + i % 23);
      return t;
    };
    const std::string label = fill(c.label, 'A'), program = fill(c.program, 'a');
    // A track text of digits (none for 0).
    const std::string track = c.track ? std::string(c.track, '1') : std::string();
    w->GetCtl()->SetLabelText(label.c_str());
    w->GetReturnAction().SetAction(CAction::kKsl, "", program.c_str(), "", 0, 0);
    w->SetTrack(track.c_str());
    const std::string chunk = Save(w);
    // From memory, and from a file on disk, which the reader takes through
    // the file and decodes in place.
    CWidget* back = Read(chunk);
    const std::string path = ::testing::TempDir() + "chunk-texts.bin";
    {
      // The inner scope closes the file before it is opened again for reading.
      CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      out.Write(chunk.data(), (UINT)chunk.size());
    }
    CFile in(path.c_str(), CFile::modeRead);
    CWidget* fromDisk = nullptr;
    // The file holds a bare chunk with no selection count or picture count around it, so it is
    // read directly and not as a selection.
    EXPECT_TRUE(CWidget::CreateFromStream(&in, panel.get(), panel->GetRoot(), &fromDisk));
    for (CWidget* b : {back, fromDisk}) {
      ASSERT_NE(b, nullptr) << c.label << " " << c.program;
      // Compared whole, not printed: some are long.
      EXPECT_TRUE(b->GetLabel() == label) << c.label << " " << c.program;
      EXPECT_TRUE(b->GetReturnAction().GetText(1) == program) << c.label << " " << c.program;
      EXPECT_TRUE(b->GetTrack() == track) << c.label << " " << c.program;
      // The number is compared with the source widget's and not with a literal: 600 digits fit no
      // integer type, so what counts is that both widgets give the same result.
      EXPECT_EQ(b->GetTrackNumber(), w->GetTrackNumber());
      delete b;
    }
    delete w;
  }
}

TEST_F(Chunk, AGroupMemberCopiedAlonePastesAloneAndTwoPastesMakeSeparateRings) {
  CWidget* a = Make(kKindSlider, 0, 127, nullptr, 0, 0);
  CWidget* b = Make(kKindSlider, 0, 127, nullptr, 30, 0);
  CWidget* c = Make(kKindSlider, 0, 127, nullptr, 60, 0);
  a->AddToGroup(b, TRUE);
  a->AddToGroup(c, TRUE);
  panel->ToggleSelect(b);
  CPanelMemFile alone;
  std::vector<DWORD> ids;
  // While this pointer is set, a save lists the ids it writes. It goes back to null afterwards so
  // that later saves leave the local vector alone.
  CWidget::s_pSaveIds = &ids;
  ASSERT_TRUE(panel->SaveSelection(&alone));
  CWidget::s_pSaveIds = nullptr;
  EXPECT_EQ(ids, std::vector<DWORD>{b->GetId()});
  std::string one = FileBytes(alone);
  WIDGETRECORD r;
  // The selection's 4-byte count comes before the chunk, so the record starts at 4 + 20.
  memcpy(&r, one.data() + 4 + 20, sizeof r);
  // The other two members are not in the selection, so the saved link closes on the widget itself
  // instead of naming an id the stream does not hold.
  EXPECT_EQ(r.nGroupNextId, b->GetId());
  panel->DeselectAll();
  CPanelMemFile f1((BYTE*)one.data(), (UINT)one.size());
  ASSERT_TRUE(panel->LoadSelection(&f1));
  f1.Detach();
  EXPECT_EQ(panel->GetSelected(0)->GetGroupCount(), 1);

  // Two members copied together, pasted twice.
  panel->DeselectAll();
  panel->ToggleSelect(a);
  panel->ToggleSelect(c);
  ids.clear();
  CWidget::s_pSaveIds = &ids;
  CPanelMemFile two;
  ASSERT_TRUE(panel->SaveSelection(&two));
  CWidget::s_pSaveIds = nullptr;
  std::string pair = FileBytes(two);
  std::vector<CWidget*> pasted;
  for (int i = 0; i < 2; ++i) {
    panel->DeselectAll();
    CPanelMemFile f((BYTE*)pair.data(), (UINT)pair.size());
    ASSERT_TRUE(panel->LoadSelection(&f));
    f.Detach();
    ASSERT_EQ(panel->GetSelectionCount(), 2);
    pasted.push_back(panel->GetSelected(0));
    pasted.push_back(panel->GetSelected(1));
  }
  std::set<DWORD> all;
  for (CWidget* w : pasted) all.insert(w->GetId());
  all.insert({a->GetId(), b->GetId(), c->GetId()});
  // Four pasted widgets and three originals must give seven different ids, though both pastes read
  // the same bytes.
  EXPECT_EQ(all.size(), 7u);
  for (int i = 0; i < 2; ++i) {
    // Pasted widgets 0 and 1 link to each other, and so do 2 and 3. A link from the second paste
    // into the first, or to an original, would fail here.
    EXPECT_EQ(pasted[2 * i]->m_pGroupNext, pasted[2 * i + 1]) << i;
    EXPECT_EQ(pasted[2 * i + 1]->m_pGroupNext, pasted[2 * i]) << i;
  }
  // The original ring still has its three members, so neither paste joined it.
  EXPECT_EQ(a->GetGroupCount(), 3);
}

TEST_F(Chunk, ARepeatedIdTakesAFreshIdAndLinksGoToTheFirst) {
  CWCluster* c = MakeCluster(0, 0, 200, 100);
  CWidget* a = Make(kKindKnob, 0, 127, c, 0, 0);
  CWidget* b = Make(kKindKnob, 0, 127, c, 30, 0);
  CWidget* d = Make(kKindKnob, 0, 127, c, 60, 0);
  a->AddToGroup(d, TRUE);
  std::string bytes = Save(c);
  // b's record takes a's id: the stream holds one id twice.
  std::string chunkB = Save(b);
  // A cluster holds its children's chunks unchanged, so b's chunk can be found as it stands, and
  // the id in its record keeps it from matching a sibling.
  size_t posB = bytes.find(chunkB);
  ASSERT_NE(posB, std::string::npos);
  WIDGETRECORD rb = RecordOf(chunkB);
  rb.nId = a->GetId();
  // b was alone, with links to its own id. Following the changed id, they now lead to a, yet b
  // must still come back as a ring of one.
  rb.nGroupNextId = rb.nRadioNextId = a->GetId();
  memcpy(&bytes[posB + 20], &rb, sizeof rb);
  CWidget* back = Read(bytes);
  ASSERT_NE(back, nullptr);
  const auto& kids = back->AsCluster()->GetChildren();
  ASSERT_EQ(kids.size(), 3u);
  std::set<DWORD> ids{kids[0]->GetId(), kids[1]->GetId(), kids[2]->GetId()};
  EXPECT_EQ(ids.size(), 3u);
  // The ring of the first holder of the id is whole; the repeat stands alone.
  EXPECT_EQ(kids[0]->m_pGroupNext, kids[2]);
  EXPECT_EQ(kids[2]->m_pGroupNext, kids[0]);
  EXPECT_EQ(kids[1]->GetGroupCount(), 1);
}

TEST_F(Chunk, DamagedChunksFailTheReadAndLeaveThePanelAsItWas) {
  CWCluster* c = MakeCluster(0, 0, 200, 100);
  c->SetTrack(nullptr);
  CWidget* k = Make(kKindKnob, 0, 127, c);
  k->SetTrack(nullptr);
  k->GetCtl()->SetLabelText("Knob");
  std::string good = Save(c);
  // The cluster has no label, so its count follows nine empty texts, at 252. The child's chunk
  // starts 4 bytes later, and its label length comes after its header and record, at 472.
  const size_t count = 20 + 196 + 36;           // the cluster's child count
  const size_t label = count + 4 + 20 + 196;   // the child's label length
  auto with = [&](size_t at, DWORD v) {
    std::string s = good;
    memcpy(&s[at], &v, 4);
    return s;
  };
  GUID unknown{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  std::string badGuid = good;
  memcpy(&badGuid[count + 4], &unknown, 16);
  std::string cases[] = {
      good.substr(0, good.size() - 3),      // short child
      with(count, 0x7FFFFFFF),              // child count past the bytes
      with(count, 2),                       // a second child that is not there
      with(label, 0x7FFFFFF0),              // a text past the bytes
      badGuid,                              // a kind no factory has
  };
  size_t before = panel->GetWidgets().size();
  // The undamaged chunk must load first, so that the failures below come from the damage alone.
  // Deleting the result brings the panel back to its count before the loop.
  ASSERT_NE(Read(good), nullptr);
  delete panel->GetSelected(0);
  for (const std::string& s : cases) {
    EXPECT_EQ(Read(s), nullptr) << s.size();
    // Widgets made before the failure must go too. With a child count of 2, for example, the
    // cluster and its first child are readable and only the second child is not there.
    EXPECT_EQ(panel->GetWidgets().size(), before);
    EXPECT_EQ(panel->GetSelectionCount(), 0);
    EXPECT_TRUE(panel->IsTreeConsistent());
  }
}

TEST_F(Chunk, NestingDeeperThanSixtyFourClustersIsRefused) {
  // A chain of empty clusters, each the only child of the one before.
  CWCluster* c = MakeCluster(0, 0, 10, 10);
  c->SetTrack(nullptr);
  std::string leaf = Save(c);
  auto nest = [&](int depth) {
    std::string s = leaf;
    for (int i = 0; i < depth; ++i) {
      std::string outer = leaf;
      DWORD one = 1;
      // A leaf ends with its child count of zero. Setting that to 1 and appending the inner chunk
      // makes it the parent of all built so far.
      memcpy(&outer[outer.size() - 4], &one, 4);
      outer += s;
      // The length has to grow with the child, and it covers everything after the 20-byte header.
      DWORD len = (DWORD)(outer.size() - 20);
      memcpy(&outer[16], &len, 4);
      s = outer;
    }
    return s;
  };
  size_t before = panel->GetWidgets().size();
  CWidget* ok = Read(nest(64));
  ASSERT_NE(ok, nullptr);
  // 64 wrappers around one leaf make 65 clusters. One wrapper more is refused as a whole, and the
  // count returns to where it was.
  EXPECT_EQ(panel->GetWidgets().size(), before + 65);
  delete ok;
  EXPECT_EQ(Read(nest(65)), nullptr);
  EXPECT_EQ(panel->GetWidgets().size(), before);
}

TEST_F(Chunk, APanelReadBackKeepsItsIdsOnlyWhereNoLiveWidgetHoldsThem) {
  CWidget* a = Make(kKindKnob);
  CWidget* b = Make(kKindSlider);
  a->AddToGroup(b, TRUE);
  DWORD ia = a->GetId(), ib = b->GetId();
  CPanelMemFile f;
  ASSERT_TRUE(panel->Save(&f));
  std::string body = FileBytes(f);
  auto read = [&](CPanel& into) {
    CPanelMemFile in((BYTE*)body.data(), (UINT)body.size());
    BOOL ok = into.Load(&in, kPanelViewChunk, (DWORD)body.size(), 0);
    in.Detach();
    return ok;
  };
  // The widgets it came from still live: the copies take fresh ids.
  CPanel other(&host, song.seq);
  ASSERT_TRUE(read(other));
  ASSERT_EQ(other.GetRoot()->GetChildren().size(), 2u);
  CWidget* a2 = other.GetRoot()->GetChildren()[0];
  CWidget* b2 = other.GetRoot()->GetChildren()[1];
  EXPECT_NE(a2->GetId(), ia);
  EXPECT_NE(b2->GetId(), ib);
  EXPECT_NE(a2->GetId(), b2->GetId());
  // Links follow the saved ids to the new widgets, so the ring holds although both ids have
  // changed.
  EXPECT_EQ(a2->m_pGroupNext, b2);
  EXPECT_EQ(b2->m_pGroupNext, a2);
  // Once they are gone a read gives the saved ids back.
  delete a;
  delete b;
  CPanel third(&host, song.seq);
  ASSERT_TRUE(read(third));
  EXPECT_EQ(third.GetRoot()->GetChildren()[0]->GetId(), ia);
  EXPECT_EQ(third.GetRoot()->GetChildren()[1]->GetId(), ib);
  // The counter ends up no lower than the ids given back, or a later fresh id could repeat one of
  // them.
  EXPECT_GE(CWidget::s_nIdCounter, std::max(ia, ib));
}

TEST_F(Chunk, AReadMakesNoMoreWidgetsThanItsCapAndFailsPastIt) {
  CWidget* k = Make(kKindKnob);
  k->SetTrack(nullptr);
  std::string one = Save(k);
  delete k;
  CWidget::s_nMaxWidgetsPerRead = 5;
  auto stream = [&](DWORD n) {
    std::string s((const char*)&n, 4);
    // The same chunk is repeated with the same id. That alone does not fail a read, as repeats
    // take fresh ids, so only the cap separates 5 from 6.
    for (DWORD i = 0; i < n; ++i) s += one;
    return s + std::string(4, '\0');
  };
  size_t before = panel->GetWidgets().size();
  for (DWORD n : {5u, 6u}) {
    std::string s = stream(n);
    CPanelMemFile f((BYTE*)s.data(), (UINT)s.size());
    panel->DeselectAll();
    BOOL ok = panel->LoadSelection(&f);
    f.Detach();
    EXPECT_EQ(ok, n <= 5) << n;
    // Past the cap nothing is kept, not even the first five widgets.
    EXPECT_EQ(panel->GetWidgets().size(), before + (n <= 5 ? n : 0)) << n;
    panel->DeleteSelection();
  }
  // The count starts again with every read.
  std::string s = stream(3);
  // Three reads of 3 make 9 widgets, above the cap of 5, so they pass only if the count does not
  // carry over.
  for (int i = 0; i < 3; ++i) {
    CPanelMemFile f((BYTE*)s.data(), (UINT)s.size());
    EXPECT_TRUE(panel->LoadSelection(&f)) << i;
    f.Detach();
  }
}

TEST_F(Chunk, AWriteThatFailsInAChildGoesBackToTheClustersStart) {
  CWCluster* c = MakeCluster(0, 0, 100, 100);
  c->SetTrack(nullptr);
  Make(kKindKnob, 0, 127, c)->SetTrack(nullptr);
  std::string whole = Save(c);
  // A file that cannot grow past its block: the child's write runs out in
  // its last byte or in its record, or the cluster's own header does.
  struct Case {
    // The second size, 286, holds the cluster's 256 bytes and 30 of the child: its 20-byte header
    // and 10 bytes of its record. With 10 bytes not even the cluster's GUID fits, and the position
    // is not checked.
    size_t room;
    bool backAtStart;
  } cases[] = {{whole.size() - 1, true}, {20 + 196 + 36 + 4 + 30, true}, {10, false}};
  for (const Case& k : cases) {
    std::vector<BYTE> block(k.room, 0);
    // A grow size of 0 on an attached block keeps the memory file from growing, so writing past
    // its end fails.
    CMemFile f(block.data(), (UINT)k.room, 0);
    EXPECT_FALSE(c->Save(&f)) << k.room;
    if (k.backAtStart) {
      EXPECT_EQ(f.GetPosition(), 0u) << k.room;
    }
    f.Detach();
  }
  // A file that can grow takes the same cluster at full size, so the failed saves did not change
  // what it writes.
  CMemFile roomy;
  EXPECT_TRUE(c->Save(&roomy));
  EXPECT_EQ(roomy.GetLength(), whole.size());
}

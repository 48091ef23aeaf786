// Percussion Settings of the staff view's layout dialog: the bindings page
// on the drum track of the staff tools' fixture line, in its sheet with
// presets; the map it edits, its lists and buttons, a played note choosing
// a list entry, the map as the page's stored state, and Cancel putting the
// map back.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <thread>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "ScreenColors.h"
#include "Unknwn.h"
#include "CPercussionBindingsPropPage.h"
#include "CPercussionMap.h"
#include "CPropertySheet.h"
#include "CStaffLayoutDlg.h"
#include "DialogTestSupport.h"
#include "PercussionKeyRes.h"
#include "SeqRecordSwitches.h"
#include "StaffLayoutRes.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

int g_playedNote = -1;
BOOL FakeLastNote(int* pKey) {
  if (!pKey) {
    g_playedNote = -1;
    return FALSE;
  }
  if (g_playedNote < 0) return FALSE;
  *pKey = g_playedNote;
  g_playedNote = -1;
  return TRUE;
}

class PercussionBindingsTest : public StaffToolsTest {
 protected:
  void SetUp() override {
    StaffToolsTest::SetUp();
    Track(kDrums)->SetPercMap(CreateDefaultPercussionMap(5));
    CPercussionBindingsPropPage::s_pfnGetLastRemoteNote = &FakeLastNote;
  }
  void TearDown() override {
    CPropertySheet::SetModalHook(nullptr);
    CDialog::SetModalHook(nullptr);
    CPercussionBindingsPropPage::s_pfnGetLastRemoteNote = &SeqGetLastRemoteNote;
    StaffToolsTest::TearDown();
  }
  CPercussionMap* Map() { return Track(kDrums)->m_pPercMap; }
  // Percussion Settings of the drum track; body sees the page; the sheet
  // ends with nEnd.
  BOOL Edit(const std::function<void(CPercussionBindingsPropPage*)>& body, int nEnd = IDOK) {
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      auto* page = dynamic_cast<CPercussionBindingsPropPage*>(s->GetPage(0));
      EXPECT_TRUE(page);
      if (page) body(page);
      dlgtest::Press(s, nEnd);
    });
    return EditPercussionBindings(m_view, Track(kDrums), nullptr);
  }
  static void ChooseMidi(CPercussionBindingsPropPage* p, int nNote) {
    p->m_MidiNotes.SetCurSel(nNote);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PERC_MIDI_NOTES, LBN_SELCHANGE), (LPARAM)p->m_MidiNotes.m_hWnd);
  }
  static void ChooseDisplay(CPercussionBindingsPropPage* p, int nDisplay) {
    int row = -1;
    for (int i = 0; i < p->m_DisplayAs.GetCount(); ++i)
      if ((int)p->m_DisplayAs.GetItemData(i) == nDisplay) row = i;
    p->m_DisplayAs.SetCurSel(row);
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PERC_DISPLAY_AS, LBN_SELCHANGE), (LPARAM)p->m_DisplayAs.m_hWnd);
  }
  static int CheckedOf(CPercussionBindingsPropPage* p, int first, int last) {
    for (int id = first; id <= last; ++id)
      if (p->IsDlgButtonChecked(id)) return id - first;
    return -1;
  }
  static CString RowText(CListBox& l, int row) {
    CString s;
    l.GetText(row, s);
    return s;
  }
};

}  // namespace

// The page opens on note 36 and F4; each note shows its binding.
TEST_F(PercussionBindingsTest, ANoteShowsItsBindingAndAnUnboundOneTheDefault) {
  Edit([&](CPercussionBindingsPropPage* p) {
    EXPECT_EQ(p->SelectedMidiNote(), 36);
    EXPECT_EQ(p->m_MidiNotes.GetTopIndex(), 35);
    EXPECT_EQ(p->m_MidiNotes.GetCount(), 128);
    EXPECT_EQ(p->m_DisplayAs.GetCount(), 23) << "the natural notes F3 .. G6";
    struct Case {
      int note, display, head, circled;
    };
    for (const Case& c : {Case{42, 79, 1, 0}, Case{46, 79, 1, 1}, Case{38, 72, 0, 0}}) {
      ChooseMidi(p, c.note);
      EXPECT_EQ(p->SelectedDisplayNote(), c.display) << c.note;
      EXPECT_EQ(CheckedOf(p, IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_LAST), c.head) << c.note;
      EXPECT_EQ(p->IsDlgButtonChecked(IDC_PERC_CIRCLED) != 0, c.circled != 0) << c.note;
      EXPECT_EQ(p->m_Default.GetCurSel(), -1) << c.note;
      EXPECT_EQ(RowText(p->m_MidiNotes, c.note).Left(1), "*") << c.note;
    }
    CString rec;
    ChooseMidi(p, 42);
    p->GetDlgItemText(IDC_PERC_RECOMMENDED, rec);
    EXPECT_EQ(rec, CPercussionBindingsPropPage::RecommendedText(79));
    // An unbound note shows the default and no display note.
    ASSERT_FALSE(Map()->HasBinding(100));
    ChooseMidi(p, 100);
    EXPECT_EQ(p->SelectedDisplayNote(), -1);
    EXPECT_EQ(p->m_Default.GetCurSel(), 0);
    EXPECT_FALSE(p->GetDlgItem(IDC_PERC_UNBIND)->IsWindowEnabled());
    EXPECT_FALSE(p->GetDlgItem(IDC_PERC_BIND)->IsWindowEnabled());
  });
}

TEST(PercussionRecommended, TheTextFollowsTheStepsAboveMiddleC) {
  struct Case {
    int display;
    const char* starts;
  };
  const Case cases[] = {{60, "Tom 10 of 10"}, {72, "Snare"}, {79, "Hi-hat Hand"}, {88, "additional cymbal"},
                        {89, ""},             {59, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(CPercussionBindingsPropPage::RecommendedText(c.display).Left((int)strlen(c.starts)), c.starts)
        << c.display;
}

// Bind, Unbind, the attributes and Default note change the map in place and
// rewrite the lists' marks; nothing to bind or unbind beeps.
TEST_F(PercussionBindingsTest, BindUnbindAndTheAttributesEditTheMapInPlace) {
  Edit([&](CPercussionBindingsPropPage* p) {
    ChooseMidi(p, 38);
    dlgtest::Press(p, IDC_PERC_UNBIND);
    EXPECT_FALSE(Map()->HasBinding(38));
    EXPECT_EQ(RowText(p->m_MidiNotes, 38).Left(1), " ") << "the mark goes";
    EXPECT_EQ(p->m_Default.GetCurSel(), 0) << "38 now shows the default";
    const int beeps = m_beeps.n;
    dlgtest::Press(p, IDC_PERC_UNBIND);
    EXPECT_EQ(m_beeps.n, beeps + 1) << "unbinding an unbound note beeps";

    // Bind 100 to F4 as a triangle, circled, with a plus.
    ChooseMidi(p, 100);
    ChooseDisplay(p, 65);
    ASSERT_TRUE(p->GetDlgItem(IDC_PERC_BIND)->IsWindowEnabled()) << p->SelectedMidiNote() << " " << p->SelectedDisplayNote();
    p->CheckRadioButton(IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_LAST, IDC_PERC_HEAD_FIRST + 2);
    p->CheckRadioButton(IDC_PERC_ARTIC_FIRST, IDC_PERC_ARTIC_LAST, IDC_PERC_ARTIC_FIRST + 2);
    p->CheckDlgButton(IDC_PERC_CIRCLED, BST_CHECKED);
    dlgtest::Press(p, IDC_PERC_BIND);
    int head = -1, artic = -1;
    BOOL circled = FALSE;
    ASSERT_TRUE(Map()->HasBinding(100));
    EXPECT_EQ(Map()->GetBinding(100, &head, &artic, &circled), 65);
    EXPECT_EQ(head, 2);
    EXPECT_EQ(artic, 2);
    EXPECT_TRUE(circled);
    EXPECT_EQ(RowText(p->m_MidiNotes, 100).Left(1), "*");
    // An attribute clicked applies to the bound note at once.
    p->CheckRadioButton(IDC_PERC_HEAD_FIRST, IDC_PERC_HEAD_LAST, IDC_PERC_HEAD_FIRST + 4);
    dlgtest::Press(p, IDC_PERC_HEAD_FIRST + 4);
    Map()->GetBinding(100, &head, &artic, &circled);
    EXPECT_EQ(head, 4);
    // Against another display note it is refused with a beep.
    ChooseDisplay(p, 67);
    const int before = m_beeps.n;
    dlgtest::Press(p, IDC_PERC_HEAD_FIRST + 4);
    EXPECT_EQ(m_beeps.n, before + 1);
    // Default note: the selected MIDI note and display note become the
    // default.
    ChooseMidi(p, 99);
    ChooseDisplay(p, 74);
    dlgtest::Press(p, IDC_PERC_DEFAULT_NOTE);
    EXPECT_EQ(Map()->GetDefaultValue(), 99);
    EXPECT_EQ(Map()->GetDefaultBinding(&head, &artic, &circled), 74);
  });
  EXPECT_TRUE(m_doc->IsModified());
}

// Zap All asks first; Cancel keeps every binding.
TEST_F(PercussionBindingsTest, ZapAllAsksAndClearsOnlyOnOk) {
  const int count = Map()->GetCount();
  ASSERT_GT(count, 0);
  Edit([&](CPercussionBindingsPropPage* p) {
    {
      CMessageBoxAnswer no(IDCANCEL);
      dlgtest::Press(p, IDC_PERC_ZAP_ALL);
    }
    EXPECT_EQ(Map()->GetCount(), count);
    {
      CMessageBoxAnswer yes(IDOK);
      dlgtest::Press(p, IDC_PERC_ZAP_ALL);
    }
    EXPECT_EQ(Map()->GetCount(), 0);
    EXPECT_FALSE(p->GetDlgItem(IDC_PERC_ZAP_ALL)->IsWindowEnabled());
    for (int n = 0; n < 128; ++n) ASSERT_EQ(RowText(p->m_MidiNotes, n).Left(1), " ") << n;
  });
}

// Cancel puts the map back as it was; OK keeps what the page did.
TEST_F(PercussionBindingsTest, CancelPutsTheMapBack) {
  std::vector<BYTE> before((size_t)Map()->GetSaveSize());
  Map()->SaveTo(before.data());
  EXPECT_FALSE(Edit(
      [&](CPercussionBindingsPropPage* p) {
        ChooseMidi(p, 42);
        dlgtest::Press(p, IDC_PERC_UNBIND);
        EXPECT_FALSE(Map()->HasBinding(42));
      },
      IDCANCEL));
  std::vector<BYTE> after((size_t)Map()->GetSaveSize());
  Map()->SaveTo(after.data());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(Edit([&](CPercussionBindingsPropPage* p) {
    ChooseMidi(p, 42);
    dlgtest::Press(p, IDC_PERC_UNBIND);
  }));
  EXPECT_FALSE(Map()->HasBinding(42));
}

// A note played while a list has the focus chooses its entry; the staff
// view's size is back after the page.
TEST_F(PercussionBindingsTest, APlayedNoteChoosesItsEntryAndTheViewsSizeComesBack) {
  m_view->SetPointSize(40);
  Edit([&](CPercussionBindingsPropPage* p) {
    EXPECT_EQ(m_view->m_nDisplayPointSize, 26) << "the key draws at 26 points";
    p->m_MidiNotes.SetFocus();
    p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PERC_MIDI_NOTES, LBN_SETFOCUS), (LPARAM)p->m_MidiNotes.m_hWnd);
    g_playedNote = 46;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (p->SelectedMidiNote() != 46 && std::chrono::steady_clock::now() < until) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(p->SelectedMidiNote(), 46);
    EXPECT_EQ(p->SelectedDisplayNote(), 79) << "handled as a choice";
    EXPECT_TRUE(p->IsDlgButtonChecked(IDC_PERC_CIRCLED));
  });
  EXPECT_EQ(m_view->m_nDisplayPointSize, 40);
}

// The map as the page's stored state: what one track's page saves another's
// loads; a stream that ends early or holds a note the map refuses fails.
TEST_F(PercussionBindingsTest, TheMapIsThePagesStoredState) {
  CPercussionBindingsPropPage page(m_view, Track(kDrums));
  CMemoryStream stream;
  ASSERT_EQ(page.Save(&stream, TRUE), S_OK);
  ULARGE_INTEGER max{};
  ASSERT_EQ(page.GetSizeMax(&max), S_OK);
  const std::vector<BYTE> bytes = stream.Bytes();
  EXPECT_EQ(max.QuadPart, bytes.size());
  EXPECT_EQ(bytes.size(), (size_t)(4 + Map()->GetSaveSize()));

  CTrack* other = Track(kTreble);
  other->SetPercMap(CreateDefaultPercussionMap(1));
  CPercussionBindingsPropPage into(m_view, other);
  CMemoryStream in(bytes);
  ASSERT_EQ(into.Load(&in), S_OK);
  std::vector<BYTE> a((size_t)Map()->GetSaveSize()), b((size_t)other->m_pPercMap->GetSaveSize());
  Map()->SaveTo(a.data());
  other->m_pPercMap->SaveTo(b.data());
  EXPECT_EQ(a, b);

  // Cut short: refused, the map as it was.
  std::vector<BYTE> cut(bytes.begin(), bytes.end() - 3);
  CMemoryStream shortStream(cut);
  EXPECT_EQ(into.Load(&shortStream), E_FAIL);
  EXPECT_EQ(other->m_pPercMap->GetCount(), Map()->GetCount());
  std::vector<BYTE> noLength(bytes.begin(), bytes.begin() + 2);
  CMemoryStream noLengthStream(noLength);
  EXPECT_EQ(into.Load(&noLengthStream), E_FAIL);
  // A display note outside 0..127 in the second binding.
  std::vector<BYTE> bad = bytes;
  ASSERT_GT(bad.size(), (size_t)(4 + 7 + 10));
  bad[4 + 7 + 5 + 1] = 200;
  CMemoryStream badStream(bad);
  EXPECT_EQ(into.Load(&badStream), E_FAIL);
}

// Through the layout dialog: the button is enabled on the percussion staff
// and its sheet's OK marks the song.
TEST_F(PercussionBindingsTest, TheLayoutDialogOpensThePageForThePercussionStaff) {
  int sheets = 0;
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    sheets++;
    auto* p = dynamic_cast<CPercussionBindingsPropPage*>(s->GetPage(0));
    EXPECT_TRUE(p);
    CString title;
    s->GetWindowText(title);
    EXPECT_EQ(title, "Percussion Notation Key -- 3");
    if (p) {
      ChooseMidi(p, 38);
      dlgtest::Press(p, IDC_PERC_UNBIND);
    }
    dlgtest::Press(s, IDOK);
  });
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_TRACKS));
    list->SetCurSel(2);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_TRACKS, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
    EXPECT_TRUE(d->GetDlgItem(IDC_STAFF_LAYOUT_PERCUSSION)->IsWindowEnabled());
    dlgtest::Press(d, IDC_STAFF_LAYOUT_PERCUSSION);
    dlgtest::Press(d, IDOK);
  });
  m_view->RunStaffLayoutDialog();
  EXPECT_EQ(sheets, 1);
  EXPECT_FALSE(Track(kDrums)->m_pPercMap->HasBinding(38));
  EXPECT_TRUE(m_doc->IsModified());
}

// The page with the key under its lists: note 42 chosen, its entry and the
// other hi-hat on G5 drawn after it, then the default.
TEST_F(PercussionBindingsTest, APictureOfThePageAndItsKey) {
  Edit([&](CPercussionBindingsPropPage* p) {
    ChooseMidi(p, 42);
    p->Invalidate(TRUE);
    p->UpdateWindow();
    AfxPumpMessages();
    const std::string path = std::string(FM_TEST_DATA_DIR) + "/percussion-bindings.png";
    EXPECT_EQ(AfxCompareWithReference(p->AfxGrab(), path, 16, 200), "");
    CWnd* key = p->GetDlgItem(IDC_PERC_KEY);
    ASSERT_TRUE(key);
    // The chosen note's head in its colour.
    const QImage image = key->AfxGrab();
    const QRgb want = qRgb(GetRValue(GetScreenColor(4)), GetGValue(GetScreenColor(4)), GetBValue(GetScreenColor(4)));
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) found++;
    EXPECT_GT(found, 10);
  });
}

// Beatwright's editor offscreen: what its lists' focus makes the plug-in
// play, the song edits of its buttons and keys, the settings dialog, and
// pictures of both against references.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "BeatwrightRes.h"
#include "BeatwrightTestSupport.h"
#include "CThumpwellPropPage.h"
#include "CThumpwellSettingsPropPage.h"
#include "afx/AfxDialogBox.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxPropFrame.h"
#include "afx/CWnd.h"
#include "win32/Win32Module.h"

namespace {

// Drives the editor page offscreen against a live plug-in and checks both sides: what the lists
// show and what the plug-in then holds. The fixture writes two styles, has the plug-in list them,
// creates the page, gives it the plug-in and activates it inside a host dialog, so a test on it
// starts with an active window. Tests change selection, focus, keys or dialog fields and read back
// the song, preview and settings. The property frame test at the end uses none of this and makes
// the plug-in by class id.
INT_PTR HostProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
// The address of a function in this binary finds the module in which dialog 300 and the page's own
// resources are looked up.
HINSTANCE Module() { return ModuleFromAddress(reinterpret_cast<const void*>(&HostProc)); }

QWidget* WidgetOf(CWnd& w) { return w.AfxGetWidget(); }

class BeatwrightPage : public bwtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    FM_NEED(bwtest::HaveMido(), "python3-mido");
    // At 480 ticks a quarter, 1920 ticks are one 4/4 measure. "Beat" is therefore one measure
    // long, and "Fill" starts with the only note it has.
    ASSERT_TRUE(bwtest::MakeSmf(Style("Rock"), 480,
                                "[('marker',0,'Beat'),('marker',1920,'Fill')],[('note',0,36,9,10),('note',1920,38,9,10)]"));
    ASSERT_TRUE(bwtest::MakeSmf(Style("Bossa"), 480, "[('marker',0,'Clave')],[('note',0,37,9,10)]"));
    // Both style files are on disk by now, and the page opens next, so its style list finds them.
    plugIn->FillStyleList();
    Open();
  }
  void TearDown() override {
    // The page was given plugIn through SetObjects, so it is closed before the base fixture tears
    // down.
    Close();
    HostTest::TearDown();
  }
  // The order matters: the page gets its object before Activate, and the host window exists and
  // has the page's size before the page is placed in it. Waiting for the window to become active
  // is needed because Qt gives keyboard focus events only to widgets of the active window, and the
  // focus tests depend on them.
  void Open() {
    m_page = static_cast<CThumpwellPropPage*>(CThumpwellPropPage::Create(Module()));
    ASSERT_NE(m_page, nullptr);
    m_host = CreateDialogParam(Module(), MAKEINTRESOURCE(300), nullptr, &HostProc, 0);
    ASSERT_NE(m_host, nullptr);
    IUnknown* obj = static_cast<IMfxEventFilter*>(plugIn);
    ASSERT_EQ(m_page->SetObjects(1, &obj), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(m_page->GetPageInfo(&info), S_OK);
    // GetPageInfo hands over a title from the COM allocator, which the caller frees.
    CoTaskMemFree(info.pszTitle);
    CWnd::FromHandle(m_host)->MoveWindow(0, 0, info.size.cx, info.size.cy);
    RECT r{0, 0, info.size.cx, info.size.cy};
    ASSERT_EQ(m_page->Activate(m_host, &r, FALSE), S_OK);
    CWnd::FromHandle(m_host)->ShowWindow(SW_SHOW);
    QWidget* top = CWnd::FromHandle(m_host)->AfxGetWidget();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  // Takes whatever Open got done: a page without a window is only released, and a null host is
  // passed over. Both pointers are cleared, so TearDown may run this again after a test has closed
  // the page itself.
  void Close() {
    if (m_page) {
      if (m_page->m_hWnd) m_page->Deactivate();
      m_page->Release();
      m_page = nullptr;
    }
    if (m_host) CWnd::FromHandle(m_host)->DestroyWindow();
    m_host = nullptr;
  }
  void Focus(CWnd& w) {
    WidgetOf(w)->setFocus(Qt::OtherFocusReason);
    // Focus is what switches the plug-in between preview and song, so queued events run before a
    // test reads its modes.
    QApplication::processEvents();
  }
  std::vector<std::string> Rows(CListCtrl& l, int col) {
    std::vector<std::string> out;
    for (int i = 0; i < l.GetItemCount(); i++) out.push_back(l.GetItemText(i, col).GetString());
    return out;
  }
  // The style chosen in the list as a click would.
  void ChooseStyle(const char* name) {
    CListBox& l = m_page->StyleList();
    for (int i = 0; i < l.GetCount(); i++) {
      CString s;
      l.GetText(i, s);
      if (s == CString(name)) l.SetCurSel(i);
    }
    // SetCurSel sends no notice to the parent, unlike a click, so LBN_SELCHANGE is sent by hand to
    // make the page list the style's patterns.
    SendMessage(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_STYLE_LIST, LBN_SELCHANGE), (LPARAM)l.m_hWnd);
  }
  // Row 0 is "Silence", so a style's own patterns start at row 1.
  void SelectPattern(int row) {
    m_page->PatternList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // Holds the one reference from Create, given back by Close.
  CThumpwellPropPage* m_page = nullptr;
  HWND m_host = nullptr;
};

}  // namespace

TEST_F(BeatwrightPage, TheListsShowTheStylesPatternsAndSong) {
  // Styles in name order, a style's patterns listed as it is chosen.
  ASSERT_EQ(m_page->StyleList().GetCount(), 2);
  CString first;
  m_page->StyleList().GetText(0, first);
  EXPECT_STREQ(first.GetString(), "Bossa");
  ChooseStyle("Bossa");
  EXPECT_EQ(Rows(m_page->PatternList(), 0), (std::vector<std::string>{"Silence", "Clave"}));
  EXPECT_EQ(Rows(m_page->PatternList(), 1), (std::vector<std::string>{"1", "1"}));
  ChooseStyle("Rock");
  EXPECT_EQ(Rows(m_page->PatternList(), 0), (std::vector<std::string>{"Silence", "Beat", "Fill"}));
  // Add puts the selected pattern at the song's end: "Loop Count", "Name",
  // "Length", "Time".
  SelectPattern(1);
  m_page->AddSelectedPattern();
  SelectPattern(2);
  m_page->AddSelectedPattern();
  EXPECT_EQ(Rows(m_page->SongList(), 1), (std::vector<std::string>{"Beat", "Fill"}));
  EXPECT_EQ(Rows(m_page->SongList(), 3), (std::vector<std::string>{"1:00:000", "2:00:000"}));
  ASSERT_TRUE(m_page->SetLoopCountText(0, "3"));
  EXPECT_EQ(Rows(m_page->SongList(), 2), (std::vector<std::string>{"3", "1"}));
  // Three passes of a one-measure pattern push the next entry from measure 2 to 1 + 3 = 4.
  EXPECT_EQ(Rows(m_page->SongList(), 3), (std::vector<std::string>{"1:00:000", "4:00:000"}));
  // Down and Up with the row selected.
  m_page->SongList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  m_page->MoveSelectedEntry(false);
  EXPECT_EQ(Rows(m_page->SongList(), 1), (std::vector<std::string>{"Fill", "Beat"}));
  EXPECT_EQ(m_page->SongList().GetNextItem(-1, LVNI_SELECTED), 1) << "the moved row stays selected";
  m_page->RemoveSelectedEntry();
  EXPECT_EQ(Rows(m_page->SongList(), 1), (std::vector<std::string>{"Fill"}));
  EXPECT_EQ(m_page->SongList().GetNextItem(-1, LVNI_SELECTED), 0) << "the last row takes the selection";
  m_page->ClearSong();
  EXPECT_EQ(m_page->SongList().GetItemCount(), 0);
  EXPECT_TRUE(plugIn->GetSong().empty());
}

TEST_F(BeatwrightPage, TheFocusedListDecidesWhatPlays) {
  ChooseStyle("Bossa");
  SelectPattern(1);
  Focus(m_page->PatternList());
  EXPECT_TRUE(plugIn->IsPreviewMode());
  EXPECT_FALSE(plugIn->IsSongMode());
  EXPECT_EQ(plugIn->GetPreviewIndex(), plugIn->FindPattern("Bossa", "Clave"));
  SelectPattern(0);
  EXPECT_EQ(plugIn->GetPreviewIndex(), plugIn->FindPattern("Bossa", "Silence")) << "a new selection previews";
  Focus(m_page->SongList());
  EXPECT_FALSE(plugIn->IsPreviewMode());
  // -1 stands for no previewed pattern.
  EXPECT_EQ(plugIn->GetPreviewIndex(), -1);
  EXPECT_TRUE(plugIn->IsSongMode());
  // The style list stops a preview, not the song.
  Focus(m_page->StyleList());
  EXPECT_TRUE(plugIn->IsSongMode());
  EXPECT_FALSE(plugIn->IsPreviewMode());
  // What the next window renders follows at once.
  SelectPattern(1);
  m_page->AddSelectedPattern();
  Focus(m_page->SongList());
  // The song is one "Clave" with its note at tick 0. A window includes both its ends, so [0, 0]
  // holds exactly that note.
  EXPECT_EQ(Window(0, 0).size(), 1u);
}

TEST_F(BeatwrightPage, LoopCountsAndDrumMapKeysKeepTheirRanges) {
  ChooseStyle("Bossa");
  SelectPattern(1);
  m_page->AddSelectedPattern();
  // "0999" is refused although its value would fit, so the text itself is judged and not just the
  // number.
  for (const char* bad : {"0", "1000", "1a", "", "-5", "0999"}) EXPECT_FALSE(m_page->SetLoopCountText(0, bad)) << bad;
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 1);
  EXPECT_TRUE(m_page->SetLoopCountText(0, "999"));
  EXPECT_TRUE(m_page->SetLoopCountText(0, "5"));
  EXPECT_TRUE(m_page->StepLoopCount(0, 10));
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 15);
  ASSERT_TRUE(m_page->SetLoopCountText(0, "5"));
  EXPECT_FALSE(m_page->StepLoopCount(0, -10)) << "5 - 10 is not above 0";
  ASSERT_TRUE(m_page->SetLoopCountText(0, "995"));
  // A step past the limit is refused whole, not cut to 999: 995 + 10 = 1005, and the count stays
  // 995.
  EXPECT_FALSE(m_page->StepLoopCount(0, 10));
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 995);
  // The song list's keys, through the list itself.
  ASSERT_TRUE(m_page->SetLoopCountText(0, "5"));
  // The keys act on the selected row, so it is selected before the list gets the focus.
  m_page->SongList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Focus(m_page->SongList());
  // The bracket steps by ten, 5 to 15, and the keypad plus by one, 15 to 16.
  QTest::keyClick(WidgetOf(m_page->SongList()), Qt::Key_BracketRight);
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 15);
  QTest::keyClick(WidgetOf(m_page->SongList()), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 16);
  QTest::keyClick(WidgetOf(m_page->SongList()), Qt::Key_Delete);
  EXPECT_TRUE(plugIn->GetSong().empty());

  using S = CThumpwellSettingsPropPage;
  // A step gives the new note, or -1 when it would leave 0 to 127. VK_OEM_6 adds ten, so 117
  // reaches 127 but 118 would be 128; VK_OEM_4 takes ten, so 10 reaches 0 but 9 would be -1. Zero
  // is a valid note, which is why refusal needs a negative value.
  const struct {
    int note;
    UINT vk;
    int want;
  } keys[] = {{118, VK_OEM_6, -1}, {117, VK_OEM_6, 127}, {127, VK_ADD, -1}, {0, VK_SUBTRACT, -1},
              {9, VK_OEM_4, -1},   {10, VK_OEM_4, 0},    {60, VK_ADD, 61},  {60, VK_SUBTRACT, 59}};
  for (const auto& k : keys) EXPECT_EQ(S::StepDrumNote(k.note, k.vk), k.want) << k.note << " " << k.vk;
  // Octaves count from note 0: 36 / 12 = 3 with nothing left over, hence C3.
  EXPECT_EQ(thumpwell::NoteName(36), "C3");
  EXPECT_STREQ(thumpwell::PercussionName(35), "Acoustic Bass Drum");
  // 81 is the last note with a percussion name; 82 above it gets the dashes, as does 20 below the
  // first name at 35.
  EXPECT_STREQ(thumpwell::PercussionName(81), "Open Triangle");
  EXPECT_STREQ(thumpwell::PercussionName(82), "---");
}

TEST_F(BeatwrightPage, AnEditedLoopCountIsTakenOnlyWhenItIsOneTo999) {
  ChooseStyle("Bossa");
  SelectPattern(1);
  m_page->AddSelectedPattern();
  CListCtrl& song = m_page->SongList();
  // Edits the count as a user does: the list opens a line edit inside itself, which is found as
  // its child, filled and ended with Return. Events run in between so the edit exists when it is
  // looked for and has ended before the row is read. A failed ASSERT leaves only this lambda, and
  // the test goes on.
  auto type = [&](const char* text) {
    song.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(song.EditLabel(0));
    QApplication::processEvents();
    auto* edit = WidgetOf(song)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  };
  type("12");
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 12);
  EXPECT_EQ(Rows(song, 0), std::vector<std::string>{"12"});
  type("1000");
  EXPECT_EQ(plugIn->GetSong()[0].GetLoops(), 12);
  EXPECT_EQ(Rows(song, 0), std::vector<std::string>{"12"}) << "the row shows what the entry has";
}

TEST_F(BeatwrightPage, TheSettingsDialogTakesPortChannelAndAnExistingFolder) {
  const std::string other = fmtest::MakeTempDir("other");
  ASSERT_TRUE(bwtest::MakeSmf(other + "/Samba.mid", 480, "[('marker',0,'Batucada')],[('note',0,36,9,10)]"));
  ChooseStyle("Bossa");
  SelectPattern(1);
  m_page->AddSelectedPattern();
  QImage grab;
  // RunSettings does not return until the dialog ends, so the work inside it is done by a hook set
  // beforehand. The hook must finish with IDOK or IDCANCEL. It captures locals by reference and is
  // therefore cleared after the run.
  CDialog::SetModalHook([&](CDialog* d) {
    auto* s = static_cast<CThumpwellSettingsPropPage*>(d);
    CListCtrl* map = static_cast<CListCtrl*>(s->GetDlgItem(IDC_DRUM_MAP));
    EXPECT_EQ(map->GetItemCount(), 128);
    EXPECT_STREQ(map->GetItemText(36, 1).GetString(), "Bass Drum 1");
    EXPECT_STREQ(map->GetItemText(36, 0).GetString(), "C3");
    EXPECT_STREQ(map->GetItemText(20, 1).GetString(), "---");
    int order[2] = {};
    map->GetColumnOrderArray(order, 2);
    // The array holds column numbers in display order: column 1, the percussion name, stands
    // before column 0, the note it is mapped to.
    EXPECT_EQ(order[0], 1) << "From is shown first";
    // The drum map's keys change the plug-in at once.
    EXPECT_TRUE(s->StepDrumRow(36, VK_ADD));
    EXPECT_STREQ(map->GetItemText(36, 0).GetString(), "C#3");
    static_cast<CComboBox*>(s->GetDlgItem(IDC_PORT_COMBO))->SetCurSel(3);
    static_cast<CComboBox*>(s->GetDlgItem(IDC_CHANNEL_COMBO))->SetCurSel(10);
    // The picture needs a folder text that is the same on each run, so the temporary folder goes
    // in only after the grab.
    s->SetDlgItemText(IDC_FOLDER_EDIT, "/home/musician/styles");
    QApplication::processEvents();
    grab = s->AfxGetWidget()->grab().toImage();
    s->SetDlgItemText(IDC_FOLDER_EDIT, other.c_str());
    s->SendMessage(WM_COMMAND, IDOK);
  });
  EXPECT_EQ(m_page->RunSettings(), IDOK);
  CDialog::SetModalHook(nullptr);
  // The combo rows are the settings themselves: row 3 is port 3 and row 10 is channel setting 10.
  EXPECT_EQ(plugIn->GetPort(), 3);
  EXPECT_EQ(plugIn->GetChannel(), 10);
  EXPECT_EQ(plugIn->GetDrumMap(36), 37);
  EXPECT_EQ(plugIn->GetContentFolder(), other);
  // The accepted folder is also stored in the settings, outside this plug-in object.
  EXPECT_EQ(thumpwell::ReadContentPath(), other);
  EXPECT_TRUE(plugIn->GetSong().empty()) << "another folder drops the song";
  EXPECT_EQ(m_page->StyleList().GetCount(), 1);
  // No style was chosen here; the page selected the new folder's only style by itself.
  EXPECT_EQ(Rows(m_page->PatternList(), 0), (std::vector<std::string>{"Silence", "Batucada"}));
  // A folder that does not exist is passed over.
  CDialog::SetModalHook([&](CDialog* d) {
    d->SetDlgItemText(IDC_FOLDER_EDIT, (other + "/missing").c_str());
    d->SendMessage(WM_COMMAND, IDOK);
  });
  // The dialog still ends with IDOK when the folder is passed over.
  EXPECT_EQ(m_page->RunSettings(), IDOK);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(plugIn->GetContentFolder(), other);
  // Cancel keeps the port but not a drum-map key already pressed.
  CDialog::SetModalHook([&](CDialog* d) {
    // Row 40 steps by ten to 50 before Cancel is sent.
    static_cast<CThumpwellSettingsPropPage*>(d)->StepDrumRow(40, VK_OEM_6);
    static_cast<CComboBox*>(d->GetDlgItem(IDC_PORT_COMBO))->SetCurSel(7);
    d->SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(m_page->RunSettings(), IDCANCEL);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(plugIn->GetPort(), 3);
  EXPECT_EQ(plugIn->GetDrumMap(40), 50);
  ASSERT_FALSE(grab.isNull());
  EXPECT_EQ(AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/BeatwrightSettings.png", 8, 200), "");
}

TEST_F(BeatwrightPage, ReopenedItSelectsTheStyleAndPatternOfItsLastClose) {
  ChooseStyle("Rock");
  SelectPattern(2);
  Close();
  Open();
  CString style;
  m_page->StyleList().GetText(m_page->StyleList().GetCurSel(), style);
  EXPECT_STREQ(style.GetString(), "Rock");
  EXPECT_EQ(m_page->PatternList().GetNextItem(-1, LVNI_SELECTED), 2);
  // The memory belongs to the class, not to a page object, so it outlives the page that Close
  // released.
  EXPECT_EQ(CThumpwellPropPage::RememberedPattern(), "Fill");
}

TEST_F(BeatwrightPage, LooksAsItsReference) {
  ChooseStyle("Rock");
  // Gives the song Beat, Fill, Beat; the middle entry then gets two loops, so the last one starts
  // at measure 4.
  for (int row : {1, 2, 1}) {
    SelectPattern(row);
    m_page->AddSelectedPattern();
  }
  ASSERT_TRUE(m_page->SetLoopCountText(1, "2"));
  QApplication::processEvents();
  const QImage grab = m_page->AfxGetWidget()->grab().toImage();
  EXPECT_EQ(AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/BeatwrightPage.png", 8, 200), "");
}

TEST_F(BeatwrightPage, AnswersThePropertyPageContract) {
  PROPPAGEINFO info{};
  ASSERT_EQ(m_page->GetPageInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.pszTitle)), u"Tarvelin FX Beatwright");
  EXPECT_GT(info.size.cx, 100);
  CoTaskMemFree(info.pszTitle);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(m_page->Activate(m_host, &r, FALSE), E_UNEXPECTED) << "it has its window";
  // The null rectangle is answered ahead of the window already there, which alone would give
  // E_UNEXPECTED.
  EXPECT_EQ(m_page->Activate(m_host, nullptr, FALSE), E_POINTER);
  EXPECT_EQ(m_page->Show(42), E_INVALIDARG);
  EXPECT_EQ(m_page->SetPageSite(nullptr), E_UNEXPECTED) << "no site to clear";
  IUnknown* two[2] = {static_cast<IMfxEventFilter*>(plugIn), static_cast<IMfxEventFilter*>(plugIn)};
  // The page edits exactly one plug-in: two objects are refused even when both are the same, and a
  // single null one is E_POINTER.
  EXPECT_EQ(m_page->SetObjects(2, two), E_UNEXPECTED);
  IUnknown* none = nullptr;
  EXPECT_EQ(m_page->SetObjects(1, &none), E_POINTER);
  // S_FALSE means nothing waits for Apply; the page's edits reach the plug-in as they are made.
  EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(m_page->TranslateAccelerator(nullptr), E_NOTIMPL);
}

// The library's own page, made by class id, in any property frame.
TEST(BeatwrightFrame, TheEditorOpensInThePropertyFrame) {
  // Stored settings are cleared first, so the plug-in starts without a content folder left by
  // another test.
  fmtest::ClearSettingsDir();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_EQ(CoRegisterServerLibrary("Beatwright", FALSE), S_OK);
  IUnknown* obj = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Thumpwell, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj), S_OK);
  const CLSID page = CLSID_ThumpwellPropPage;
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Beatwright", 1, &obj, 1, &page, 0, 0, nullptr), S_OK);
  // The plug-in is released while its library is registered and COM is still running.
  obj->Release();
  CoRegisterServerLibrary("Beatwright", TRUE);
  CoUninitialize();
}

// The main window's menu: every command the key-bindings table gives a menu
// path sits in that menu; every enabled item reaches a handler, and the items
// whose work is not built yet are disabled; Ctrl+S saves.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "AppTestSupport.h"
#include "CBaseAppView.h"
#include "CMDIChildWnd.h"
#include "AfxShell.h"
#include "CAppShell.h"
#include "CDialog.h"
#include "CPropertySheet.h"
#include "CShellHooks.h"
#include "CTrackViewFrame.h"
#include "CTrkEvtSelection.h"
#include "CTrackCommands.h"
#include "CClipboardSeq.h"
#include "CMarkerList.h"
#include "DocTestSupport.h"
#include "AppViews.h"
#include "CKslViewFrame.h"
#include "CPlayListDoc.h"
#include "CDocTemplate.h"
#include "CKeyBindings.h"
#include "KeyBindingsRes.h"
#include "CMenu.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "TransportRes.h"
#include "win32/Win32Settings.h"

using apptest::ShellTest;

namespace {

// A menu text as a path names it: no mnemonic mark, no shortcut, no dots.
std::string Plain(const CString& text) {
  std::string s;
  for (const char* p = text.GetString(); *p && *p != '\t'; ++p)
    if (*p != '&') s += *p;
  while (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = path.find(" > ", from)) != std::string::npos; from = at + 3) parts.push_back(path.substr(from, at - from));
  parts.push_back(path.substr(from));
  return parts;
}

CMenu* SubMenuNamed(CMenu* menu, const std::string& name) {
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    if (Plain(text) == name)
      if (CMenu* sub = menu->GetSubMenu(i)) return sub;
  }
  return nullptr;
}

bool HoldsCommand(CMenu* menu, UINT id) {
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i)
    if (!menu->GetSubMenu(i) && menu->GetMenuItemID(i) == id) return true;
  return false;
}

// Each item of the menu and its popups: the popup that holds it, its id and
// its path of texts.
struct Item {
  CMenu* popup;
  UINT id;
  std::string path;
};
void Walk(CMenu* menu, const std::string& path, std::vector<Item>& out) {
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    const std::string here = path.empty() ? Plain(text) : path + " > " + Plain(text);
    if (CMenu* sub = menu->GetSubMenu(i)) Walk(sub, here, out);
    else if (UINT id = menu->GetMenuItemID(i); id != 0 && id != (UINT)-1) out.push_back({menu, id, here});
  }
}


// What a command can be seen to have done: the song (its bytes, its
// modified flag, the selection), the windows (the main window's children,
// the active one, their places, the bars, the other top-level windows), the
// transport, the item's own check mark and the desktop's last request.
struct Seen {
  std::string bytes;
  BOOL modified = FALSE;
  LONG from = 0, thru = 0, now = 0;
  BOOL empty = TRUE;
  int clips = 0;
  std::vector<CWnd*> children;
  CWnd* active = nullptr;
  std::vector<CRect> places;
  std::vector<BOOL> bars;
  int tops = 0;
  BOOL playing = FALSE, recording = FALSE;
  int check = 0;
  std::string desktop;
  std::vector<BOOL> flags;
  std::string clipboard;
  bool operator==(const Seen&) const = default;
};

// The program's document templates: songs, KSL programs, play lists.
std::vector<CDocTemplate*> Templates() {
  std::vector<CDocTemplate*> all{GetDocTemplate(), GetKslDocTemplate()};
  if (CDocTemplate* lists = GetPlayListTemplate()) all.push_back(lists);
  return all;
}

Seen Look(CMainFrame* frame, CTarvelinDoc* song, UINT id) {
  Seen s;
  if (song) {
    s.bytes = doctest::SongBytes(song->GetSeq());
    s.modified = song->IsModified();
    CTrkEvtSelection* sel = song->GetSelection();
    s.from = sel->GetFrom();
    s.thru = sel->GetThru();
    s.empty = sel->IsEventSelectionEmpty();
    s.clips = sel->GetStreamCount();
    for (auto flag : {CTrackCommands::Muted, CTrackCommands::Archived, CTrackCommands::Soloed, CTrackCommands::Armed})
      s.flags.push_back(CTrackCommands::AnyTrackHasFlag(song, flag));
    s.now = song->GetSeq()->GetNow();
    if (g_ClipboardSeq.HasSeq()) s.clipboard = doctest::SongBytes(g_ClipboardSeq.m_pSeq);
  }
  for (CDocTemplate* t : Templates())
    for (CDocument* d : t->GetDocuments())
      for (CView* v : d->GetViews()) s.children.push_back(v);
  s.active = frame->MDIGetActive();
  for (CWnd* c : s.children) {
    CRect r;
    c->GetWindowRect(&r);
    s.places.push_back(r);
  }
  for (CControlBar* b : frame->m_listControlBars) s.bars.push_back(b->IsWindowVisible());
  for (QWidget* w : QApplication::topLevelWidgets()) s.tops += w->isVisible() ? 1 : 0;
  CAppShell* app = CAppShell::Get();
  s.playing = app->m_bPlaying;
  s.recording = app->m_bRecording;
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(frame, TRUE);
  s.check = ui.m_nCheck;
  s.desktop = AfxLastDesktopRequest();
  return s;
}
}  // namespace

// The rows of the bindable command table that name a menu path: the command
// is in the popup the path names (the item's own text may differ).
TEST_F(ShellTest, EveryCommandTheBindingsTableGivesAMenuPathIsInThatMenu) {
  struct Row {
    int row;
    UINT id;
    const char* path;
  } const rows[] = {
      {1,32947, "File > New"},
      {2,57601, "File > Open"},
      {3,57603, "File > Save"},
      {4,57604, "File > Save As"},
      {7,57609, "File > Print Preview"},
      {8,57607, "File > Print"},
      {9,57606, "File > Print Setup"},
      {10,57665, "File > Exit"},
      {11,57664, "Help > About Tarvelin"},
      {16,32797, "Realtime > Play"},
      {17,32796, "Realtime > Record"},
      {18,32798, "Realtime > Rewind"},
      {19,32899, "Realtime > Step Record"},
      {20,32901, "Realtime > Record Options"},
      {21,32902, "Realtime > Reject Loop Take"},
      {22,32900, "Realtime > Loop and Auto Shuttle"},
      {26,32848, "Edit > Select > From = Now"},
      {27,32849, "Edit > Select > Thru = Now"},
      {28,32850, "Edit > Select > From = Start"},
      {29,32851, "Edit > Select > Thru = End"},
      {30,32844, "Edit > Select > All"},
      {31,32845, "Edit > Select > None"},
      {32,32905, "Go > Time"},
      {33,32906, "Go > From"},
      {34,32907, "Go > Thru"},
      {35,32908, "Go > Beginning"},
      {36,32909, "Go > End"},
      {37,32910, "Go > Previous Measure"},
      {38,32911, "Go > Next Measure"},
      {39,32912, "Go > Search"},
      {40,32913, "Go > Search Next"},
      {41,57643, "Edit > Undo"},
      {42,57634, "Edit > Copy"},
      {43,57635, "Edit > Cut"},
      {44,57637, "Edit > Paste"},
      {46,32865, "Edit > Quantize"},
      {47,32867, "Edit > Interpolate"},
      {48,32868, "Edit > Length"},
      {49,32835, "Edit > Slide"},
      {50,32869, "Edit > Retrograde"},
      {51,32870, "Edit > Transpose"},
      {52,32872, "Edit > Fit to Time"},
      {53,32873, "Edit > Fit Improvisation"},
      {54,32874, "Tools > Run KSL"},
      {55,32897, "Insert > Series of Controllers"},
      {56,32915, "Track > Property > Name"},
      {57,32993, "Track > Mute"},
      {58,32917, "Track > Archive"},
      {60,32922, "Track > Property > Time+"},
      {61,32920, "Track > Property > Key+"},
      {62,32921, "Track > Property > Vel+"},
      {63,32918, "Track > Property > Port"},
      {64,32919, "Track > Property > Channel"},
      {65,32924, "Track > Property > Patch"},
      {66,32925, "Track > Property > Volume"},
      {67,32926, "Track > Property > Pan"},
      {68,32929, "Track > Clone"},
      {69,32930, "Track > Kill"},
      {70,32931, "Track > Wipe"},
      {71,32932, "Track > Sort"},
      {72,32927, "Track > Solo"},
      {73,32928, "Track > Un-Solo"},
      {74,32801, "View > Event List"},
      {75,32803, "View > Piano Roll"},
      {76,32875, "View > Staff"},
      {84,57651, "Window > Tile in Rows"},
      {85,57652, "Window > Tile in Columns"},
      {86,57650, "Window > Cascade"},
      {88,57649, "Window > Arrange Icons"},
      {89,32914, "Tools > Project Options"},
      {90,32914, "Tools > Project Options"},
      {91,32914, "Tools > Project Options"},
      {92,32914, "Tools > Project Options"},
      {93,32914, "Tools > Project Options"},
      {94,33015, "Tools > Global Options"},
      {95,32914, "Tools > Project Options"},
      {96,32914, "Tools > Project Options"},
      {97,33015, "Tools > Global Options"},
      {98,32933, "Tools > MIDI Devices"},
      {100,32966, "Tools > Key Bindings"},
      {101,32967, "Tools > Initialization File"},
      {102,32881, "Tools > Colors"},
      {103,32882, "View > Tempo"},
      {104,32883, "View > Meter/Key"},
      {105,32826, "View > Markers"},
      {106,32809, "View > Console"},
      {108,32885, "View > Sysx"},
      {110,32903, "Realtime > Update Patch Cache"},
      {111,32871, "Edit > Scale Velocity"},
      {113,32822, "Realtime > Reset"},
      {118,32891, "Insert > Bank/Patch Change"},
      {119,32892, "Insert > Wave File"},
      {120,32893, "Insert > Tempo Change"},
      {121,32894, "Insert > Meter/Key Change"},
      {123,32898, "Insert > Series of Tempos"},
      {124,32866, "Edit > Groove Quantize"},
      {125,32842, "File > Info"},
      {126,32923, "Track > Property > Bank"},
      {127,32876, "View > Lyrics"},
      {128,32886, "View > Big Time"},
      {130,32864, "Edit > Audio > Reverse"},
      {131,32854, "Edit > Audio > Remove Silence"},
      {132,32855, "Edit > Audio > Extract Timing"},
      {133,32859, "Edit > Audio > 3dB Louder"},
      {134,32860, "Edit > Audio > 3dB Quieter"},
      {135,32861, "Edit > Audio > Normalize"},
      {136,32862, "Edit > Audio > Fade/Envelope"},
      {137,32863, "Edit > Audio > Crossfade"},
      {138,32857, "Edit > Audio > Graphic EQ"},
      {139,32858, "Edit > Audio > Parametric EQ"},
      {141,32853, "Edit > Audio > Combine"},
      {142,32846, "Edit > Select > By Filter"},
      {143,32847, "Edit > Select > By Time"},
      {144,32837, "Tools > Compact Audio Data"},
      {145,32838, "Tools > Clean Audio Disk"},
      {146,32839, "Tools > Export Audio"},
      {147,32802, "View > Audio"},
      {148,32809, "View > Console"},
      {149,32935, "Tools > Audio Options"},
      {150,32777, "View > Layouts"},
      {151,32895, "Insert > Marker"},
      {152,57644, "Edit > Redo"},
      {153,33015, "Tools > Global Options"},
      {154,32877, "View > Dialvane"},
      {155,32774, "Realtime > Tempo Ratio 1"},
      {156,32775, "Realtime > Tempo Ratio 2"},
      {157,32776, "Realtime > Tempo Ratio 3"},
      {159,32938, "Tools > Mixdown Audio"},
      {160,33015, "Tools > Global Options"},
      {161,32972, "Tools > Clavora (the on-screen keyboard program)"},
      {162,32843, "Tools > SoundFonts"},
      {163,32982, "File > Send"},
      {164,32800, "Edit > Delete"},
      {165,32852, "Edit > Create Clips"},
      {166,32934, "Tools > Audio Hardware"},
      {167,32856, "Edit > Audio > Pitch Detection"},
      {168,32823, "Go > Previous Marker"},
      {169,32824, "Go > Next Marker"},
      {170,32799, "Realtime > Stop"},
      {171,33028, "Track > Property > Sources"},
      {172,32994, "Track > Arm"},
      {173,57602, "File > Close"},
      {174,32836, "Edit > History"},
      {175,33055, "Insert > Time/Measures"},
      {176,32936, "Tools > Instruments"},
      {177,32946, "View > Toolbars > Standard"},
      {178,33023, "View > Toolbars > Loop"},
      {179,32973, "View > Toolbars > Markers"},
      {180,33025, "View > Toolbars > Position"},
      {181,32974, "View > Toolbars > Record"},
      {182,33024, "View > Toolbars > Select"},
      {183,33011, "View > Toolbars > Sync"},
      {184,32975, "View > Toolbars > Tempo"},
      {185,32944, "View > Toolbars > Transport"},
      {186,32968, "View > Toolbars > Transport (Large)"},
      {187,32945, "View > Toolbars > Views"},
      {188,57667, "Help > Help Topics"},
      {189,32983, "Help > View README.RTF"},
      {190,33016, "Help > Quick Start"},
      {191,32939, "Help > Tip of the Day"},
      {192,32984, "Help > Tarvelin Web Site"},
      {193,32904, "View > Video"},
      {194,33134, "Insert > Video File"},
      {195,33135, "Tools > Export Video to AVI"},
      {196,33261, "Edit > Deglitch"},
      {197,33140, "Tools > Tuner"},
  };
  ASSERT_TRUE(Start());
  CMenu* bar = Frame()->GetMenu();
  ASSERT_NE(bar, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.row) + " " + r.path);
    EXPECT_EQ(CKeyBindings::CommandOfIndex(r.row), (int)r.id) << "the table's row";
    std::vector<std::string> parts = Split(r.path);
    // "Tools > Clavora (the on-screen keyboard program)": the last part names
    // the item, the ones before it the popups.
    parts.pop_back();
    CMenu* popup = bar;
    for (const std::string& p : parts) {
      popup = SubMenuNamed(popup, p);
      ASSERT_NE(popup, nullptr) << "no popup " << p;
    }
    EXPECT_TRUE(HoldsCommand(popup, r.id)) << "command " << r.id << " is not in " << parts.back();
  }
}

// With a new song in the main window every item is either disabled or
// reaches a handler; the items whose work is not built yet are disabled,
// and the ones a new user needs first are enabled.
TEST_F(ShellTest, EveryEnabledMenuItemReachesAHandlerAndTheWaitingOnesAreDisabled) {
  ASSERT_TRUE(Start());
  ASSERT_NE(GetDocTemplate()->OpenDocumentFile(nullptr), nullptr);
  AfxPumpMessages();
  std::vector<Item> items;
  Walk(Frame()->GetMenu(), "", items);
  ASSERT_GT(items.size(), 150u);
  std::set<CMenu*> opened;
  std::map<UINT, bool> enabled;
  for (const Item& it : items) {
    if (opened.insert(it.popup).second) Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)it.popup->m_hMenu, 0);
    const UINT state = it.popup->GetMenuState(it.id, MF_BYCOMMAND);
    enabled[it.id] = !(state & (MF_GRAYED | MF_DISABLED));
    if (enabled[it.id]) {
      EXPECT_TRUE(Frame()->OnCmdMsg(it.id, CN_COMMAND, nullptr, (void*)1))
          << it.path << " (" << it.id << ") is enabled and nothing answers it";
    }
  }
  // Not built yet: printing, the views, the dialogs of later parts and the
  // command classes that do no work.
  const UINT waiting[] = {57609, 57607, 57606,
                          ID_TOOLS_SOUNDFONTS,
                          ID_TOOLS_EXPORTVIDEO,
                          ID_TOOLS_EXPORTAUDIO};
  for (UINT id : waiting) {
    ASSERT_TRUE(enabled.count(id)) << id << " is not in the menu";
    EXPECT_FALSE(enabled[id]) << id << " waits for its part";
  }
  ASSERT_TRUE(enabled.count(ID_TOOLS_MIXDOWN));
  EXPECT_FALSE(enabled[ID_TOOLS_MIXDOWN]) << "a new song holds no audio to mix";
  const UINT ready[] = {57600, 57601, 57602, 57603, 57604, 57665, ID_SELECT_ALL, ID_TRANSPORT_PLAY, ID_GO_BEGINNING,
                        ID_GO_SEARCH, ID_TOOLS_RUNKSL, ID_HELP_TIPOFDAY, ID_HELP_QUICKSTART, 57664, 57650,
                        ID_TOOLS_PROJECTOPTIONS, ID_OPTIONS_MIDIDEVICES, ID_OPTIONS_INIFILE, ID_OPTIONS_GLOBAL, ID_OPTIONS_AUDIOOPTIONS,
                        ID_VIEW_EVENTLIST, ID_VIEW_STAFF, ID_VIEW_PIANOROLL, ID_VIEW_CONSOLE, ID_TRACK_NAME, ID_TRACK_CHANNEL, 32802,
                        ID_INSERT_METERKEY, ID_INSERT_TEMPO, ID_INSERT_TEMPOSERIES, ID_INSERT_WAVEFILE, ID_VIEW_METERKEY, ID_VIEW_MARKERS, ID_VIEW_TEMPO,
                        ID_VIEW_BIGTIME, ID_VIEW_VIDEO, ID_INSERT_VIDEOFILE, ID_TOOLS_TUNER,
                        ID_TOOLS_COMPACTAUDIO, ID_TOOLS_AUDIOFORMAT,
                        ID_INSERT_BANKPATCH, ID_INSERT_MARKER, ID_FILE_INFO, ID_VIEW_LYRICS, ID_VIEW_SYSX, 32877, 32880};
  for (UINT id : ready) {
    ASSERT_TRUE(enabled.count(id)) << id << " is not in the menu";
    EXPECT_TRUE(enabled[id]) << id;
  }
}

// Every view item of the View menu (and File > Info) opens its kind of view
// on the song in a window of its own that becomes the active one; each
// window's picture is kept in the test's folder.
TEST_F(ShellTest, EveryViewItemOpensItsViewOnTheActiveSong) {
  ASSERT_TRUE(Start());
  auto* song = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(song, nullptr);
  AfxPumpMessages();
  CMenu* view = SubMenuNamed(Frame()->GetMenu(), "View");
  ASSERT_NE(view, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < view->GetMenuItemCount(); ++i) {
    const UINT id = view->GetMenuItemID(i);
    if (view->GetSubMenu(i) || id == 0 || id == (UINT)-1 || id == ID_VIEW_TOOLBARS || id == ID_VIEW_LAYOUTS) continue;
    ids.push_back(id);
  }
  ASSERT_EQ(ids.size(), 14u) << "the kinds of view the View menu lists";
  ids.push_back(ID_FILE_INFO);
  const std::string shots = fmtest::MakeTempDir("viewshots");
  for (UINT id : ids) {
    SCOPED_TRACE(id);
    CMDIChildWnd* before = Frame()->MDIGetActive();
    Frame()->SendMessage(WM_COMMAND, id, 0);
    AfxPumpMessages();
    CMDIChildWnd* child = Frame()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, before) << "a window of its own comes forward";
    CBaseAppView* opened = CBaseAppView::FromWnd(child);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ((UINT)opened->GetViewId(), id);
    EXPECT_EQ(child->GetActiveDocument(), song);
    const QImage shot = child->AfxGrab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(shots + "/view-" + std::to_string(id) + ".png")));
    // The same item again brings that window forward instead of another.
    const size_t frames = song->m_frames.size();
    Frame()->SendMessage(WM_COMMAND, id, 0);
    AfxPumpMessages();
    EXPECT_EQ(song->m_frames.size(), frames);
  }
  song->SetModifiedFlag(FALSE);
}

// With a song of tracks and events in the main window, every enabled item
// of the menu does something that can be seen: it changes the song, its
// selection, the windows, the bars, the transport or its own check mark, or
// it opens a window, a dialog, a message or the desktop's viewer. Each runs
// from the same start: dialogs and questions are cancelled, playing stops,
// the windows it opened close and a song it closed comes back.
TEST_F(ShellTest, EveryEnabledMenuItemHasAnEffectThatCanBeSeen) {
  ASSERT_TRUE(Start());
  const std::string dir = fmtest::MakeTempDir("menueffects");
  const std::string source = std::string(FM_TEST_DATA_DIR).substr(0, std::string(FM_TEST_DATA_DIR).rfind("/app/")) +
                             "/seq/tests/data/rich.wrk";
  int copies = 0;
  auto openSong = [&]() -> CTarvelinDoc* {
    const std::string path = dir + "/song" + std::to_string(++copies) + ".wrk";
    std::filesystem::copy_file(source, path);
    EXPECT_TRUE(CShellHooks::Get().openDocumentFile(path.c_str()));
    AfxPumpMessages();
    CTarvelinDoc* doc = nullptr;
    for (CDocument* d : GetDocTemplate()->GetDocuments())
      if (d->GetPathName() == path.c_str()) doc = dynamic_cast<CTarvelinDoc*>(d);
    // Played on the internal clock: no wait for an outside one.
    if (doc) doc->GetSeq()->SetClock(CSeq::Clock(0));
    return doc;
  };
  CTarvelinDoc* song = openSong();
  ASSERT_NE(song, nullptr);
  // The song's windows as it opened, and its own one, which each item starts from.
  // The song's own window: its track view's frame.
  auto ownWindowOf = [](CTarvelinDoc* doc) -> CMDIChildWnd* {
    for (CView* v : doc->GetViews())
      for (CWnd* w = v; w; w = w->GetParent())
        if (auto* t = dynamic_cast<CTrackViewFrame*>(w)) return t;
    return nullptr;
  };
  CMDIChildWnd* own = ownWindowOf(song);
  ASSERT_NE(own, nullptr);
  int shown = 0;
  CMessageBoxAnswer cancelBoxes(IDCANCEL);
  const size_t boxesAtStart = AfxMessageBoxLog().size();
  CDialog::SetModalHook([&](CDialog* d) {
    ++shown;
    d->EndDialog(IDCANCEL);
  });
  CPropertySheet::SetModalHook([&](CPropertySheet* sheet) {
    ++shown;
    sheet->EndDialog(IDCANCEL);
  });
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++shown;
      d->reject();
    }
  });
  other.start(5);
  std::vector<Item> items;
  Walk(Frame()->GetMenu(), "", items);
  ASSERT_GT(items.size(), 150u);
  // Left out: Exit ends the program under the test.
  // Left out: Exit ends the program under the test; Send hands the song to
  // the desktop's mail program; Panic's work is the messages at the MIDI
  // outputs (its own tests read them at the capture device).
  const std::set<UINT> leftOut = {ID_APP_EXIT, ID_FILE_SEND, ID_TRANSPORT_PANIC};
  std::set<CMenu*> opened;
  std::vector<std::string> nothing;
  int ran = 0;
  for (const Item& it : items) {
    if (leftOut.count(it.id)) continue;
    if (opened.insert(it.popup).second) Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)it.popup->m_hMenu, 0);
    ActivateMdiChild(own);
    // Each item starts with Now inside a selected range (after the first
    // marker, for Previous Marker), so that the Go and
    // range commands have somewhere to move.
    CMarkerList* markers = song->GetSeq()->GetMarkers();
    const bool previous = it.id == ID_TRANSPORT_PREV_MARKER && markers && markers->GetCount() > 0;
    song->GetSeq()->SetNow(previous ? (DWORD)markers->GetTicks(*markers->GetAt(0)) + 1 : 480);
    song->GetSelection()->SetTimeRange(240, 960);
    song->SetModifiedFlag(FALSE);
    // What Cut and Copy put on the clipboard shows against an empty one.
    if (it.id == ID_EDIT_CUT || it.id == ID_EDIT_COPY) g_ClipboardSeq.Clear();
    AfxPumpMessages();
    CCmdUI ui;
    ui.m_nID = it.id;
    ui.DoUpdate(Frame(), TRUE);
    if (!ui.m_bEnabled) continue;
    const Seen before = Look(Frame(), song, it.id);
    const int shownBefore = shown;
    const size_t boxes = AfxMessageBoxLog().size();
    const size_t songs = GetDocTemplate()->GetDocuments().size();
    Frame()->SendMessage(WM_COMMAND, it.id, 0);
    // Playing is seen at once, and stopped before the loop runs again.
    const bool started = CAppShell::Get()->m_bPlaying && !before.playing;
    if (CAppShell::Get()->m_bPlaying) Frame()->SendMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
    AfxPumpMessages();
    ++ran;
    const bool songGone = std::find(GetDocTemplate()->GetDocuments().begin(), GetDocTemplate()->GetDocuments().end(),
                                    song) == GetDocTemplate()->GetDocuments().end();
    const bool seen = started || shown != shownBefore || AfxMessageBoxLog().size() != boxes ||
                      GetDocTemplate()->GetDocuments().size() != songs || songGone ||
                      !(Look(Frame(), song, it.id) == before);
    if (!seen) nothing.push_back(it.path + " (" + std::to_string(it.id) + ")");
    // Back to the start for the next item.
    if (CAppShell::Get()->m_bPlaying) Frame()->SendMessage(WM_COMMAND, ID_TRANSPORT_STOP, 0);
    for (CDocTemplate* t : Templates())
      for (CDocument* d : std::vector<CDocument*>(t->GetDocuments()))
        if (d != song) {
          d->SetModifiedFlag(FALSE);
          d->OnCloseDocument();
        }
    if (songGone) {
      song = openSong();
      ASSERT_NE(song, nullptr);
      own = ownWindowOf(song);
      ASSERT_NE(own, nullptr);
    }
    // The views it opened stay: each kind keeps one a song, so the next
    // item that opens one still shows it coming forward.
    AfxPumpMessages();
  }
  CDialog::SetModalHook(nullptr);
  CPropertySheet::SetModalHook(nullptr);
  other.stop();
  EXPECT_GT(ran, 100);
  EXPECT_GE(AfxMessageBoxLog().size(), boxesAtStart);
  EXPECT_EQ(nothing, std::vector<std::string>{}) << "enabled, and nothing could be seen to happen";
  song->SetModifiedFlag(FALSE);
}

// Ctrl+S saves the active song, also when nothing changed since it was opened.
TEST_F(ShellTest, CtrlSSavesAnUnchangedSong) {
  ASSERT_TRUE(Start());
  CDocument* doc = GetDocTemplate()->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  AfxPumpMessages();
  const std::string path = FmSettingsFile("CtrlS.wrk");
  remove(path.c_str());
  doc->SetPathName(path.c_str(), FALSE);
  doc->SetModifiedFlag(FALSE);
  // The key as the user presses it, through the window system's road.
  QWidget* target = Frame()->MDIGetActive() ? Frame()->MDIGetActive()->AfxGetWidget() : Frame()->AfxGetWidget();
  QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
  AfxSetAsyncKeyState(VK_CONTROL, false);
  AfxPumpMessages();
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << "the song was written";
  EXPECT_GT(st.st_size, 0);
  remove(path.c_str());
}

// Window > Tile in Rows puts the song windows one above the other, each as
// wide as the client; Tile in Columns side by side, each as high.
TEST_F(ShellTest, TileInRowsAndInColumns) {
  ASSERT_TRUE(Start());
  for (int i = 0; i < 2; ++i) {
    CDocument* doc = GetDocTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);   // the next new song does not replace it
  }
  AfxPumpMessages();
  std::vector<CMDIChildWnd*> children = Frame()->MDIGetChildren();
  ASSERT_EQ(children.size(), 2u);
  CRect client;
  Frame()->GetClientWindow()->GetClientRect(&client);
  auto rectOf = [&](CMDIChildWnd* c) {
    CRect r;
    c->GetWindowRect(&r);
    Frame()->GetClientWindow()->ScreenToClient(&r);
    return r;
  };
  Frame()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ, 0);
  AfxPumpMessages();
  // (The client's own edge takes a few pixels.)
  CRect a = rectOf(children[0]), b = rectOf(children[1]);
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_GT(a.Width(), client.Width() - 40);
  EXPECT_EQ(a.left, b.left);
  EXPECT_LE(std::min(a.bottom, b.bottom), std::max(a.top, b.top)) << "one above the other";
  Frame()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
  AfxPumpMessages();
  a = rectOf(children[0]);
  b = rectOf(children[1]);
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_GT(a.Height(), client.Height() - 40);
  EXPECT_EQ(a.top, b.top);
  EXPECT_LE(std::min(a.right, b.right), std::max(a.left, b.left)) << "side by side";
  for (CMDIChildWnd* c : children) c->GetActiveDocument()->SetModifiedFlag(FALSE);
}

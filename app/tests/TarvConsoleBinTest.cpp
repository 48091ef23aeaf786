// The track console's effects bin over a counting chain of its own: menu
// insertion, deletion, keyboard moves with Ctrl, clicks, the EQ switch,
// drops from a bin of this process only (size, origin and token checked),
// and refusals reported with the chain left as it was.
#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AfxClipboard.h"
#include "AfxMsgBox.h"
#include "CBinScrollButtons.h"
#include "CAppShell.h"
#include "CMenu.h"
#include "COleDataObject.h"
#include "CPatchPointCtrl.h"
#include "CShellHooks.h"
#include "IPlugInCommands.h"
#include "SeqEngine.h"
#include "Transport.h"
#include "TarvConsoleTestSupport.h"
#include "dshow/DShow.h"

namespace {

using consoletest::TarvConsoleTest;

const CLSID kA = {0xA1, 0, 0, {0}}, kB = {0xB2, 0, 0, {0}}, kC = {0xC3, 0, 0, {0}}, kEq = {0xE4, 0, 0, {0}};

// An effect object: a MIDI plug-in, an audio filter, optionally with the
// EQ switch.
class CFakeEffect : public IEqSwitch {
public:
  CFakeEffect(BOOL bMidi, BOOL bEq) : m_bMidi(bMidi), m_bEq(bEq) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || (iid == IID_IEqSwitch && m_bEq) || (iid == IID_IMfxEventFilter && m_bMidi) ||
        (iid == IID_IBaseFilter && !m_bMidi)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_nRefs; }
  STDMETHOD_(ULONG, Release)() override { return --m_nRefs; }
  STDMETHOD_(void, SetParam)(LONG) override {}
  STDMETHOD_(int, GetSwitch)() override { return m_nSwitch; }
  STDMETHOD_(HRESULT, ToggleSwitch)() override {
    m_nSwitch = !m_nSwitch;
    return S_OK;
  }
  ULONG m_nRefs = 1;
  int m_nSwitch = 0;
  BOOL m_bMidi, m_bEq;
};

// A MIDI chain that counts what is asked of it.
class CCountingChain : public ::IFxChain {
public:
  struct Entry {
    CLSID clsid;
    std::shared_ptr<CFakeEffect> fx;
  };
  int GetCount() override { return (int)entries.size(); }
  BOOL Insert(int i, REFCLSID clsid) override {
    ++inserts;
    if (refuse || i < 0 || i > (int)entries.size()) return FALSE;
    entries.insert(entries.begin() + i, Entry{clsid, std::make_shared<CFakeEffect>(TRUE, clsid == kEq)});
    return TRUE;
  }
  BOOL Remove(int i) override {
    ++removes;
    if (refuse || i < 0 || i >= (int)entries.size()) return FALSE;
    // A caller may still hold a reference to what it removed, as a real
    // chain allows: the effect lives on with the chain.
    removed.push_back(entries[(size_t)i]);
    entries.erase(entries.begin() + i);
    return TRUE;
  }
  BOOL GetInfo(int i, FxInfo* p) override {
    if (i < 0 || i >= (int)entries.size()) return FALSE;
    std::memset(p, 0, sizeof *p);
    p->clsid = entries[(size_t)i].clsid;
    std::snprintf(p->szName, sizeof p->szName, "chain %02X", entries[(size_t)i].clsid.Data1);
    return TRUE;
  }
  BOOL GetAt(int i, IUnknown** out) override {
    if (i < 0 || i >= (int)entries.size()) return FALSE;
    *out = entries[(size_t)i].fx.get();
    (*out)->AddRef();
    return TRUE;
  }
  BOOL Move(int i, ::IFxChain* target, int j) override {
    ++moves;
    auto* t = static_cast<CCountingChain*>(target);
    if (refuse || i < 0 || i >= (int)entries.size() || j < 0 || j > (int)t->entries.size()) return FALSE;
    Entry e = entries[(size_t)i];
    if (t == this) {
      entries.erase(entries.begin() + i);
      t->entries.insert(t->entries.begin() + (i < j ? j - 1 : j), e);
    } else {
      entries.erase(entries.begin() + i);
      t->entries.insert(t->entries.begin() + j, e);
    }
    return TRUE;
  }
  int RemoveAll() override { return 0; }
  int GetOption() override { return 0; }
  void SetOption(LONG) override {}
  void Update() override {}
  void SetOwner(void*) override {}
  void* GetOwner() override { return nullptr; }
  BOOL InsertExisting(int, IMfxEventFilter*) override { return FALSE; }

  std::vector<DWORD> Order() const {
    std::vector<DWORD> out;
    for (const Entry& e : entries) out.push_back(e.clsid.Data1);
    return out;
  }
  std::vector<Entry> entries, removed;
  int inserts = 0, removes = 0, moves = 0;
  BOOL refuse = FALSE;
};

// The MIDI plug-ins the menu offers: A, B, C at 0xDE00 upward.
class CFakeManager : public IPlugInCommands {
public:
  BOOL IsCommandEnabled(UINT, CTarvelinDoc*) override { return TRUE; }
  void RunCommand(UINT, CTarvelinDoc*) override {}
  void BuildMenu(CMenu* pMenu, BOOL) override {
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 0xDE00, "Alpha Tool");
    popup.AppendMenu(MF_STRING, 0xDE01, "Beta");
    pMenu->DeleteMenu(0, MF_BYPOSITION);
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup.Detach(), "MIDI Plug-ins");
  }
  BOOL DescribeCommand(UINT nId, CLSID* pClsid, std::string* a, std::string* b) override {
    if (nId != 0xDE00 && nId != 0xDE01) return FALSE;
    *pClsid = nId == 0xDE00 ? kA : kB;
    *a = nId == 0xDE00 ? "Alpha" : "Beta";
    *b = nId == 0xDE00 ? "Tool" : "Beta";
    return TRUE;
  }
  BOOL DescribeClsid(REFCLSID clsid, std::string* a, std::string* b) override {
    if (clsid != kA) return FALSE;
    *a = "Alpha";
    *b = "Tool";
    return TRUE;
  }
};

class TarvConsoleBin : public TarvConsoleTest {
protected:
  void SetUp() override {
    TarvConsoleTest::SetUp();
    m_oldMidi = IPlugInCommands::GetMidiInstance();
    IPlugInCommands::SetMidiInstance(&m_manager);
    m_parent = std::make_unique<CWnd>();
    ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "bins", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0, nullptr));
    m_bin = MakeBin(&m_chain, CRect(10, 10, 110, 200));
    m_answer = std::make_unique<CMessageBoxAnswer>(IDOK);
    CShellHooks::Get().reportAudioError = [this] {
      ++m_nReports;
      return FALSE;
    };
  }
  void TearDown() override {
    CShellHooks::Get().reportAudioError = nullptr;
    AfxSetTrackPopupHook(nullptr);
    m_bins.clear();
    m_parent.reset();
    IPlugInCommands::SetMidiInstance(m_oldMidi);
    m_answer.reset();
    TarvConsoleTest::TearDown();
  }
  CPatchPointCtrl* MakeBin(CCountingChain* chain, CRect rc) {
    m_bins.push_back(std::make_unique<CPatchPointCtrl>(m_doc, nullptr));
    CPatchPointCtrl* bin = m_bins.back().get();
    EXPECT_TRUE(bin->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, m_parent.get(), 501));
    bin->SetTarget(chain, TRUE, FALSE);
    return bin;
  }
  void Fill(CCountingChain& chain, CPatchPointCtrl* bin, std::vector<CLSID> ids) {
    for (const CLSID& c : ids) chain.Insert(chain.GetCount(), c);
    bin->SetTarget(&chain, TRUE, TRUE);
    chain.inserts = chain.removes = chain.moves = 0;
  }
  CPoint Row(CPatchPointCtrl* bin, int i) { return bin->GetEntry(i).rc.CenterPoint(); }
  static void Key(CPatchPointCtrl* bin, UINT vk, bool ctrl) {
    if (ctrl) AfxSetAsyncKeyState(VK_CONTROL, true);
    bin->OnKeyDown(vk, 1, 0);
  }
  static void ReleaseCtrl(CPatchPointCtrl* bin) {
    AfxSetAsyncKeyState(VK_CONTROL, false);
    bin->OnKeyUp(VK_CONTROL, 1, 0);
  }
  // The menu's items as they stand when it opens: (text, enabled).
  std::vector<std::pair<std::string, bool>> MenuAt(CPatchPointCtrl* bin, CPoint p, UINT choose) {
    std::vector<std::pair<std::string, bool>> items;
    AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
      CMenu* m = CMenu::FromHandle(h);
      for (int i = 0; i < m->GetMenuItemCount(); ++i) {
        CString t;
        m->GetMenuString((UINT)i, t, MF_BYPOSITION);
        const UINT state = m->GetMenuState((UINT)i, MF_BYPOSITION);
        if (!t.IsEmpty()) items.emplace_back(t.GetString(), !(state & MF_GRAYED));
      }
      return choose;
    });
    bin->ShowContextMenu(p);
    AfxSetTrackPopupHook(nullptr);
    AfxPumpMessages();
    return items;
  }

  CFakeManager m_manager;
  IPlugInCommands* m_oldMidi = nullptr;
  std::unique_ptr<CWnd> m_parent;
  std::vector<std::unique_ptr<CPatchPointCtrl>> m_bins;
  CCountingChain m_chain;
  CPatchPointCtrl* m_bin = nullptr;
  std::unique_ptr<CMessageBoxAnswer> m_answer;
  int m_nReports = 0;
};

TEST_F(TarvConsoleBin, AnEmptyBinTipsItsMenuGreysDeleteAndAChosenPlugInIsAppended) {
  EXPECT_STREQ(m_bin->GetTipText(CPoint(5, 5)).GetString(), "Right click to patch an effect");
  auto items = MenuAt(m_bin, CPoint(20, 100), 0xDE00);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], (std::pair<std::string, bool>{"&Delete", false}));
  EXPECT_EQ(items[1].first, "Alpha Tool");
  EXPECT_EQ(m_chain.Order(), (std::vector<DWORD>{0xA1}));
  ASSERT_EQ(m_bin->GetCount(), 1);
  EXPECT_STREQ(m_bin->GetEntry(0).info.szName, "Alpha Tool");
  EXPECT_STREQ(m_bin->GetEntry(0).display.GetString(), "Alpha Tool");
  EXPECT_TRUE(m_doc->IsModified());
  // A second one lands below the first, and Delete is enabled on a row.
  items = MenuAt(m_bin, CPoint(20, 180), 0xDE01);
  EXPECT_EQ(m_chain.Order(), (std::vector<DWORD>{0xA1, 0xB2}));
  items = MenuAt(m_bin, Row(m_bin, 0), 0);
  EXPECT_EQ(items[0], (std::pair<std::string, bool>{"&Delete", true}));
  // Loaded again, a known plug-in shows its second name and both in its tip.
  m_bin->SetTarget(&m_chain, TRUE, TRUE);
  EXPECT_STREQ(m_bin->GetEntry(0).info.szName, "Tool");
  EXPECT_STREQ(m_bin->GetTipText(Row(m_bin, 0)).GetString(), "Alpha Tool");
  EXPECT_STREQ(m_bin->GetTipText(Row(m_bin, 1)).GetString(), "chain B2");
}

TEST_F(TarvConsoleBin, ClicksSelectAndCtrlArrowsMoveOnRelease) {
  Fill(m_chain, m_bin, {kA, kB, kC});
  m_bin->OnLButtonDown(0, CPoint(20, 190));   // below the last row
  EXPECT_EQ(m_bin->GetSelectedIndex(), 0);
  EXPECT_EQ(m_chain.moves, 0);
  struct Case {
    int from;
    UINT key;
    int presses;
    std::vector<DWORD> expect;
  } cases[] = {
      {0, VK_DOWN, 1, {0xA1, 0xB2, 0xC3}},
      {0, VK_DOWN, 2, {0xB2, 0xA1, 0xC3}},
      {2, VK_UP, 2, {0xC3, 0xA1, 0xB2}},
  };
  for (const Case& c : cases) {
    m_chain.entries.clear();
    Fill(m_chain, m_bin, {kA, kB, kC});
    m_bin->SetFocus();
    m_bin->OnLButtonDown(0, Row(m_bin, c.from));
    for (int i = 0; i < c.presses; ++i) Key(m_bin, c.key, true);
    EXPECT_TRUE(m_bin->IsMoving());
    ReleaseCtrl(m_bin);
    EXPECT_EQ(m_chain.Order(), c.expect) << c.from << " " << c.presses;
    EXPECT_FALSE(m_bin->IsMoving());
  }
}

TEST_F(TarvConsoleBin, DeletingTheLastSelectsTheOneBeforeAndARefusalIsReported) {
  Fill(m_chain, m_bin, {kA, kB, kC});
  m_bin->SetFocus();
  m_bin->OnLButtonDown(0, Row(m_bin, 2));
  Key(m_bin, VK_DELETE, false);
  EXPECT_EQ(m_chain.Order(), (std::vector<DWORD>{0xA1, 0xB2}));
  EXPECT_EQ(m_bin->GetSelectedIndex(), 1);
  m_chain.refuse = TRUE;
  Key(m_bin, VK_DELETE, false);
  EXPECT_EQ(m_nReports, 1);
  EXPECT_EQ(m_bin->GetCount(), 2);
  MenuAt(m_bin, CPoint(20, 180), 0xDE00);   // a failed insertion: reported, nothing added
  EXPECT_EQ(m_nReports, 2);
  EXPECT_EQ(m_bin->GetCount(), 2);
}

TEST_F(TarvConsoleBin, AnEqEffectReadsEqAndItsBoxTogglesWhilePlaying) {
  Fill(m_chain, m_bin, {kA, kEq});
  EXPECT_STREQ(m_bin->GetEntry(1).info.szName, "EQ");
  EXPECT_FALSE(m_bin->IsEq(0));
  ASSERT_TRUE(m_bin->IsEq(1));
  SetPlaying(TRUE);
  m_bin->OnLButtonDown(0, m_bin->SwitchBox(1).CenterPoint());
  SetPlaying(FALSE);
  EXPECT_EQ(m_chain.entries[1].fx->m_nSwitch, 1);
}

// The EQ row as painted: the bar shades from blue down to light blue; the
// switch box, off, from red down to light red, and on it is no red at all.
TEST_F(TarvConsoleBin, TheEqBarAndTheSwitchBoxOffAreShadedTopToBottom) {
  Fill(m_chain, m_bin, {kEq});
  ASSERT_TRUE(m_bin->IsEq(0));
  auto grab = [&] {
    m_bin->Invalidate(TRUE);
    m_bin->UpdateWindow();
    return m_bin->AfxGetWidget()->grab().toImage();
  };
  auto rgb = [](const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return std::vector<int>{c.red(), c.green(), c.blue()};
  };
  const CRect row = m_bin->GetEntry(0).rc, box = m_bin->SwitchBox(0);
  const int barX = row.left + 4, top = row.top + 1, bottom = row.bottom - 2;
  QImage img = grab();
  EXPECT_EQ(rgb(img, barX, top), (std::vector<int>{0, 0, 255}));
  const std::vector<int> low = rgb(img, barX, bottom);
  EXPECT_GT(low[0], 100) << "lighter towards the bottom";
  EXPECT_EQ(low[2], 255);
  const int boxX = box.CenterPoint().x;
  const std::vector<int> boxTop = rgb(img, boxX, box.top + 2), boxLow = rgb(img, boxX, box.bottom - 3);
  EXPECT_EQ(boxTop[0], 255);
  EXPECT_LT(boxTop[1], boxLow[1]) << "the red box lightens downwards";
  m_chain.entries[0].fx->m_nSwitch = 1;
  img = grab();
  const std::vector<int> on = rgb(img, boxX, box.CenterPoint().y);
  EXPECT_FALSE(on[0] == 255 && on[1] < 200) << "no red while the switch is on";
}

// More effects than the bin shows: the arrow pictures stand at its right
// corners, scroll it, and every shown row has a tip of its own; with room
// enough they hide again.
TEST_F(TarvConsoleBin, TheArrowsScrollAShortBinAndEachShownRowHasItsTip) {
  CCountingChain chain;
  CPatchPointCtrl* bin = MakeBin(&chain, CRect(150, 10, 250, 50));
  Fill(chain, bin, {kA, kB, kC, kEq});
  CBinScrollButtons& arrows = bin->GetScrollButtons();
  ASSERT_TRUE(arrows.IsShown());
  EXPECT_EQ(arrows.Up().m_nBitmapId, 402u);
  EXPECT_EQ(arrows.Down().m_nBitmapId, 393u);
  CRect client, up, down;
  bin->GetClientRect(&client);
  arrows.Up().GetWindowRect(&up);
  arrows.Down().GetWindowRect(&down);
  bin->ScreenToClient(&up);
  bin->ScreenToClient(&down);
  const CSize size = CBinScrollButtons::ButtonSize();
  EXPECT_EQ(size.cx, 10 + GetSystemMetrics(SM_CXEDGE)) << "the picture's width and the edge";
  EXPECT_EQ(up.TopLeft(), CPoint(client.right - size.cx - 1, 1));
  EXPECT_EQ(down.TopLeft(), CPoint(client.right - size.cx - 1, client.bottom - size.cy - 1));
  EXPECT_EQ(up.Size(), size);
  struct Step {
    UINT id;
    int first;
    const char* tipOfTopRow;
  } steps[] = {{CBinScrollButtons::ID_DOWN, 1, "chain B2"},
               {CBinScrollButtons::ID_DOWN, 2, "chain C3"},
               {CBinScrollButtons::ID_UP, 1, "chain B2"}};
  for (const Step& s : steps) {
    CChkBit& b = s.id == CBinScrollButtons::ID_DOWN ? arrows.Down() : arrows.Up();
    bin->SendMessage(WM_COMMAND, MAKEWPARAM(s.id, 0), (LPARAM)b.m_hWnd);
    EXPECT_EQ(bin->GetFirstVisible(), s.first);
    EXPECT_STREQ(bin->GetTipText(Row(bin, s.first)).GetString(), s.tipOfTopRow);
    EXPECT_STREQ(bin->GetTipText(Row(bin, s.first + 1)).GetString(), bin->GetEntry(s.first + 1).info.szName);
  }
  bin->MoveWindow(150, 10, 100, 200);
  EXPECT_FALSE(arrows.IsShown());
  EXPECT_EQ(bin->GetFirstVisible(), 0);
  EXPECT_STREQ(bin->GetTipText(Row(bin, 0)).GetString(), "Alpha Tool") << "a known plug-in's two names";
  EXPECT_STREQ(bin->GetTipText(Row(bin, 3)).GetString(), "EQ");
  m_bins.pop_back();   // the bin goes before the chain whose EQ switch it holds
}

// A track without a chain: the bin is of its strip's kind already (the MIDI
// menu), and the first effect chosen makes the track's chain; when none can
// be made the insertion is reported and nothing is listed.
TEST_F(TarvConsoleBin, TheFirstEffectOfATrackWithoutAChainMakesItsChain) {
  m_bins.push_back(std::make_unique<CPatchPointCtrl>(m_doc, nullptr));
  CPatchPointCtrl* bin = m_bins.back().get();
  ASSERT_TRUE(bin->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(150, 10, 250, 200), m_parent.get(), 501));
  CCountingChain made;
  int asked = 0;
  bool canMake = false;
  bin->SetChainMaker(TRUE, [&] {
    ++asked;
    return canMake ? CPatchPointCtrl::CChain(&made) : CPatchPointCtrl::CChain();
  });
  EXPECT_TRUE(bin->IsMidiTarget());
  auto items = MenuAt(bin, CPoint(20, 100), 0xDE00);
  EXPECT_EQ(m_nReports, 1) << "no chain could be made";
  EXPECT_EQ(bin->GetCount(), 0);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[1].first, "Alpha Tool") << "the MIDI plug-ins";
  canMake = true;
  MenuAt(bin, CPoint(20, 100), 0xDE00);
  EXPECT_EQ(made.Order(), (std::vector<DWORD>{0xA1}));
  EXPECT_EQ(bin->GetCount(), 1);
  MenuAt(bin, CPoint(20, 180), 0xDE01);
  EXPECT_EQ(made.Order(), (std::vector<DWORD>{0xA1, 0xB2}));
  EXPECT_EQ(asked, 2) << "made once, then used";
  m_bins.pop_back();   // the bin goes before its chain
}

// ---- drops

class TarvConsoleBinDrop : public TarvConsoleBin {
protected:
  // The data of a drag with the record (and, unless told, the origin).
  void Offer(const std::string& record, const std::string& origin) {
    m_mime = std::make_unique<QMimeData>();
    auto put = [&](CLIPFORMAT cf, const std::string& bytes) {
      m_mime->setData(QString::fromStdString(AfxClipboardMimeType(cf)), QByteArray(bytes.data(), (int)bytes.size()));
    };
    put(CPatchPointCtrl::RecordFormat(), record);
    if (!origin.empty()) put(CPatchPointCtrl::OriginFormat(), origin);
    m_data.AfxAttach(m_mime.get());
  }
  BOOL Drop(CPatchPointCtrl* to, CPoint p, DWORD keys = 0) {
    CPatchPointDropTarget target(to);
    target.m_nKind = 1;
    if (target.OnDragEnter(to, &m_data, keys, p) != DROPEFFECT_MOVE) return FALSE;
    return target.OnDrop(to, &m_data, DROPEFFECT_MOVE, p);
  }
  std::unique_ptr<QMimeData> m_mime;
  COleDataObject m_data;
};

TEST_F(TarvConsoleBinDrop, ADroppedRowMovesWithinTheBinAndNeverOntoItself) {
  Fill(m_chain, m_bin, {kA, kB, kC});
  // Each drag as the bin runs it: the record of the row, the drop, then the
  // source's own entry gone (here: the list read again).
  auto drag = [&](int from, CPoint to) {
    m_bin->BeginDragOf(from);
    Offer(m_bin->MakeDragRecord(from), CPatchPointCtrl::MakeDragOrigin());
    const BOOL ok = Drop(m_bin, to);
    m_bin->EndDrag();
    m_bin->SetTarget(&m_chain, TRUE, TRUE);
    return ok;
  };
  EXPECT_FALSE(drag(2, Row(m_bin, 2)));   // onto its own row
  EXPECT_EQ(m_chain.moves, 0) << "the chain is not asked";
  EXPECT_TRUE(drag(2, Row(m_bin, 0)));
  EXPECT_EQ(m_chain.Order(), (std::vector<DWORD>{0xC3, 0xA1, 0xB2}));
  EXPECT_TRUE(drag(0, CPoint(20, 190)));   // below the last row: last
  EXPECT_EQ(m_chain.Order(), (std::vector<DWORD>{0xA1, 0xB2, 0xC3}));
}

TEST_F(TarvConsoleBinDrop, OnlyWholeRecordsOfThisSessionsLiveBinsOfTheKindAreTaken) {
  Fill(m_chain, m_bin, {kA, kB});
  CCountingChain other;
  CPatchPointCtrl* to = MakeBin(&other, CRect(150, 10, 250, 200));
  const std::string record = m_bin->MakeDragRecord(0), origin = CPatchPointCtrl::MakeDragOrigin();
  std::string unknown = record;
  unknown[4] ^= 0x5A;   // a token no live bin has
  std::string stranger = origin;
  stranger[0] ^= 1;   // another process
  struct Case {
    const char* what;
    std::string record, origin;
  } cases[] = {
      {"159 bytes", record.substr(0, 159), origin},
      {"161 bytes", record + std::string(1, '\0'), origin},
      {"36 bytes", record.substr(0, 36), origin},
      {"another process", record, stranger},
      {"no origin", record, ""},
      {"an unknown token", unknown, origin},
  };
  for (const Case& c : cases) {
    Offer(c.record, c.origin);
    EXPECT_FALSE(Drop(to, CPoint(20, 20))) << c.what;
  }
  EXPECT_EQ(m_chain.moves + other.moves, 0);
  // A Ctrl drag never drops; a whole record moves the effect across.
  Offer(record, origin);
  EXPECT_FALSE(Drop(to, CPoint(20, 20), MK_CONTROL));
  EXPECT_TRUE(Drop(to, CPoint(20, 20)));
  EXPECT_EQ(other.Order(), (std::vector<DWORD>{0xA1}));
  EXPECT_EQ(to->GetCount(), 1);
  // A MIDI effect is refused by an audio bin.
  CPatchPointDropTarget audio(to);
  audio.m_nKind = 0;
  Offer(m_bin->MakeDragRecord(0), origin);
  EXPECT_EQ(audio.OnDragEnter(to, &m_data, 0, CPoint(20, 20)), (DROPEFFECT)DROPEFFECT_NONE);
  // While another song plays the drop is refused as Delete is.
  CSeq* playing = CSeq::Create();
  CSeq* kept = g_SeqEngine.pPlaySong;
  g_SeqEngine.pPlaySong = playing;
  SetPlaying(TRUE);
  ASSERT_NE(GetTransportSeq(), m_seq);
  EXPECT_FALSE(to->CanEditChain());
  Offer(m_bin->MakeDragRecord(0), origin);
  EXPECT_FALSE(Drop(to, CPoint(20, 20)));
  Key(m_bin, VK_DELETE, false);   // Delete beeps the same
  SetPlaying(FALSE);
  g_SeqEngine.pPlaySong = kept;
  CSeq::Destroy(playing);
  EXPECT_EQ(other.Order(), (std::vector<DWORD>{0xA1}));
  EXPECT_EQ(m_chain.Order(), (std::vector<DWORD>{0xB2}));
}

}  // namespace

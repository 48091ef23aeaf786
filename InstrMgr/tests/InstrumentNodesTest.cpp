// The nodes of the instrument manager over real engine objects: bank and
// entry labels typed as "number = name", names that clash, placeholders
// confirmed, drops accepted and refused, deletions with and without a
// question, and New refused at a list's last number.
#include <memory>

#include "AfxCtrl.h"
#include "CInstrumentNodes.h"
#include "CNameNodes.h"
#include "InstrMgrTestSupport.h"
#include "win32/Win32Beep.h"

using namespace instrmgrtest;

namespace {

// Takes over the beep sink while it lives and puts the earlier one back on destruction, so a test
// counts beeps by holding one on its stack. The counter is declared first and is therefore zero
// before the sink is installed.
struct BeepCount : IBeepSink {
  int tones = 0;
  IBeepSink* previous = SetBeepSink(this);
  ~BeepCount() override { SetBeepSink(previous); }
  // The comparison adds 1 for a real frequency and 0 for frequency 0, so a silent call leaves the
  // count alone.
  void Tone(DWORD freq, DWORD) override { tones += freq != 0; }
};

// A window holding the two trees, routing their notifications to the nodes.
class CTreesHost : public CWnd {
 public:
  // A tree control sends its notifications to its parent window, so without this override the end
  // of a label edit would not reach a node. The return value says whether the message was handled,
  // and the answer for the control goes out through result.
  BOOL OnNotify(WPARAM, LPARAM l, LRESULT* result) override {
    return InstrTreeNotify(reinterpret_cast<NMHDR*>(l), result);
  }
};

class InstrumentNodes : public InstrMgrTest {
 protected:
  // The engine's lists and the synthesizer must exist before the root nodes are inserted, because
  // the tests find their rows in the trees straight afterwards. That is why the base SetUp runs
  // first.
  void SetUp() override {
    InstrMgrTest::SetUp();
    ASSERT_TRUE(host_.CreateEx(0, "InstrNodesHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 600},
                               nullptr, 0));
    // TVS_EDITLABELS is what lets the tests open a label and type into it.
    const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
    ASSERT_TRUE(instr.Create(style, RECT{0, 0, 290, 590}, &host_, 1));
    ASSERT_TRUE(names.Create(style, RECT{300, 0, 590, 590}, &host_, 2));
    // Both trees are entered in the shared record before the first node goes in. The base TearDown
    // replaces the record with a fresh one, so these pointers do not outlive the test.
    InstrMgrShared().pInstrTree = &instr;
    InstrMgrShared().pNamesTree = &names;
    auto* root = new CNodeRootInstruments(&instr);
    ASSERT_NE(root->Insert(TVI_ROOT, TVI_LAST), nullptr);
    // Inserting with TVI_LAST keeps the roots in the order written here, which the first test
    // compares row by row.
    for (CTreeViewNode* n : std::initializer_list<CTreeViewNode*>{
             new CNodeRootPatchNames(&names), new CNodeRootNoteNames(&names), new CNodeRootCtrlNames(&names),
             new CNodeRootRpnNames(&names), new CNodeRootNrpnNames(&names), new CNodeRootBankSel(&names)})
      ASSERT_NE(n->Insert(TVI_ROOT, TVI_LAST), nullptr);
  }
  // The trees are emptied while the engine objects are still there, since list nodes hold plain
  // pointers to them. The base TearDown, which destroys those objects, has to come last.
  void TearDown() override {
    instr.DeleteAllItems();
    names.DeleteAllItems();
    if (host_.m_hWnd) host_.DestroyWindow();
    InstrMgrTest::TearDown();
  }
  HTREEITEM SynthItem() { return Child(instr, instr.GetRootItem(), "Test Synth"); }
  // If the instrument is missing, SynthItem gives null and Child searches the top level instead.
  // The one row there is "Instruments", so the result is null again.
  HTREEITEM BankRoot() { return Child(instr, SynthItem(), "Patch Names for Banks"); }
  HTREEITEM SetRoot(const char* label) { return Child(names, nullptr, label); }
  // Gives null when the node is of another class, so tests assert the result before using it.
  template <class T>
  T* Node(CTreeCtrl& tree, HTREEITEM h) {
    return dynamic_cast<T*>(CTreeViewNode::FromItem(&tree, h));
  }
  // The instrument's own patch entries: bank and list name.
  std::vector<std::pair<int, std::string>> Banks() {
    // Pairs come in the engine's order, which differs from the tree's. Bank -1 is the entry the
    // tree shows as "*", and an entry without a list yields an empty name.
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < synth->GetPatchEntryCount(); ++i) {
      int b = 0;
      CNameList* l = nullptr;
      synth->GetPatchEntry(i, &b, &l);
      out.emplace_back(b, l ? l->GetListName() : "");
    }
    return out;
  }
  CTreesHost host_;
  CTreeCtrl instr, names;
};

}  // namespace

// Reads both trees as SetUp left them and compares them with what the base fixture put into the
// engine. The comparisons of whole vectors also fail on a surplus row or a wrong order.
TEST_F(InstrumentNodes, TheTreesShowTheEnginesObjects) {
  EXPECT_EQ(Labels(instr, nullptr), (std::vector<std::string>{"Instruments"}));
  EXPECT_EQ(Labels(instr, instr.GetRootItem()), (std::vector<std::string>{"Test Synth"})) << "no <default>";
  const auto kids = Labels(instr, SynthItem());
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_EQ(kids[0], "Patch Names for Banks");
  // rfind with position 0 can match at the start alone, so this tests the prefix and leaves open
  // which default list is named after it.
  EXPECT_EQ(kids[1].rfind("Controller Names = ", 0), 0u);
  EXPECT_EQ(kids[2].rfind("RPN Names = ", 0), 0u);
  EXPECT_EQ(kids[3].rfind("NRPN Names = ", 0), 0u);
  EXPECT_EQ(kids[4], "Bank Select Method = Normal");
  // The base fixture set General MIDI for bank -1, and the label writes that bank as an asterisk.
  EXPECT_EQ(Labels(instr, BankRoot()), (std::vector<std::string>{"* = General MIDI"}));
  EXPECT_EQ(Labels(names, nullptr), (std::vector<std::string>{"Patch Names", "Note Names", "Controller Names",
                                                              "RPN Names", "NRPN Names", "Bank Select Methods"}));
  HTREEITEM pianoItem = Child(names, SetRoot("Patch Names"), "Piano");
  ASSERT_NE(pianoItem, nullptr);
  // The list has room for 128 names, but rows appear just for the two numbers that have one.
  EXPECT_EQ(Labels(names, pianoItem), (std::vector<std::string>{"0 = Grand", "1 = Upright"}));
  EXPECT_EQ(Labels(names, SetRoot("Bank Select Methods")),
            (std::vector<std::string>{"Normal", "Controller 0", "Controller 32", "Patch 100.."}));
}

// Types labels into bank rows and checks three things after each: the rows, the engine's entries
// and the beeps. Accepted labels come first, and the refused ones must then leave that state
// untouched.
TEST_F(InstrumentNodes, BankLabelsAreTypedAsNumberEqualsList) {
  BeepCount beeps;
  HTREEITEM any = Child(instr, BankRoot(), "* = General MIDI");
  ASSERT_NE(any, nullptr);
  // Typing a number over the "*" row adds an entry and keeps the "*" row. Typing over a numbered
  // row, as done next, moves that entry.
  TypeLabel(instr, any, "3 = Piano");
  EXPECT_EQ(Labels(instr, BankRoot()), (std::vector<std::string>{"* = General MIDI", "3 = Piano"}));
  // The tree puts "*" first, while the engine returns -1 last, so the two expectations differ in
  // order.
  EXPECT_EQ(Banks(), (std::vector<std::pair<int, std::string>>{{3, "Piano"}, {-1, "General MIDI"}}));
  // The list is found despite the extra blanks and the small letters, and the row then shows the
  // list's own spelling, "4 = Piano".
  TypeLabel(instr, Child(instr, BankRoot(), "3 = Piano"), "4 =   piano  ");
  EXPECT_EQ(Labels(instr, BankRoot()), (std::vector<std::string>{"* = General MIDI", "4 = Piano"}));
  EXPECT_EQ(Banks(), (std::vector<std::pair<int, std::string>>{{4, "Piano"}, {-1, "General MIDI"}}))
      << "the list moved: no bank 3 is left";
  // Piano already serves bank 4 here, so this also shows that one list may stand for several
  // banks.
  TypeLabel(instr, Child(instr, BankRoot(), "* = General MIDI"), "0 = Piano");
  EXPECT_EQ(Labels(instr, BankRoot()), (std::vector<std::string>{"* = General MIDI", "0 = Piano", "4 = Piano"}));
  EXPECT_EQ(beeps.tones, 0);
  const auto before = Banks();
  // 16384 is one above the highest bank, 16383. "-1" is refused although the engine uses that
  // value for "*", and "5 Piano" fails for want of the equals sign.
  for (const char* refused : {"-1 = Piano", "= Piano", "Piano", "16384 = Piano", "5 = No Such List", "5 Piano"}) {
    // Taken anew on each pass, so every refused label must add exactly one tone.
    const int was = beeps.tones;
    TypeLabel(instr, Child(instr, BankRoot(), "4 = Piano"), refused);
    EXPECT_EQ(beeps.tones, was + 1) << refused;
    EXPECT_EQ(Banks(), before) << refused;
    EXPECT_EQ(Labels(instr, BankRoot()), (std::vector<std::string>{"* = General MIDI", "0 = Piano", "4 = Piano"}))
        << refused;
  }
}

// Calls the label parser directly, without a tree, with limits on both sides of the accepted
// values.
TEST_F(InstrumentNodes, TheNumberLabelRuleAsATable) {
  // A min of -1 is what admits the asterisk: "* = x" gives -1 there and fails with min 0, while a
  // typed "-1" fails even with min -1. In "12x = name = more " the number ends at the x, the name
  // starts after the first equals sign, and the trailing blank goes. "127 =" passes with an empty
  // name, and 99999999999, too big for a 32-bit int, is refused.
  struct Case {
    const char* text;
    int min, max;
    bool ok;
    int number;
    const char* name;
  } cases[] = {
      {"5 = General MIDI", -1, 16383, true, 5, "General MIDI"},
      {"* = x", -1, 127, true, -1, "x"},
      {"* = x", 0, 127, false, 0, ""},
      {"0 = x", -1, 127, true, 0, "x"},
      {"127 =", 0, 127, true, 127, ""},
      {"128 = x", 0, 127, false, 0, ""},
      {"-1 = x", -1, 127, false, 0, ""},
      {"= x", -1, 127, false, 0, ""},
      {"x", -1, 127, false, 0, ""},
      {"12", 0, 127, false, 0, ""},
      {"12x = name = more ", 0, 127, true, 12, "name = more"},
      {"99999999999 = x", 0, 16383, false, 0, ""},
  };
  for (const Case& c : cases) {
    int n = 0;
    std::string name;
    EXPECT_EQ(InstrMgrParseNumberLabel(c.text, c.min, c.max, &n, &name) != FALSE, c.ok) << c.text;
    // For a refused label the number and name in the table are fillers; the test makes no claim
    // about the outputs then.
    if (!c.ok) continue;
    EXPECT_EQ(n, c.number) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
}

// Renames General MIDI to names its own set already holds, then to one that is free. The refusal
// is seen in the host's message and in the engine's unchanged name.
TEST_F(InstrumentNodes, AListRenamedToAnExistingNameIsRefused) {
  HTREEITEM gmItem = Child(names, SetRoot("Patch Names"), "General MIDI");
  ASSERT_NE(gmItem, nullptr);
  // The three spellings show that blanks around the name and the case of its letters do not make
  // it a different one.
  for (const char* clash : {"Piano", "  piano  ", "PIANO"}) {
    host.messages.clear();
    // The row is looked up by its old label on every pass, so a pass also depends on the refusal
    // before it having restored that label.
    TypeLabel(names, Child(names, SetRoot("Patch Names"), "General MIDI"), clash);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"A Name List with that title already exists."})) << clash;
    EXPECT_STREQ(gm->GetListName(), "General MIDI") << clash;
  }
  // Another set may hold the name; trimmed and with "=" made "-".
  host.messages.clear();
  // The text is first trimmed to "Drum Kit = 2" and ends as "Drum Kit - 2" in the engine and in
  // the row.
  TypeLabel(names, Child(names, SetRoot("Patch Names"), "General MIDI"), "  Drum Kit = 2 ");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_STREQ(gm->GetListName(), "Drum Kit - 2");
  EXPECT_NE(Child(names, SetRoot("Patch Names"), "Drum Kit - 2"), nullptr);
  EXPECT_EQ(Labels(instr, BankRoot()), (std::vector<std::string>{"* = Drum Kit - 2"})) << "the instrument shows it";
}

// Follows a new instrument through the three ends its first label edit can have: the placeholder
// confirmed, a real name typed, and the edit cancelled. The engine's count shows that the object
// comes and goes with its row.
TEST_F(InstrumentNodes, ANewInstrumentConfirmedUnderItsPlaceholderGoesAgain) {
  auto* root = Node<CNodeRootInstruments>(instr, instr.GetRootItem());
  ASSERT_NE(root, nullptr);
  const int count = SeqGetInstruments()->GetSize();
  root->Add();
  HTREEITEM fresh = Child(instr, instr.GetRootItem(), "<type new name>");
  ASSERT_NE(fresh, nullptr);
  // The engine holds the instrument as soon as Add returns, before it has a proper name, so an
  // abandoned edit has something to remove.
  EXPECT_EQ(SeqGetInstruments()->GetSize(), count + 1);
  ASSERT_NE(instr.GetEditControl(), nullptr) << "the label opens for the name";
  // FALSE confirms the edit with the text still being the placeholder; TRUE, used further down,
  // cancels it.
  instr.EndEditLabelNow(FALSE);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"An Instrument with that name already exists."}));
  EXPECT_EQ(Child(instr, instr.GetRootItem(), "<type new name>"), nullptr);
  EXPECT_EQ(SeqGetInstruments()->GetSize(), count);
  // Named, it stays, sorted among the others.
  root->Add();
  TypeLabel(instr, Child(instr, instr.GetRootItem(), "<type new name>"), "Alpha Synth");
  EXPECT_EQ(Labels(instr, instr.GetRootItem()), (std::vector<std::string>{"Alpha Synth", "Test Synth"}));
  // Escape on a new one removes it.
  root->Add();
  instr.EndEditLabelNow(TRUE);
  EXPECT_EQ(Labels(instr, instr.GetRootItem()), (std::vector<std::string>{"Alpha Synth", "Test Synth"}));
}

// Asks targets with CanDrop and then carries out some of the drops, checking the engine's links as
// well as the rows. The target is the object called and the dragged node is the argument.
TEST_F(InstrumentNodes, DropsAreAcceptedOnlyWhereTheyFit) {
  CRealNameList* based = AddList(SeqGetPatchNameLists(), "Piano Plus");
  based->SetBasedOn(piano);
  // The trees were filled in SetUp, before Piano Plus existed, so the names tree is built again to
  // show it. The three sets used below are enough.
  names.DeleteAllItems();
  for (CTreeViewNode* n : std::initializer_list<CTreeViewNode*>{new CNodeRootPatchNames(&names),
                                                                new CNodeRootNoteNames(&names),
                                                                new CNodeRootCtrlNames(&names)})
    ASSERT_NE(n->Insert(TVI_ROOT, TVI_LAST), nullptr);
  HTREEITEM pianoItem = Child(names, SetRoot("Patch Names"), "Piano");
  auto* pianoNode = Node<CNodeNameList>(names, pianoItem);
  auto* basedNode = Node<CNodeNameList>(names, Child(names, pianoItem, "Piano Plus"));
  auto* gmNode = Node<CNodeNameList>(names, Child(names, SetRoot("Patch Names"), "General MIDI"));
  auto* drumNode = Node<CNodeNameList>(names, Child(names, SetRoot("Note Names"), "Drum Kit"));
  auto* entry = Node<CNodeNameItem>(names, Child(names, pianoItem, "0 = Grand"));
  ASSERT_TRUE(pianoNode && basedNode && gmNode && drumNode && entry) << "a based list nests under its base";
  EXPECT_TRUE(gmNode->CanDrop(pianoNode));
  EXPECT_FALSE(gmNode->CanDrop(drumNode)) << "another set's list";
  EXPECT_FALSE(basedNode->CanDrop(gmNode)) << "a list based on another takes no list";
  EXPECT_TRUE(entry->CanDrag());
  auto* bankRoot = Node<CNodeInstrBankRoot>(instr, BankRoot());
  // The row's label contains the name of the list in use, so the text to look for is put together
  // from the engine's current value.
  auto* ctrlNode = Node<CNodeInstrCtrl>(instr, Child(instr, SynthItem(), std::string("Controller Names = ") +
                                                                            synth->GetControllerNames()->GetListName()));
  ASSERT_TRUE(bankRoot && ctrlNode);
  for (CTreeViewNode* target : std::initializer_list<CTreeViewNode*>{gmNode, pianoNode, bankRoot, ctrlNode,
                                                                     Node<CTreeViewNode>(names, SetRoot("Patch Names"))})
    EXPECT_FALSE(target->CanDrop(entry)) << "a name entry is accepted nowhere";
  EXPECT_TRUE(bankRoot->CanDrop(gmNode));
  EXPECT_FALSE(bankRoot->CanDrop(drumNode));
  // A based list dropped on its own base: nothing happens, nothing is asked.
  AfxClearMessageBoxLog();
  {
    // Answers OK to a message box for the length of this block, so an unexpected question cannot
    // hold up the test. The log checked below would still show it.
    CMessageBoxAnswer ok(IDOK);
    HTREEITEM select = nullptr;
    pianoNode->Drop(basedNode, &select);
    EXPECT_TRUE(AfxMessageBoxLog().empty());
  }
  EXPECT_EQ(based->GetBasedOn(), piano);
  EXPECT_NE(Child(names, pianoItem, "Piano Plus"), nullptr);
  // Onto the root: based on nothing, listed at the top level.
  {
    CMessageBoxAnswer ok(IDOK);
    auto* root = Node<CNodeRootNames>(names, SetRoot("Patch Names"));
    ASSERT_TRUE(root->CanDrop(basedNode));
    EXPECT_FALSE(root->CanDrop(gmNode)) << "a list based on none is there already";
    HTREEITEM select = nullptr;
    // Drop hands back through its second argument the row to select, which must not be null after
    // a move.
    root->Drop(basedNode, &select);
    EXPECT_NE(select, nullptr);
  }
  EXPECT_EQ(based->GetBasedOn(), nullptr);
  // The row must be gone from under Piano as well as present at the top level; either check alone
  // would miss a duplicate or a loss.
  EXPECT_EQ(Child(names, pianoItem, "Piano Plus"), nullptr);
  EXPECT_NE(Child(names, SetRoot("Patch Names"), "Piano Plus"), nullptr);
  // A controller list dropped on the instrument's controller names.
  auto* ctrlList = Node<CNodeNameList>(names, Child(names, SetRoot("Controller Names"), "Synth Controllers"));
  ASSERT_NE(ctrlList, nullptr);
  ASSERT_TRUE(ctrlNode->CanDrop(ctrlList));
  ctrlNode->Drop(ctrlList, nullptr);
  EXPECT_EQ(synth->GetControllerNames(), ctrl);
}

// Deletes a single name, looks for the default lists in the tree, and then tries to delete a list
// that an instrument uses.
TEST_F(InstrumentNodes, DeletingAnEntryAsksNothingAndADefaultListOffersNoDelete) {
  HTREEITEM pianoItem = Child(names, SetRoot("Patch Names"), "Piano");
  auto* entry = Node<CNodeNameItem>(names, Child(names, pianoItem, "1 = Upright"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->CanDelete());
  AfxClearMessageBoxLog();
  // The entry's row goes with this call, so the pointer is not used again; the later checks ask
  // the list and the tree.
  entry->Delete();
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_FALSE(piano->HasName(1));
  EXPECT_EQ(Labels(names, pianoItem), (std::vector<std::string>{"0 = Grand"}));
  // The default lists of the five sets are not offered for deletion.
  int defaults = 0;
  for (HTREEITEM set = names.GetRootItem(); set; set = names.GetNextSiblingItem(set)) {
    for (HTREEITEM h = names.GetChildItem(set); h; h = names.GetNextSiblingItem(h)) {
      auto* n = Node<CNodeNameList>(names, h);
      // A row whose node is not a CNodeNameList gives null and is passed over.
      const CNameList* l = n ? n->m_pList : nullptr;
      // The defaults are recognized by pointer, so the result does not depend on what they are
      // called.
      if (l && (l == SeqGetDefaultPatchNames() || l == SeqGetDefaultNoteNames() || l == SeqGetDefaultControllerNames() ||
                l == SeqGetDefaultRpnNames() || l == SeqGetDefaultNrpnNames())) {
        ++defaults;
        EXPECT_FALSE(n->CanDelete()) << l->GetListName();
      }
    }
  }
  // Without this count the loop would pass even if it had met no default list at all.
  EXPECT_GE(defaults, 5) << "each set shows its default";
  // A list in use asks twice; Cancel on the second keeps it.
  synth->SetPatchNames(5, piano);
  {
    int asked = 0;
    // Answers OK to the first question and Cancel to any later one. The lambda refers to the local
    // counter, so it is removed before the block ends.
    AfxSetMessageBoxHook([&](const AfxMessageBoxRecord&) { return ++asked == 1 ? IDOK : IDCANCEL; });
    Node<CNodeNameList>(names, pianoItem)->Delete();
    AfxSetMessageBoxHook(nullptr);
    EXPECT_EQ(asked, 2);
  }
  EXPECT_NE(Child(names, SetRoot("Patch Names"), "Piano"), nullptr);
}

// Checks New at the end of a list's range and in the middle, then the order of the rows after a
// new name and after a changed number.
TEST_F(InstrumentNodes, NewIsNotOfferedAtAListsLastNumber) {
  piano->SetName(127, "Last");
  // The name for 127 was set in the engine directly, so the tree is rebuilt to get a row for it.
  names.DeleteAllItems();
  ASSERT_NE((new CNodeRootPatchNames(&names))->Insert(TVI_ROOT, TVI_LAST), nullptr);
  HTREEITEM pianoItem = Child(names, SetRoot("Patch Names"), "Piano");
  auto* last = Node<CNodeNameItem>(names, Child(names, pianoItem, "127 = Last"));
  auto* first = Node<CNodeNameItem>(names, Child(names, pianoItem, "1 = Upright"));
  ASSERT_TRUE(last && first);
  EXPECT_FALSE(last->CanNew()) << "there is no number 128 to name";
  EXPECT_TRUE(first->CanNew());
  // New on 1 makes 2, whose typed name is kept in number order.
  first->New();
  ASSERT_NE(names.GetEditControl(), nullptr);
  // New has left its label edit open, and TypeLabel uses an open edit before it looks at the item,
  // so null will do here.
  TypeLabel(names, nullptr, "2 = Console");
  EXPECT_EQ(Labels(names, pianoItem), (std::vector<std::string>{"0 = Grand", "1 = Upright", "2 = Console", "127 = Last"}));
  // Renumbered: the name moves and the rows stay in order.
  TypeLabel(names, Child(names, pianoItem, "0 = Grand"), "64 = Grand");
  // Number 0 became 64, so the row moves from the front to between 2 and 127.
  EXPECT_EQ(Labels(names, pianoItem),
            (std::vector<std::string>{"1 = Upright", "2 = Console", "64 = Grand", "127 = Last"}));
  // The name was moved, not copied, so its old number is empty again.
  EXPECT_FALSE(piano->HasName(0));
}

/*
 * Exercises the lists that turn a number into a name. Real lists store texts and pass a missing
 * number along their bases, ending in decimal text; generated lists compute the text, and the
 * diatonic one asks a pitch-name provider, played here by a fake. Some tests use free-standing
 * lists on the stack, others put lists into the global sets, where order, defaults and the
 * clean-up on deletion come into play. A deleted list has to vanish from its set, from lists based
 * on it, from instruments and from the defaults.
 */
#include <cstring>
#include <vector>

#include "InsTestSupport.h"

namespace {

// A pitch-name object in the manner of the application's: letter,
// accidental or blank, octave; spelled by the spelling it is given.
class FakePitchNames : public IDiatonicString {
 public:
  // The key splits into key % 12 for the letter and key / 12 for the octave, so 60 gives "C 5" and
  // 61 in flats gives "Db5". Flats are used when asked for or when the key signature is negative,
  // otherwise sharps. The key must not be negative, since it indexes the tables, and the buffer
  // must hold 12 bytes.
  void Convert(int key, EnharmonicSpelling spelling, int keySignature, char* buffer) override {
    static const char* const sharp[] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
    static const char* const flat[] = {"C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab", "A ", "Bb", "B "};
    ++calls;
    lastSpelling = spelling;
    lastKeySignature = keySignature;
    const char* const* names = spelling == esFlats || keySignature < 0 ? flat : sharp;
    snprintf(buffer, 12, "%s%d", names[key % 12], key / 12);
  }
  int calls = 0;
  EnharmonicSpelling lastSpelling = esCommon;
  // A value no test passes in, so reading 0 later proves that Convert was called with it.
  int lastKeySignature = 99;
};

using NameListTest = InstrumentState;

TEST_F(NameListTest, NamesAreNormalised) {
  // Blanks and tabs at both ends go, "=" becomes "-", ";" becomes "," and a double quote becomes a
  // single one. A name of blanks only becomes empty and is not refused.
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {" Piano=Strings", "Piano-Strings"},
      {"\tA;B\"C\" ", "A,B'C'"},
      {"plain", "plain"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    // The list constructor, the instrument constructor and SetListName must all normalise alike,
    // so each case runs through the three.
    CRealNameList list(128, c.given, nullptr);
    EXPECT_STREQ(list.GetListName(), c.stored) << c.given;
    CInstrument inst(c.given);
    EXPECT_STREQ(inst.GetName(), c.stored) << c.given;
    list.SetListName(c.given);
    EXPECT_STREQ(list.GetListName(), c.stored) << c.given;
  }
}

TEST_F(NameListTest, GetNameFallsBackAlongBasesThenToDecimal) {
  CRealNameList a(128, "A", nullptr), b(128, "B", nullptr), c(128, "C", nullptr);
  a.SetName(1, "one in A");
  b.SetName(2, "two in B");
  c.SetName(3, "three in C");
  a.SetBasedOn(&b);
  b.SetBasedOn(&c);
  // A negative number gets "---", not decimal text, whether or not the list has a base.
  EXPECT_STREQ(a.GetName(-1), "---");
  EXPECT_STREQ(a.GetName(1), "one in A");
  EXPECT_STREQ(a.GetName(2), "two in B");
  EXPECT_STREQ(a.GetName(3), "three in C");
  EXPECT_STREQ(a.GetName(4), "4");
  EXPECT_TRUE(a.HasName(1));
  EXPECT_FALSE(a.HasName(2));  // inherited names are not its own

  CRealNameList empty(128, "Empty", nullptr);
  // A number past the list's size of 128 still gets its decimal text.
  EXPECT_STREQ(empty.GetName(200), "200");
  EXPECT_STREQ(empty.GetName(-1), "---");
}

TEST_F(NameListTest, CyclicBasesEndWithoutLooping) {
  CRealNameList a(128, "A", nullptr), b(128, "B", nullptr);
  a.SetBasedOn(&b);
  b.SetBasedOn(&a);
  // Neither list names 5, so a lookup that followed the two bases without a limit would circle
  // forever.
  EXPECT_STREQ(a.GetName(5), "5");
  EXPECT_STREQ(b.GetName(5), "5");

  // A chain longer than eight lists is followed only eight deep.
  std::vector<std::unique_ptr<CRealNameList>> chain;
  for (int i = 0; i < 10; ++i) chain.push_back(std::make_unique<CRealNameList>(128, "L", nullptr));
  for (int i = 0; i + 1 < 10; ++i) chain[i]->SetBasedOn(chain[i + 1].get());
  // Counted from chain[0], this list is eight steps away and still reached. The next is nine steps
  // away, so its name is not seen and 9 comes back as decimal.
  chain[8]->SetName(7, "eight deep");
  chain[9]->SetName(9, "nine deep");
  EXPECT_STREQ(chain[0]->GetName(7), "eight deep");
  EXPECT_STREQ(chain[0]->GetName(9), "9");
}

TEST_F(NameListTest, SetBasedOnRefusesItselfAndGeneratedLists) {
  CRealNameList a(128, "A", nullptr), b(128, "B", nullptr);
  CNumericNames0to127 gen;
  // A refused base leaves the old value, here null; there is no error to check.
  a.SetBasedOn(&gen);
  EXPECT_EQ(a.GetBasedOn(), nullptr);
  a.SetBasedOn(&a);
  EXPECT_EQ(a.GetBasedOn(), nullptr);
  a.SetBasedOn(&b);
  EXPECT_EQ(a.GetBasedOn(), &b);
  // Clears the base only if it is the list given, so passing another one leaves b in place.
  a.ClearBasedOnIf(&gen);
  EXPECT_EQ(a.GetBasedOn(), &b);
  a.ClearBasedOnIf(&b);
  EXPECT_EQ(a.GetBasedOn(), nullptr);
  // The constructor refuses a generated base just as the setter does.
  CRealNameList c(128, "C", &gen);
  EXPECT_EQ(c.GetBasedOn(), nullptr);
}

TEST_F(NameListTest, RealListSetFindEnumerateClone) {
  CRealNameList a(128, "A", nullptr);
  EXPECT_FALSE(a.HasNames());
  a.SetName(64, "Sustain");
  a.SetName(7, "Volume");
  a.SetName(10, "Pan");
  a.SetName(10, "");  // clears
  // Valid numbers are 0 to 127, so this name and the one for 128 are dropped. With 10 cleared,
  // only 7 and 64 count.
  a.SetName(-3, "negative");
  a.SetName(128, "beyond the range");
  EXPECT_TRUE(a.HasNames());
  EXPECT_EQ(a.GetCount(), 2);

  int n = -1;
  // The search ignores case, and a cleared name can no longer be found.
  EXPECT_TRUE(a.FindNumber("sUsTaIn", &n));
  EXPECT_EQ(n, 64);
  EXPECT_FALSE(a.FindNumber("Pan", &n));

  std::vector<std::pair<int, std::string>> seen;
  // Enumeration starts from -1 and moves the position on with each call. Names come in number
  // order, 7 before 64, although 64 was set first; a position below -1 yields nothing.
  int pos = -1, num;
  LPCSTR text;
  while (a.Enumerate(&pos, &num, &text)) seen.emplace_back(num, text);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(7, std::string("Volume")));
  EXPECT_EQ(seen[1], std::make_pair(64, std::string("Sustain")));
  pos = -2;
  EXPECT_FALSE(a.Enumerate(&pos, &num, &text));

  CRealNameList base(128, "Base", nullptr);
  a.SetBasedOn(&base);
  // The caller owns the clone. It keeps the size and the base but has its own texts, so the later
  // change to number 7 in the original does not show in it.
  std::unique_ptr<CNameList> copy(a.Clone("Copy"));
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy->GetListName(), "Copy");
  EXPECT_EQ(copy->GetSize(), 128);
  EXPECT_EQ(copy->GetBasedOn(), &base);
  EXPECT_STREQ(copy->GetName(7), "Volume");
  a.SetName(7, "changed");
  EXPECT_STREQ(copy->GetName(7), "Volume");

  a.RemoveAll();
  EXPECT_FALSE(a.HasNames());
  // The base has no name for 7 either, so the answer is decimal.
  EXPECT_STREQ(a.GetName(7), "7");
}

TEST_F(NameListTest, ManyLongNamesSurviveThePool) {
  // Enough text to need several pool blocks, and one text longer than a block.
  CRealNameList a(16384, "Big", nullptr);
  std::string longText(9000, 'x');
  // Steps of 7 give 2341 names and leave number 1 free for the long text. That one is added last,
  // so the check below also shows that it did not disturb earlier names.
  for (int i = 0; i < 16384; i += 7) a.SetName(i, ("name number " + std::to_string(i)).c_str());
  a.SetName(1, longText.c_str());
  // ASSERT stops at the first mismatch instead of reporting thousands.
  for (int i = 0; i < 16384; i += 7) ASSERT_EQ(std::string(a.GetName(i)), "name number " + std::to_string(i));
  EXPECT_EQ(std::string(a.GetName(1)), longText);
}

TEST_F(NameListTest, GeneratedListsNameAndFind) {
  CNumericNames0to127 n0;
  CNumericNames1to128 n1;
  CNumericNames0to16383 big;
  EXPECT_STREQ(n0.GetName(5), "5");
  EXPECT_STREQ(n1.GetName(0), "1");
  EXPECT_STREQ(big.GetName(16383), "16383");
  EXPECT_EQ(big.GetSize(), 16384);
  EXPECT_EQ(n0.GetSize(), 128);
  // Generated lists hold no texts of their own: Clone gives null, HasName says no even where
  // GetName answers, and SetName has no effect.
  EXPECT_EQ(n0.Clone("x"), nullptr);
  EXPECT_TRUE(n0.IsGenerated());
  EXPECT_FALSE(n0.HasName(5));
  n0.SetName(5, "ignored");
  EXPECT_STREQ(n0.GetName(5), "5");

  // Names of the second list are one above the number, so "128" finds 127 and "0" finds nothing.
  // The 128-entry list takes "12a" as 12, while the big list allows a trailing blank but no
  // letter. Text too large for an integer must fail and not wrap into range.
  struct Case {
    const CNameList* list;
    const char* text;
    BOOL found;
    int number;
  } cases[] = {
      {&n1, "1", TRUE, 0},       {&n1, "128", TRUE, 127},  {&n1, "0", FALSE, 0},
      {&n1, "129", FALSE, 0},    {&n0, "12a", TRUE, 12},   {&n0, "127", TRUE, 127},
      {&n0, "128", FALSE, 0},    {&n0, "-1", FALSE, 0},    {&n0, "x", FALSE, 0},
      {&big, "12 ", TRUE, 12},   {&big, "12", TRUE, 12},   {&big, "12a", FALSE, 0},
      {&big, "16384", FALSE, 0}, {&big, "99999999999999999999", FALSE, 0},
  };
  for (const Case& c : cases) {
    // No case expects -7, so a search that reports success without setting the number is caught.
    int n = -7;
    EXPECT_EQ(c.list->FindNumber(c.text, &n), c.found) << c.list->GetListName() << " " << c.text;
    if (c.found) {
      EXPECT_EQ(n, c.number) << c.text;
    }
  }
}

TEST_F(NameListTest, DiatonicNamesComeFromThePitchNameProvider) {
  CDiatonicNoteNames names;
  EXPECT_TRUE(names.IsPitchNames());
  EXPECT_TRUE(names.IsDiatonicList());
  // The list's own name is empty without a provider, and that is what sends GetName on to decimal.
  EXPECT_STREQ(names.GetOwnName(60), "");
  EXPECT_STREQ(names.GetName(60), "60");  // no provider yet
  EXPECT_STREQ(SeqGetPitchName(61, IDiatonicString::esFlats, 0), "61");

  FakePitchNames pitch;
  // The engine is handed a pointer to a local object, so it has to be reset to null before the
  // test ends.
  SeqSetPitchNameProvider(&pitch);
  EXPECT_STREQ(names.GetName(60), "C 5");
  // The list asks for spelling by key signature, with signature 0, which the fake answers in
  // sharps.
  EXPECT_EQ(pitch.lastSpelling, IDiatonicString::esKeySignature);
  EXPECT_EQ(pitch.lastKeySignature, 0);
  EXPECT_STREQ(SeqGetPitchName(61, IDiatonicString::esFlats, 0), "Db5");
  EXPECT_EQ(pitch.lastSpelling, IDiatonicString::esFlats);
  int n = -1;
  // The search compares with the sharp spelling, ignoring case: "C#5" is 5 * 12 + 1 = 61.
  EXPECT_TRUE(names.FindNumber("c#5", &n));
  EXPECT_EQ(n, 61);
  SeqSetPitchNameProvider(nullptr);
  EXPECT_STREQ(names.GetName(60), "60");
}

TEST_F(NameListTest, SetsStaySortedWithoutRegardToCase) {
  CNameListSet* set = SeqGetControllerNameLists();
  AddList(set, "beta");
  AddList(set, "Alpha");
  AddList(set, "gamma");
  // Differs from "Alpha" only in case, which is enough for the set to refuse it.
  CRealNameList dup(128, "ALPHA", nullptr);
  EXPECT_FALSE(SeqAddNameList(set, &dup));
  std::vector<std::string> names;
  for (int i = 0; i < set->GetSize(); ++i) names.push_back((*set)[i]->GetListName());
  // The generated list was there already and sorts with the rest, digits before letters.
  EXPECT_EQ(names, (std::vector<std::string>{"0..127", "Alpha", "beta", "gamma"}));
  EXPECT_NE(Find(set, "GAMMA"), nullptr);
  EXPECT_EQ(Find(set, "delta"), nullptr);
}

TEST_F(NameListTest, TheEngineMakesTheGeneratedListsAndDefaults) {
  // Reads the names in set order, so the comparisons below check the order as well as the
  // contents.
  auto names = [](CNameListSet* set) {
    std::vector<std::string> v;
    for (int i = 0; i < set->GetSize(); ++i) v.push_back(set->GetAt(i)->GetListName());
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(SeqGetPatchNameLists()), (V{"0..127", "1..128"}));
  EXPECT_EQ(names(SeqGetNoteNameLists()), (V{"0..127", "Diatonic"}));
  EXPECT_EQ(names(SeqGetControllerNameLists()), (V{"0..127"}));
  EXPECT_EQ(names(SeqGetRpnNameLists()), (V{"0..16383"}));
  EXPECT_EQ(names(SeqGetNrpnNameLists()), (V{"0..16383"}));
  EXPECT_STREQ(SeqGetDefaultPatchNames()->GetListName(), "0..127");
  EXPECT_STREQ(SeqGetDefaultNoteNames()->GetListName(), "Diatonic");
  EXPECT_STREQ(SeqGetDefaultControllerNames()->GetListName(), "0..127");
  EXPECT_STREQ(SeqGetDefaultRpnNames()->GetListName(), "0..16383");
  EXPECT_STREQ(SeqGetDefaultNrpnNames()->GetListName(), "0..16383");
  // One "0..127" object serves the patch, note and controller sets.
  EXPECT_EQ(Find(SeqGetPatchNameLists(), "0..127"), Find(SeqGetControllerNameLists(), "0..127"));
  ASSERT_NE(SeqGetDefaultInstrument(), nullptr);
  EXPECT_STREQ(SeqGetDefaultInstrument()->GetName(), "<default>");
  // The default instrument is itself a member of the set, so a fresh set is not empty.
  EXPECT_EQ(SeqGetInstruments()->GetSize(), 1);
}

TEST_F(NameListTest, DeletingAListDetachesItEverywhere) {
  CNameListSet* set = SeqGetPatchNameLists();
  CRealNameList* base = AddList(set, "Base");
  CRealNameList* a = AddList(set, "A");
  CRealNameList* b = AddList(set, "B");
  a->SetBasedOn(base);
  b->SetBasedOn(base);
  CInstrument* inst = AddInstrument("Synth");
  inst->SetPatchNames(0, base);
  inst->SetPatchNames(-1, base);
  inst->SetPatchNames(1, a);
  // The destructor alone must clear both bases, the set entry and the instrument's entries for
  // banks 0 and -1, leaving only bank 1.
  delete base;
  EXPECT_EQ(a->GetBasedOn(), nullptr);
  EXPECT_EQ(b->GetBasedOn(), nullptr);
  EXPECT_EQ(Find(set, "Base"), nullptr);
  EXPECT_EQ(inst->GetPatchEntryCount(), 1);
  // The any-bank entry named the same list and is gone too, so bank 0 falls through to the
  // default.
  EXPECT_EQ(inst->GetPatchNames(0), SeqGetDefaultPatchNames());
  EXPECT_EQ(inst->GetPatchNames(1), a);
}

TEST_F(NameListTest, DeletingADefaultListFallsBackToTheBuiltInList) {
  CRealNameList* gm = AddList(SeqGetPatchNameLists(), "General MIDI");
  CRealNameList* standard = AddList(SeqGetControllerNameLists(), "Standard");
  SeqSetDefaultPatchNames(gm);
  SeqSetDefaultControllerNames(standard);
  // Its controller list was taken over when it was made, while its patch names are looked up
  // through the default at each call.
  CInstrument* later = AddInstrument("Later");
  EXPECT_EQ(later->GetControllerNames(), standard);
  EXPECT_EQ(later->GetPatchNames(3), gm);
  // Both routes must recover. The patch default itself returns to the built-in list, and for
  // controllers the pointers held by this instrument and by the default one must be replaced as
  // well.
  delete gm;
  delete standard;
  EXPECT_STREQ(SeqGetDefaultPatchNames()->GetListName(), "0..127");
  EXPECT_STREQ(SeqGetDefaultControllerNames()->GetListName(), "0..127");
  EXPECT_EQ(later->GetPatchNames(3), SeqGetDefaultPatchNames());
  EXPECT_EQ(later->GetControllerNames(), SeqGetDefaultControllerNames());
  EXPECT_EQ(SeqGetDefaultInstrument()->GetControllerNames(), SeqGetDefaultControllerNames());
}

}  // namespace

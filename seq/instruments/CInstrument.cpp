/*
 * Keeps the instruments, the default name list of each kind and the map from port and channel to
 * instrument. A caller resolves an instrument with SeqGetInstrument and asks it for a list; patch
 * and note lookups go from the exact entry to wider ones and end at the shared defaults.
 * SeqCreateDefaultNameLists has to run first, since until then the fallback instrument is null.
 * Instruments hold plain pointers to lists, and the map plain pointers to instruments, so the
 * destructors on both sides take out the references before the memory goes.
 */
#include "CInstrument.h"

#include <cstring>

#include "CGeneratedNameList.h"

namespace {

CInstrumentSet g_instruments;
// Null before SeqCreateDefaultNameLists and after SeqDestroyInstruments. The former takes a
// non-null value as the sign that everything is already set up.
CInstrument* g_pDefaultInstrument = nullptr;

// The present defaults, and the built-in list of each kind that a default
// falls back to when its list is destroyed.
enum { kPatch, kNote, kController, kRpn, kNrpn, kKinds };
CNameList* g_pDefaults[kKinds] = {};
CNameList* g_pBuiltIn[kKinds] = {};

// (port, channel) key -> instrument, in ascending signed key order.
std::map<LONG, CInstrument*> g_map;

IInstrMgrHostApp* g_pHost = nullptr;

template <class V>
const V* FindIn(const std::map<LONG, V>& m, LONG key) {
  // Returning the address of the value lets a caller tell a missing key from a stored FALSE.
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// Engine-internal: called by ~CNameList before the list leaves the
// instruments, so that no default is left pointing at it.
void SeqReplaceDefaultNameList(const CNameList* list) {
  for (int k = 0; k < kKinds; ++k) {
    // The built-in slot is cleared first, so that a default naming a dying built-in list becomes
    // null and not the same list again. Every kind is checked because one list can serve several:
    // n0to127 is built in for both patches and controllers.
    if (g_pBuiltIn[k] == list) g_pBuiltIn[k] = nullptr;
    if (g_pDefaults[k] == list) g_pDefaults[k] = g_pBuiltIn[k];
  }
}

// Bank 0 gives -65536, bank 5 gives -65531 and bank -1 gives 65535 - 65536 = -1. Only the low 16
// bits count, so bank 65535 would share the key of any bank.
LONG CInstrument::PatchKey(int bank) { return (LONG)((DWORD)bank & 0xFFFF) - 65536; }

// Bank 2 with patch 5 gives 5 x 65536 + 2 = 327682. Patch -1 fills the upper half with ones, so
// bank 2 with any patch is -65534 and sorts ahead of the real patches.
LONG CInstrument::NoteKey(int bank, int patch) {
  return (LONG)(((DWORD)patch << 16) | ((DWORD)bank & 0xFFFF));
}

CInstrument::CInstrument(LPCSTR name)
    : m_bRuntimeOnly(0),
      m_nBankSelMethod(bsNormal),
      m_pControllerNames(g_pDefaults[kController]),
      m_pRpnNames(g_pDefaults[kRpn]),
      m_pNrpnNames(g_pDefaults[kNrpn]),
      m_bUsesNotesAsControllers(FALSE) {
  SetName(name);
}

CInstrument::~CInstrument() {
  // An instrument that is not in the set is simply not found here; its map entries are still dealt
  // with below.
  SeqRemoveInstrument(&g_instruments, this);
  if (this == g_pDefaultInstrument) {
    // With the default going, no instrument is left to take over its entries, so they are erased
    // and not redirected.
    g_pDefaultInstrument = nullptr;
    for (auto it = g_map.begin(); it != g_map.end();) {
      if (it->second == this)
        it = g_map.erase(it);
      else
        ++it;
    }
  } else {
    SeqUnassignInstrument(this);
  }
}

void CInstrument::SetName(LPCSTR name) {
  m_strName = name ? name : "";
  SeqNormalizeName(m_strName);
}

CNameList* CInstrument::GetPatchNames(int bank) const {
  if (CNameList* const* p = FindIn(m_patchNames, PatchKey(bank))) return *p;
  if (CNameList* const* p = FindIn(m_patchNames, PatchKey(-1))) return *p;
  // The default is read at each call, so a new default patch list takes effect at once wherever no
  // entry matches.
  return g_pDefaults[kPatch];
}

void CInstrument::SetPatchNames(int bank, CNameList* list) {
  if (list)
    m_patchNames[PatchKey(bank)] = list;
  else
    m_patchNames.erase(PatchKey(bank));
}

CNameList* CInstrument::GetNoteNames(int bank, int patch) const {
  // Bank 2 with patch 5 tries the keys 327682, -65534 and -1 in turn.
  if (CNameList* const* p = FindIn(m_noteNames, NoteKey(bank, patch))) return *p;
  if (CNameList* const* p = FindIn(m_noteNames, NoteKey(bank, -1))) return *p;
  if (CNameList* const* p = FindIn(m_noteNames, NoteKey(-1, -1))) return *p;
  return g_pDefaults[kNote];
}

void CInstrument::SetNoteNames(int bank, int patch, CNameList* list) {
  if (list)
    m_noteNames[NoteKey(bank, patch)] = list;
  else
    m_noteNames.erase(NoteKey(bank, patch));
}

BOOL CInstrument::IsDrumPatch(int bank, int patch) const {
  // The first entry found decides, even when it is FALSE. With TRUE stored for (-1, -1) and FALSE
  // for (0, 5), patch 5 of bank 0 is no drum patch but patch 6 is.
  if (const BOOL* p = FindIn(m_drumFlags, NoteKey(bank, patch))) return *p;
  if (const BOOL* p = FindIn(m_drumFlags, NoteKey(bank, -1))) return *p;
  if (const BOOL* p = FindIn(m_drumFlags, NoteKey(-1, -1))) return *p;
  return FALSE;
}

void CInstrument::SetDrumPatch(int bank, int patch, BOOL flag) {
  m_drumFlags[NoteKey(bank, patch)] = flag ? TRUE : FALSE;
}

void CInstrument::SetControllerNames(CNameList* list) { m_pControllerNames = list; }
void CInstrument::SetRpnNames(CNameList* list) { m_pRpnNames = list; }
void CInstrument::SetNrpnNames(CNameList* list) { m_pNrpnNames = list; }

BOOL CInstrument::UsesNameList(const CNameList* list) const {
  if (!list) return FALSE;
  if (m_pControllerNames == list || m_pRpnNames == list || m_pNrpnNames == list) return TRUE;
  for (const auto& e : m_patchNames)
    if (e.second == list) return TRUE;
  for (const auto& e : m_noteNames)
    if (e.second == list) return TRUE;
  return FALSE;
}

void CInstrument::ForgetNameList(const CNameList* list) {
  // ~CNameList calls SeqReplaceDefaultNameList before this runs. In the other order the default
  // could still be the dying list, which would be put straight back.
  if (m_pControllerNames == list) m_pControllerNames = g_pDefaults[kController];
  if (m_pRpnNames == list) m_pRpnNames = g_pDefaults[kRpn];
  if (m_pNrpnNames == list) m_pNrpnNames = g_pDefaults[kNrpn];
  std::erase_if(m_patchNames, [list](const auto& e) { return e.second == list; });
  std::erase_if(m_noteNames, [list](const auto& e) { return e.second == list; });
}

BOOL CInstrument::GetPatchEntry(int index, int* pBank, CNameList** pList) const {
  if (index < 0 || index >= GetPatchEntryCount()) return FALSE;
  // Steps through the map from its start, so an index is good only until an entry is added or
  // removed.
  auto it = std::next(m_patchNames.begin(), index);
  // Undoes PatchKey: -65531 gives 5, while -1 gives 65535, which the cast to SHORT turns back into
  // -1.
  if (pBank) *pBank = (SHORT)(WORD)(it->first + 65536);
  if (pList) *pList = it->second;
  return TRUE;
}

namespace {
// Undoes NoteKey: 327682 gives bank 2 and patch 5; -65534 is 0xFFFF0002 and gives bank 2 and patch
// -1.
void SplitNoteKey(LONG key, int* pBank, int* pPatch) {
  WORD bank = (WORD)((DWORD)key & 0xFFFF);
  if (pBank) *pBank = bank == 0xFFFF ? -1 : (int)bank;
  if (pPatch) *pPatch = (int)(SHORT)(WORD)((DWORD)key >> 16);
}
}  // namespace

BOOL CInstrument::GetNoteEntry(int index, int* pBank, int* pPatch, CNameList** pList) const {
  if (index < 0 || index >= GetNoteEntryCount()) return FALSE;
  auto it = std::next(m_noteNames.begin(), index);
  SplitNoteKey(it->first, pBank, pPatch);
  if (pList) *pList = it->second;
  return TRUE;
}

BOOL CInstrument::GetDrumEntry(int index, int* pBank, int* pPatch, BOOL* pFlag) const {
  if (index < 0 || index >= GetDrumEntryCount()) return FALSE;
  auto it = std::next(m_drumFlags.begin(), index);
  SplitNoteKey(it->first, pBank, pPatch);
  if (pFlag) *pFlag = it->second;
  return TRUE;
}

// Leaves the controller, RPN and NRPN lists alone. Afterwards patch and note lookups give the
// defaults and IsDrumPatch gives FALSE.
void CInstrument::RemoveAllEntries() {
  m_patchNames.clear();
  m_noteNames.clear();
  m_drumFlags.clear();
}

LPCSTR SeqGetBankSelMethodName(int method) {
  static const char* const kNames[] = {"Normal", "Controller 0", "Controller 32", "Patch 100.."};
  return method >= 0 && method <= 3 ? kNames[method] : "";
}

CInstrumentSet* SeqGetInstruments() { return &g_instruments; }
CInstrument* SeqGetDefaultInstrument() { return g_pDefaultInstrument; }

BOOL SeqFindInstrumentByName(CInstrumentSet* set, LPCSTR name, CInstrument** pInstrument) {
  if (!set || !name) return FALSE;
  for (int i = 0; i < set->GetSize(); ++i) {
    CInstrument* inst = set->GetAt(i);
    // Case counts here, unlike in SeqFindNameList, so "Piano" and "piano" can both be in the set.
    if (strcmp(inst->GetName(), name) == 0) {
      if (pInstrument) *pInstrument = inst;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL SeqAddInstrument(CInstrumentSet* set, CInstrument* instrument) {
  if (!set || !instrument) return FALSE;
  // Names are compared only on adding; SetName makes no such check on an instrument already in the
  // set.
  if (SeqFindInstrumentByName(set, instrument->GetName(), nullptr)) return FALSE;
  return set->InsertAt(-1, instrument);
}

BOOL SeqRemoveInstrument(CInstrumentSet* set, CInstrument* instrument) {
  int i = 0;
  // Find gives the position through i. The instrument is taken out but not deleted, which lets its
  // own destructor call this.
  if (!set || !set->Find(instrument, &i)) return FALSE;
  set->RemoveAt(i);
  return TRUE;
}

BOOL SeqIsNameListUsed(CInstrumentSet* set, const CNameList* list) {
  if (!set) return FALSE;
  for (int i = 0; i < set->GetSize(); ++i)
    if (set->GetAt(i)->UsesNameList(list)) return TRUE;
  return FALSE;
}

void SeqForgetNameList(CInstrumentSet* set, const CNameList* list) {
  if (!set) return;
  for (int i = 0; i < set->GetSize(); ++i) set->GetAt(i)->ForgetNameList(list);
}

void SeqSetDefaultPatchNames(CNameList* list) {
  // Nothing has to be passed on to "<default>", because patch and note lookups read this slot
  // themselves.
  if (list) g_pDefaults[kPatch] = list;
}
CNameList* SeqGetDefaultPatchNames() { return g_pDefaults[kPatch]; }

void SeqSetDefaultNoteNames(CNameList* list) {
  if (list) g_pDefaults[kNote] = list;
}
CNameList* SeqGetDefaultNoteNames() { return g_pDefaults[kNote]; }

void SeqSetDefaultControllerNames(CNameList* list) {
  if (!list) return;
  g_pDefaults[kController] = list;
  // Instruments copy this list when they are made, so "<default>" must be told of the change or it
  // would keep the old one.
  if (g_pDefaultInstrument) g_pDefaultInstrument->SetControllerNames(list);
}
CNameList* SeqGetDefaultControllerNames() { return g_pDefaults[kController]; }

void SeqSetDefaultRpnNames(CNameList* list) {
  if (!list) return;
  g_pDefaults[kRpn] = list;
  if (g_pDefaultInstrument) g_pDefaultInstrument->SetRpnNames(list);
}
CNameList* SeqGetDefaultRpnNames() { return g_pDefaults[kRpn]; }

void SeqSetDefaultNrpnNames(CNameList* list) {
  if (!list) return;
  g_pDefaults[kNrpn] = list;
  if (g_pDefaultInstrument) g_pDefaultInstrument->SetNrpnNames(list);
}
CNameList* SeqGetDefaultNrpnNames() { return g_pDefaults[kNrpn]; }

// Port 2 with channel 9 gives 521. Within a port, channel -1 sorts after channel 15, and the
// negative ports come before port 0.
LONG SeqInstrumentMapKey(int port, int channel) {
  // Channel -1 keeps its own port: (BYTE)-1 is 255, so MIDI port p with
  // channel -1 is p x 256 + 255, never the -1 of the audio outputs.
  return (LONG)(((DWORD)port << 8) | (DWORD)(BYTE)channel);
}

void SeqSetInstrumentFor(int port, int channel, CInstrument* instrument) {
  // Null does not clear the pair; SeqClearInstrumentFor does that.
  if (!instrument) return;
  g_map[SeqInstrumentMapKey(port, channel)] = instrument;
}

void SeqClearInstrumentFor(int port, int channel) { g_map.erase(SeqInstrumentMapKey(port, channel)); }

CInstrument* SeqGetInstrument(int port, int channel) {
  auto it = g_map.find(SeqInstrumentMapKey(port, channel));
  return it == g_map.end() ? g_pDefaultInstrument : it->second;
}

BOOL SeqIsInstrumentAssigned(const CInstrument* instrument) {
  for (const auto& e : g_map)
    if (e.second == instrument) return TRUE;
  return FALSE;
}

void SeqUnassignInstrument(const CInstrument* instrument) {
  for (auto it = g_map.begin(); it != g_map.end();) {
    if (it->second != instrument) {
      ++it;
    } else if (g_pDefaultInstrument && g_pDefaultInstrument != instrument) {
      // The entry stays in the map under the default's name, so it is still counted and listed,
      // unlike one removed by SeqClearInstrumentFor. Only when no other default exists is it
      // erased.
      it->second = g_pDefaultInstrument;
      ++it;
    } else {
      it = g_map.erase(it);
    }
  }
}

int SeqGetInstrumentMapCount() { return (int)g_map.size(); }

BOOL SeqGetInstrumentMapEntry(int index, LONG* pKey, CInstrument** pInstrument) {
  if (index < 0 || index >= (int)g_map.size()) return FALSE;
  auto it = std::next(g_map.begin(), index);
  if (pKey) *pKey = it->first;
  if (pInstrument) *pInstrument = it->second;
  return TRUE;
}

void SeqSetInstrumentChangeSink(IInstrMgrHostApp* host) { g_pHost = host; }
IInstrMgrHostApp* SeqGetInstrumentChangeSink() { return g_pHost; }

BOOL SeqCreateDefaultNameLists() {
  if (g_pDefaultInstrument) return TRUE;  // already made by an earlier open
  // The sets start empty; lists left from before belong to no engine.
  SeqDestroyInstruments();
  SeqDestroyNameLists();
  CNameList* diatonic = new CDiatonicNoteNames;
  CNameList* n0to127 = new CNumericNames0to127;
  CNameList* n1to128 = new CNumericNames1to128;
  CNameList* n0to16383 = new CNumericNames0to16383;

  // Some lists go into several sets; this is sound because the list destructor leaves all the sets
  // at once.
  SeqAddNameList(SeqGetPatchNameLists(), n0to127);
  SeqAddNameList(SeqGetPatchNameLists(), n1to128);
  SeqAddNameList(SeqGetNoteNameLists(), diatonic);
  SeqAddNameList(SeqGetNoteNameLists(), n0to127);
  SeqAddNameList(SeqGetControllerNameLists(), n0to127);
  SeqAddNameList(SeqGetRpnNameLists(), n0to16383);
  SeqAddNameList(SeqGetNrpnNameLists(), n0to16383);

  g_pBuiltIn[kPatch] = g_pDefaults[kPatch] = n0to127;
  g_pBuiltIn[kNote] = g_pDefaults[kNote] = diatonic;
  g_pBuiltIn[kController] = g_pDefaults[kController] = n0to127;
  g_pBuiltIn[kRpn] = g_pDefaults[kRpn] = n0to16383;
  g_pBuiltIn[kNrpn] = g_pDefaults[kNrpn] = n0to16383;

  g_instruments.RemoveAll();
  // Made only after the defaults are filled in, since the constructor copies three of them and
  // would otherwise store null.
  CInstrument* def = new CInstrument("<default>");
  SeqAddInstrument(&g_instruments, def);
  g_pDefaultInstrument = def;
  return TRUE;
}

void SeqDestroyInstruments() {
  // Every other instrument first: each hands its assignments to "<default>",
  // which then takes them all with it.
  while (g_instruments.GetSize() > 0) {
    int last = g_instruments.GetSize() - 1;
    CInstrument* inst = g_instruments.GetAt(last);
    if (inst == g_pDefaultInstrument) {
      if (last == 0) break;
      // Steps over "<default>" when it is last but not alone. From "<default>", A, B the order of
      // deletion is B, A, and then the loop stops with "<default>" left.
      inst = g_instruments.GetAt(last - 1);
    }
    // The destructor takes the instrument out of the set, which is what shrinks the set and ends
    // the loop.
    delete inst;
  }
  delete g_pDefaultInstrument;
  g_instruments.RemoveAll();
  // Drops entries that name instruments outside the set, such as the audio instrument, which is
  // not deleted here.
  g_map.clear();
}

void SeqAssignAudioInstrument(CInstrument* instrument, int nAudioOutputs) {
  if (!instrument) return;
  // Each output gets 17 entries, so two outputs fill 34: port -1 has the keys -256 to -241 and -1.
  // With no outputs the loop does not run.
  for (int port = -1; port >= -nAudioOutputs; --port)
    for (int channel = -1; channel <= 15; ++channel) SeqSetInstrumentFor(port, channel, instrument);
}

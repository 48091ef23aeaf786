/*
 * Keeps the registered widget factories in three forms that must agree: a map ordered by kind, a
 * plain array indexed by kind, and a table from GUID to factory and position. RegisterFactories
 * fills all three, so it has to run before a lookup can find anything. CreateControl goes from a
 * kind through its factory to a finished widget with its control attached. Apart from these, a set
 * of bitmap keys remembers which pictures are defaults, until FreeAllDefaultBitmaps succeeds and
 * empties it.
 */
#include "CWidgetCtlFactory.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "WidgetRecord.h"

namespace {
// Built on the first call, so the set is ready whatever order static objects elsewhere are
// constructed in.
std::set<DWORD>& DefaultKeys() {
  static std::set<DWORD> keys;
  return keys;
}

// The registered kinds by their GUIDs, taken when they register: a read
// looks one up for every widget.
struct KindByGuid {
  GUID guid;
  CWidgetCtlFactory* factory;
  int index;  // as GetKindIndex answers
};
std::vector<KindByGuid>& GuidTable() {
  static std::vector<KindByGuid> table;
  return table;
}
// The registered factories by kind, beside the registry: a read makes a
// widget through one for every chunk.
CWidgetCtlFactory* g_byKind[kWidgetKindCount] = {};
}  // namespace

bool GetWidgetKindGuid(int kind, GUID* guid) {
  static const DWORD data1[kWidgetKindCount] = {0x636E46A7, 0x872E7F67, 0xA4495D47, 0xBEF732C7,
                                                0xD81B5B07, 0xF3696827, 0x036449C7, 0x224BF867};
  // Nothing is written to guid unless the index is valid. Kinds from kKindText on take 0x7F5B as
  // second field: kind 5 gets 0x7F5A, kind 6 gets 0x7F5B.
  if (kind < 0 || kind >= kWidgetKindCount || !guid) return false;
  *guid = {data1[kind], (WORD)(kind >= kKindText ? 0x7F5B : 0x7F5A), 0x11D0,
           {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
  return true;
}

std::map<int, CWidgetCtlFactory*>& CWidgetCtlFactory::Registry() {
  static std::map<int, CWidgetCtlFactory*> registry;
  return registry;
}

BOOL CWidgetCtlFactory::RegisterFactories() {
  for (int k = 0; k < kWidgetKindCount; ++k)
    if (CWidgetCtlFactory* f = WidgetKindFactory(k)) g_byKind[k] = Registry()[k] = f;
  // Emptied first, so that registering again leaves no double entries.
  GuidTable().clear();
  int index = 0;
  // The index advances even for a factory that gives no GUID, to stay equal to GetKindIndex. With
  // only kinds 0, 1 and 3 registered, kind 3 has index 2.
  for (auto& [k, f] : Registry()) {
    GUID g{};
    if (f->GetGUID(&g)) GuidTable().push_back({g, f, index});
    ++index;
  }
  // Runs after every table is filled, so an Initialize may already look up other kinds. The first
  // failure leaves the later kinds uninitialised.
  for (auto& [k, f] : Registry())
    if (!f->Initialize()) return FALSE;
  return TRUE;
}

BOOL CWidgetCtlFactory::LoadAllDefaultBitmaps() {
  for (auto& [k, f] : Registry())
    if (!f->LoadDefaultBitmaps()) return FALSE;
  return TRUE;
}

BOOL CWidgetCtlFactory::FreeAllDefaultBitmaps() {
  for (auto& [k, f] : Registry())
    if (!f->FreeDefaultBitmaps()) return FALSE;
  ForgetDefaultBitmaps();
  return TRUE;
}

int CWidgetCtlFactory::GetFactoryCount() { return (int)Registry().size(); }

CWidgetCtlFactory* CWidgetCtlFactory::GetFactoryOfKind(int kind) {
  return kind >= 0 && kind < kWidgetKindCount ? g_byKind[kind] : nullptr;
}

int CWidgetCtlFactory::GetKindIndex(const CWidgetCtlFactory* factory) {
  int i = 0;
  for (auto& [k, f] : Registry()) {
    if (f == factory) return i;
    ++i;
  }
  return -1;
}

int CWidgetCtlFactory::FindKindIndexByGUID(const GUID& guid) {
  // The kinds' GUIDs differ in their first field; the whole GUID is
  // compared as two words.
  uint64_t want[2];
  memcpy(want, &guid, 16);
  for (const KindByGuid& k : GuidTable()) {
    uint64_t have[2];
    memcpy(have, &k.guid, 16);
    if (have[0] == want[0] && have[1] == want[1]) return k.index;
  }
  // Reached when the table has no match; FindByGUID then also asks the factories themselves.
  CWidgetCtlFactory* f = FindByGUID(guid);
  return f ? GetKindIndex(f) : -1;
}

CWidgetCtlFactory* CWidgetCtlFactory::FindByGUID(const GUID& guid) {
  for (const KindByGuid& k : GuidTable())
    if (k.guid == guid) return k.factory;
  for (auto& [k, f] : Registry()) {
    GUID g{};
    if (f->GetGUID(&g) && g == guid) return f;
  }
  return nullptr;
}

CWidget* CWidgetCtlFactory::CreateControl(int kind, CPanel* pPanel, CWidget* pParent) {
  CWidgetCtlFactory* f = GetFactoryOfKind(kind);
  if (!f) return nullptr;
  CWCluster* parent = pParent ? pParent->AsCluster() : nullptr;
  CWidget* w = kind == kKindCluster ? new CWCluster(pPanel, nullptr) : new CWidget(pPanel, nullptr);
  // A factory that creates no control still yields a widget, so callers have to check GetCtl.
  if (CWidgetCtl* ctl = f->Create(w)) w->AttachCtl(ctl);
  if (parent) w->SetParent(parent);
  return w;
}

void CWidgetCtlFactory::NoteDefaultBitmap(const CSharedBitmap& bitmap) {
  if (bitmap.IsValid()) DefaultKeys().insert(bitmap.GetKey());
}
void CWidgetCtlFactory::ForgetDefaultBitmaps() { DefaultKeys().clear(); }
BOOL CWidgetCtlFactory::IsDefaultBitmapKey(DWORD key) { return DefaultKeys().count(key) != 0; }

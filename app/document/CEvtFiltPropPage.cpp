/*
 * Drives the event filter page from a table, kFields, that ties each control to a kind flag or a
 * range word of the filter record. Values travel from the record through a set of typed values to
 * the controls, and back the same way on saving. The set holds one filter at a time, so a page
 * must select its record and load it before showing anything. Enabling and script recording also
 * use kRanged and kPlainKinds, and both treat index 2, the replace filter, apart.
 */
#include "CEvtFiltPropPage.h"

#include "CBaseApp.h"
#include "CDialogPainter.h"
#include "CMeterKeyMap.h"
#include "CPitchStr.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "EvtFiltRes.h"
#include "MacroRecord.h"

namespace {
// What a control edits: a kind flag, a range's exclude word, or one end of a
// range (low or high), shown as the record's value plus an offset.
enum FieldKind { KindFlag, Exclude, Pitch, Word, Dur, Int };
// nIndex counts in two numberings, EFK_ for a KindFlag and EFR_ for the other kinds, so check kind
// before using it. nMin and nMax limit the shown value, and nOffset is added to the stored one:
// channel 15 in the record, with offset 1, shows as 16.
struct Field {
  int nControl;
  FieldKind kind;
  int nIndex;  // the flag word or the range
  bool bHigh;  // the range's high end
  int nMin, nMax, nOffset;
};

// The page's controls in the order of their typed values in the set.
const Field kFields[] = {
    {IDC_FILT_NOTE, KindFlag, EFK_NOTE, false, 0, 0, 0},
    {IDC_FILT_NOTE_KEY_EXC, Exclude, EFR_NOTE_KEY, false, 0, 0, 0},
    {IDC_FILT_NOTE_KEY_MIN, Pitch, EFR_NOTE_KEY, false, 0, 0, 0},
    {IDC_FILT_NOTE_KEY_MAX, Pitch, EFR_NOTE_KEY, true, 0, 0, 0},
    {IDC_FILT_NOTE_VEL_EXC, Exclude, EFR_NOTE_VEL, false, 0, 0, 0},
    {IDC_FILT_NOTE_VEL_MIN, Word, EFR_NOTE_VEL, false, 0, 127, 0},
    {IDC_FILT_NOTE_VEL_MAX, Word, EFR_NOTE_VEL, true, 0, 127, 0},
    {IDC_FILT_NOTE_DUR_EXC, Exclude, EFR_NOTE_DUR, false, 0, 0, 0},
    {IDC_FILT_NOTE_DUR_MIN, Dur, EFR_NOTE_DUR, false, 0, 65535, 0},
    {IDC_FILT_NOTE_DUR_MAX, Dur, EFR_NOTE_DUR, true, 0, 65535, 0},
    {IDC_FILT_KEYAFT, KindFlag, EFK_KEYAFT, false, 0, 0, 0},
    {IDC_FILT_KEYAFT_KEY_EXC, Exclude, EFR_KEYAFT_KEY, false, 0, 0, 0},
    {IDC_FILT_KEYAFT_KEY_MIN, Pitch, EFR_KEYAFT_KEY, false, 0, 0, 0},
    {IDC_FILT_KEYAFT_KEY_MAX, Pitch, EFR_KEYAFT_KEY, true, 0, 0, 0},
    {IDC_FILT_KEYAFT_VAL_EXC, Exclude, EFR_KEYAFT_PRESSURE, false, 0, 0, 0},
    {IDC_FILT_KEYAFT_VAL_MIN, Word, EFR_KEYAFT_PRESSURE, false, 0, 127, 0},
    {IDC_FILT_KEYAFT_VAL_MAX, Word, EFR_KEYAFT_PRESSURE, true, 0, 127, 0},
    {IDC_FILT_CONTROL, KindFlag, EFK_CONTROL, false, 0, 0, 0},
    {IDC_FILT_CTRL_NUM_EXC, Exclude, EFR_CTRL_NUM, false, 0, 0, 0},
    {IDC_FILT_CTRL_NUM_MIN, Word, EFR_CTRL_NUM, false, 0, 127, 0},
    {IDC_FILT_CTRL_NUM_MAX, Word, EFR_CTRL_NUM, true, 0, 127, 0},
    {IDC_FILT_CTRL_VAL_EXC, Exclude, EFR_CTRL_VALUE, false, 0, 0, 0},
    {IDC_FILT_CTRL_VAL_MIN, Word, EFR_CTRL_VALUE, false, 0, 127, 0},
    {IDC_FILT_CTRL_VAL_MAX, Word, EFR_CTRL_VALUE, true, 0, 127, 0},
    {IDC_FILT_RPN, KindFlag, EFK_RPN, false, 0, 0, 0},
    {IDC_FILT_RPN_NUM_EXC, Exclude, EFR_RPN_NUM, false, 0, 0, 0},
    {IDC_FILT_RPN_NUM_MIN, Word, EFR_RPN_NUM, false, 0, 16383, 0},
    {IDC_FILT_RPN_NUM_MAX, Word, EFR_RPN_NUM, true, 0, 16383, 0},
    {IDC_FILT_RPN_VAL_EXC, Exclude, EFR_RPN_VALUE, false, 0, 0, 0},
    {IDC_FILT_RPN_VAL_MIN, Word, EFR_RPN_VALUE, false, 0, 16383, 0},
    {IDC_FILT_RPN_VAL_MAX, Word, EFR_RPN_VALUE, true, 0, 16383, 0},
    {IDC_FILT_NRPN, KindFlag, EFK_NRPN, false, 0, 0, 0},
    {IDC_FILT_NRPN_NUM_EXC, Exclude, EFR_NRPN_NUM, false, 0, 0, 0},
    {IDC_FILT_NRPN_NUM_MIN, Word, EFR_NRPN_NUM, false, 0, 16383, 0},
    {IDC_FILT_NRPN_NUM_MAX, Word, EFR_NRPN_NUM, true, 0, 16383, 0},
    {IDC_FILT_NRPN_VAL_EXC, Exclude, EFR_NRPN_VALUE, false, 0, 0, 0},
    {IDC_FILT_NRPN_VAL_MIN, Word, EFR_NRPN_VALUE, false, 0, 16383, 0},
    {IDC_FILT_NRPN_VAL_MAX, Word, EFR_NRPN_VALUE, true, 0, 16383, 0},
    {IDC_FILT_PATCH, KindFlag, EFK_PATCH, false, 0, 0, 0},
    {IDC_FILT_BANK_EXC, Exclude, EFR_BANK, false, 0, 0, 0},
    // The record keeps bank + 1 (0 = no bank); the page shows the bank.
    {IDC_FILT_BANK_MIN, Int, EFR_BANK, false, -1, 16383, -1},
    {IDC_FILT_BANK_MAX, Int, EFR_BANK, true, -1, 16383, -1},
    {IDC_FILT_PATCH_EXC, Exclude, EFR_PATCH, false, 0, 0, 0},
    {IDC_FILT_PATCH_MIN, Word, EFR_PATCH, false, 0, 127, 0},
    {IDC_FILT_PATCH_MAX, Word, EFR_PATCH, true, 0, 127, 0},
    {IDC_FILT_CHANAFT, KindFlag, EFK_CHANAFT, false, 0, 0, 0},
    {IDC_FILT_CHANAFT_EXC, Exclude, EFR_CHANAFT, false, 0, 0, 0},
    {IDC_FILT_CHANAFT_MIN, Word, EFR_CHANAFT, false, 0, 127, 0},
    {IDC_FILT_CHANAFT_MAX, Word, EFR_CHANAFT, true, 0, 127, 0},
    {IDC_FILT_WHEEL, KindFlag, EFK_WHEEL, false, 0, 0, 0},
    {IDC_FILT_WHEEL_EXC, Exclude, EFR_WHEEL, false, 0, 0, 0},
    // The record keeps the wheel's 14-bit value (8192 = centre).
    {IDC_FILT_WHEEL_MIN, Int, EFR_WHEEL, false, -8192, 16383, -8192},
    {IDC_FILT_WHEEL_MAX, Int, EFR_WHEEL, true, -8192, 16383, -8192},
    {IDC_FILT_AUDIO, KindFlag, EFK_AUDIO, false, 0, 0, 0},
    {IDC_FILT_SYSXBANK, KindFlag, EFK_SYSXBANK, false, 0, 0, 0},
    {IDC_FILT_SYSXDATA, KindFlag, EFK_SYSXDATA, false, 0, 0, 0},
    {IDC_FILT_TEXT, KindFlag, EFK_TEXT, false, 0, 0, 0},
    {IDC_FILT_LYRIC, KindFlag, EFK_LYRIC, false, 0, 0, 0},
    {IDC_FILT_MCI, KindFlag, EFK_MCI, false, 0, 0, 0},
    {IDC_FILT_EXPRESSION, KindFlag, EFK_EXPRESSION, false, 0, 0, 0},
    {IDC_FILT_CHORD, KindFlag, EFK_CHORD, false, 0, 0, 0},
    {IDC_FILT_HAIRPIN, KindFlag, EFK_HAIRPIN, false, 0, 0, 0},
    // Channels are kept from 0 and shown from 1.
    {IDC_FILT_CHANNEL_MIN, Word, EFR_CHANNEL, false, 1, 16, 1},
    {IDC_FILT_CHANNEL_MAX, Word, EFR_CHANNEL, true, 1, 16, 1},
    {IDC_FILT_BEAT_MIN, Word, EFR_BEAT, false, 1, 99, 0},
    {IDC_FILT_BEAT_MAX, Word, EFR_BEAT, true, 1, 99, 0},
    {IDC_FILT_TICK_MIN, Word, EFR_TICK, false, 0, 1919, 0},
    {IDC_FILT_TICK_MAX, Word, EFR_TICK, true, 0, 1919, 0},
};
constexpr int kFieldCount = (int)(sizeof kFields / sizeof kFields[0]);

// The kinds with ranges: their box, and the ranges it governs.
struct RangedKind {
  int nControl;
  int nFlag;
  int ranges[3];  // -1 ends
};
// Patch governs the bank as well. Channel, beat and tick belong to no kind, so they have no row
// here and are recorded separately.
const RangedKind kRanged[] = {
    {IDC_FILT_NOTE, EFK_NOTE, {EFR_NOTE_KEY, EFR_NOTE_VEL, EFR_NOTE_DUR}},
    {IDC_FILT_KEYAFT, EFK_KEYAFT, {EFR_KEYAFT_KEY, EFR_KEYAFT_PRESSURE, -1}},
    {IDC_FILT_CONTROL, EFK_CONTROL, {EFR_CTRL_NUM, EFR_CTRL_VALUE, -1}},
    {IDC_FILT_PATCH, EFK_PATCH, {EFR_PATCH, EFR_BANK, -1}},
    {IDC_FILT_CHANAFT, EFK_CHANAFT, {EFR_CHANAFT, -1, -1}},
    {IDC_FILT_WHEEL, EFK_WHEEL, {EFR_WHEEL, -1, -1}},
    {IDC_FILT_RPN, EFK_RPN, {EFR_RPN_NUM, EFR_RPN_VALUE, -1}},
    {IDC_FILT_NRPN, EFK_NRPN, {EFR_NRPN_NUM, EFR_NRPN_VALUE, -1}},
};
// The kinds without ranges, in the order their exclusion is recorded.
const int kPlainKinds[] = {EFK_SYSXBANK, EFK_SYSXDATA, EFK_TEXT,       EFK_LYRIC,  EFK_AUDIO,
                           EFK_MCI,      EFK_EXPRESSION, EFK_CHORD, EFK_HAIRPIN};

// The class made here must match the static_cast that FromRecord and ToRecord use for the same
// kind.
std::unique_ptr<CProperty> MakeProp(const Field& f) {
  switch (f.kind) {
    case KindFlag:
    case Exclude: return std::make_unique<CPropBool>();
    case Pitch: return std::make_unique<CPropPitch>();
    case Dur: return std::make_unique<CPropDur>();
    case Int: return std::make_unique<CPropInt>(f.nMin, f.nMin, f.nMax);
    case Word: return std::make_unique<CPropWord>((WORD)f.nMin, (WORD)f.nMin, (WORD)f.nMax);
  }
  return nullptr;
}

// A range that differs from its reset extent, or excludes.
bool IsNonDefault(const EventFilterRange& r, int k) {
  DWORD lo, hi;
  GetEventFilterResetRange(k, &lo, &hi);
  return r.exclude || r.low != lo || r.high != hi;
}

// Ranges at their reset extent are left out, because the script starts with a ResetFilter line.
// The third number is the opposite of the exclude word: range k of filter 0, including 60 to 72,
// gives (SetFilterRange 0 k 1 60 72).
void RecordRange(int nIndex, const EventFilter& f, int k) {
  const EventFilterRange& r = f.ranges[k];
  if (IsNonDefault(r, k))
    MacroRecordf("(SetFilterRange %d %d %d %u %u)", nIndex, k, r.exclude ? 0 : 1, (unsigned)r.low, (unsigned)r.high);
}
}  // namespace

CEvtFiltProps::CEvtFiltProps() {
  // The order makes m_props[i] the value of kFields[i], which the lookups and casts below rely on.
  for (const Field& f : kFields) m_props.push_back(MakeProp(f));
}

// Defined here because the header only declares CProperty, and unique_ptr needs the full type to
// delete it.
CEvtFiltProps::~CEvtFiltProps() = default;

CProperty* CEvtFiltProps::Find(int nControlId) const {
  for (int i = 0; i < kFieldCount; i++)
    if (kFields[i].nControl == nControlId) return m_props[i].get();
  return nullptr;
}

// Overwrites every value in the set, so nothing of an earlier filter or an unsaved edit remains.
void CEvtFiltProps::FromRecord(const EventFilter& rec) {
  for (int i = 0; i < kFieldCount; i++) {
    const Field& f = kFields[i];
    CProperty* p = m_props[i].get();
    const EventFilterRange* r = f.kind == KindFlag ? nullptr : &rec.ranges[f.nIndex];
    const DWORD word = r ? (f.bHigh ? r->high : r->low) : 0;
    switch (f.kind) {
      case KindFlag: static_cast<CPropBool*>(p)->m_bValue = rec.kinds[f.nIndex] != 0; break;
      case Exclude: static_cast<CPropBool*>(p)->m_bValue = r->exclude != 0; break;
      // The whole word is taken, as bits 8 to 15 can hold the key's spelling.
      case Pitch: static_cast<CPropPitch*>(p)->m_nValue = (int)word; break;
      case Dur: static_cast<CPropDur*>(p)->m_nValue = (int)(word & 0xFFFF); break;
      // A stored bank of 0 shows as -1 and 1 shows as 0; a stored wheel of 8192 shows as 0.
      case Int: static_cast<CPropInt*>(p)->m_nValue = (int)word + f.nOffset; break;
      case Word: static_cast<CPropWord*>(p)->m_wValue = (WORD)((word & 0xFFFF) + f.nOffset); break;
    }
  }
}

// Reverses FromRecord field by field. The exclude words of channel, beat and tick are left alone,
// because the page has no control for them.
void CEvtFiltProps::ToRecord(EventFilter& rec) const {
  for (int i = 0; i < kFieldCount; i++) {
    const Field& f = kFields[i];
    const CProperty* p = m_props[i].get();
    if (f.kind == KindFlag) {
      rec.kinds[f.nIndex] = static_cast<const CPropBool*>(p)->m_bValue ? 1 : 0;
      continue;
    }
    EventFilterRange& r = rec.ranges[f.nIndex];
    DWORD& word = f.bHigh ? r.high : r.low;
    switch (f.kind) {
      case Exclude: r.exclude = static_cast<const CPropBool*>(p)->m_bValue ? 1 : 0; break;
      case Pitch: word = (DWORD)static_cast<const CPropPitch*>(p)->m_nValue; break;
      case Dur: word = (DWORD)(static_cast<const CPropDur*>(p)->m_nValue & 0xFFFF); break;
      // A shown wheel of -192 is stored as 8000, and a shown bank of 5 as 6.
      case Int: word = (DWORD)(static_cast<const CPropInt*>(p)->m_nValue - f.nOffset); break;
      case Word: word = (DWORD)((static_cast<const CPropWord*>(p)->m_wValue - f.nOffset) & 0xFFFF); break;
      case KindFlag: break;
    }
  }
}

CEvtFiltProps* GetEvtFiltProps() {
  static CEvtFiltProps props;
  return &props;
}

// The page keeps plain pointers to the song and the set, so both must outlive it. Binding does not
// fill the set; that waits for OnInitDialog.
CEvtFiltPropPage::CEvtFiltPropPage(CSeq* pSeq, CEvtFiltProps* pProps, int nIndex)
    : CGenPropertyPage(IDD_EVENT_FILTER), m_pSeq(pSeq), m_pProps(pProps ? pProps : GetEvtFiltProps()),
      m_nIndex(nIndex) {
  for (int i = 0; i < kFieldCount; i++) BindProperty(kFields[i].nControl, m_pProps->GetAt(i));
}

// An index out of range leaves m_pRecord as it was, so the result, not the pointer, tells whether
// the selection worked. After SetFilterIndex this must run again for the record to follow.
BOOL CEvtFiltPropPage::SelectFilter() {
  if (m_nIndex < 0 || m_nIndex >= EVENT_FILTER_COUNT) return FALSE;
  m_pRecord = GetEventFilter(m_nIndex);
  return m_pRecord != nullptr;
}

void CEvtFiltPropPage::LoadFilter() {
  if (m_pRecord) m_pProps->FromRecord(*m_pRecord);
}

// Reads the set, not the controls, so edits must have been exchanged into the set first.
void CEvtFiltPropPage::StoreFilter() {
  if (m_pRecord) m_pProps->ToRecord(*m_pRecord);
}

BOOL CEvtFiltPropPage::OnInitDialog() {
  if (!SelectFilter()) return FALSE;
  // A page without a song of its own, or whose song has no meter/key entries, keeps signature 0.
  m_nKeySig = 0;
  if (m_pSeq && m_pSeq->GetMeterKeyMap() && m_pSeq->GetMeterKeyMap()->GetCount() > 0)
    m_nKeySig = (int)m_pSeq->GetMeterKeyMap()->GetEntry(0)->nKey;
  // Loading comes before the base call, whose UpdateData(FALSE) puts the set's values into the
  // controls.
  LoadFilter();
  // The page's own song reads and shows its times (durations are beats and
  // ticks of its timebase), not whichever song is active.
  m_binder.CreateItems(this, Song());
  CPropertyPage::OnInitDialog();
  m_pPainter = new CDialogPainter;
  m_pPainter->Attach(this);
  EnableControls();
  if (m_nIndex == 2) {
    // Key Max first, then Key Min: the replace filter opens on the key.
    if (CWnd* w = GetDlgItem(IDC_FILT_NOTE_KEY_MAX)) w->SetFocus();
    if (CWnd* w = GetDlgItem(IDC_FILT_NOTE_KEY_MIN)) w->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // control itself.
    return FALSE;
  }
  SelectFilter();
  return TRUE;
}

CSeq* CEvtFiltPropPage::Song() const { return m_pSeq ? m_pSeq : GetActiveSeq(); }

// UpdateData comes through here in both directions. Saving carries the controls into the set and
// on into the record, while loading starts at the set and does not read the record. Enabling
// follows the exchange because it depends on the check boxes just filled.
void CEvtFiltPropPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  m_binder.Exchange(dx, Song());
  if (dx->m_bSaveAndValidate) StoreFilter();
  else EnableControls();
}

// Works from the check boxes on screen and the filter index, not from the set, so it needs the
// window and current controls.
void CEvtFiltPropPage::EnableControls() {
  if (!m_hWnd) return;
  const bool replace = m_nIndex == 2;
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
  for (const RangedKind& k : kRanged) {
    const bool on = checked(k.nControl);
    for (const Field& f : kFields) {
      bool governed = false;
      for (int r : k.ranges) governed = governed || (r >= 0 && f.kind != KindFlag && f.nIndex == r);
      if (!governed) continue;
      // With Note checked, the select filter enables the key, velocity and duration fields with
      // their exclude boxes; the replace filter enables the fields but not the boxes.
      enable(f.nControl, f.kind == Exclude ? on && !replace : on);
    }
    enable(k.nControl, !replace);
  }
  // Over the replace filter only the ranges change: the kinds, the beat and
  // tick (which are not mapped) and None stay as they are.
  for (int flag : kPlainKinds)
    for (const Field& f : kFields)
      if (f.kind == KindFlag && f.nIndex == flag) enable(f.nControl, !replace);
  for (int id : {IDC_FILT_BEAT_MIN, IDC_FILT_BEAT_MAX, IDC_FILT_TICK_MIN, IDC_FILT_TICK_MAX, IDC_FILT_NONE})
    enable(id, !replace);
}

// Resets the record directly and refreshes the set and controls from it, which drops unsaved
// edits. Without LoadFilter the old values would stay in the set and be written back at the next
// save.
void CEvtFiltPropPage::ResetTo(int nFlag) {
  if (!m_pRecord) return;
  ResetEventFilter(m_pRecord, nFlag);
  LoadFilter();
  UpdateData(FALSE);
}

BOOL CEvtFiltPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED) {
    if (id == IDC_FILT_ALL) {
      ResetTo(m_nIndex == 2 ? -1 : 1);
      return TRUE;
    }
    if (id == IDC_FILT_NONE) {
      if (m_nIndex != 2) ResetTo(0);
      return TRUE;
    }
    for (const RangedKind& k : kRanged)
      if (k.nControl == id) {
        // The base class gets the click first. UpdateData(TRUE) then saves the whole page into the
        // record, and EnableControls is called by hand because the saving direction does not call
        // it.
        BOOL handled = CGenPropertyPage::OnCommand(w, l);
        UpdateData(TRUE);
        EnableControls();
        return handled;
      }
  }
  return CGenPropertyPage::OnCommand(w, l);
}

// Writes the ResetFilter line first, then only the kinds that are off and the ranges that differ
// from their reset state. It reads the record, so edits still in the controls are not seen. It can
// run before the dialog opens, since it selects the record itself if there is none.
BOOL CEvtFiltPropPage::RecordFilterScript() {
  if (!m_pRecord) SelectFilter();
  if (!m_pRecord) return TRUE;
  EventFilter& f = *m_pRecord;
  if (m_nIndex == 2) {
    // A one-key replace range gets its spelling in the key signature the
    // song starts in, so the replaced notes read as the user typed them.
    for (int k : {EFR_NOTE_KEY, EFR_KEYAFT_KEY}) {
      EventFilterRange& r = f.ranges[k];
      // Ranges over several keys are skipped, and so are keys whose second byte already holds a
      // spelling.
      if (r.low != r.high || ((r.low >> 8) & 0xFF) != 0) continue;
      const unsigned short d =
          g_pitchStr.PitchToDiatonic((int)(r.low & 0x7F), m_nKeySig, IDiatonicString::esKeySignature) & 0x7FFF;
      IDiatonicString::EnharmonicSpelling spelling = IDiatonicString::esKeySignature;
      g_pitchStr.DiatonicToPitch(d, 7, &spelling);
      if (spelling == 0) g_pitchStr.DiatonicToPitch(d, -7, &spelling);
      // Only bits 8 to 15 change: key 61 (0x3D) with a spelling of 2 becomes 0x023D. The high end
      // gets the same word, so the two ends stay equal. The change is made in the record itself,
      // not just in the script.
      r.low = (r.low & ~0xFF00u) | ((DWORD)spelling << 8);
      r.high = r.low;
    }
  }
  MacroRecordf("(ResetFilter %d %d)", m_nIndex, 1);
  for (const RangedKind& k : kRanged) {
    // The ranges of a kind that is off are not written, even if they were changed.
    if (!f.kinds[k.nFlag]) {
      MacroRecordf("(SetFilterKind %d %s %d)", m_nIndex, EventFilterKindName(k.nFlag), 0);
      continue;
    }
    for (int r : k.ranges)
      if (r >= 0) RecordRange(m_nIndex, f, r);
  }
  for (int k : {EFR_CHANNEL, EFR_BEAT, EFR_TICK}) RecordRange(m_nIndex, f, k);
  for (int flag : kPlainKinds)
    if (!f.kinds[flag]) MacroRecordf("(SetFilterKind %d %s %d)", m_nIndex, EventFilterKindName(flag), 0);
  return TRUE;
}

/*
 * Reads a stored tablature preset and puts it into a track's tuning without opening the page. The
 * preset manager calls Load through IPersistStream to fill the members, then tells Advise, which
 * has ApplyToTrack write them to the tuning. The values are known by position alone, so Load,
 * GetSizeMax, kRanges and the bindings of the Tablature page must keep one order.
 */
#include "CTabPreset.h"

#include <algorithm>
#include <vector>

#include "AfxCtrl.h"
#include "CPlugInPresets.h"
#include "CTabPropSheetDlg.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "COleVariant.h"
#include "CProperty.h"
#include "VariantArchive.h"

namespace {
// The ranges the Tablature page binds, in the order of the values.
struct Range {
  int lo, hi;
};
const Range kRanges[CTabPreset::ValueCount] = {{0, 3},  {2, 24}, {0, 20},  {1, 16},  {0, 1},
                                               {19, 24}, {1, 8}, {0, 127}, {0, 127}, {0, 127},
                                               {0, 127}, {0, 127}, {0, 127}, {0, 127}, {0, 127}};
}  // namespace

// Told by the preset list after a preset was read into the values.
struct CTabPreset::Advise : IAdviseNewPreset {
  explicit Advise(CTabPreset* p) : preset(p) {}
  // The result is kept because the call returns nothing; ApplySelected reads it to tell whether
  // the track had a tuning.
  void OnNewPreset() override { preset->m_bApplied = preset->ApplyToTrack(); }
  CTabPreset* preset;
};

CTabPreset::CTabPreset() = default;

CTabPreset::CTabPreset(CComboBox* pCombo, CTrack* pTrack) : m_pTrack(pTrack), m_pCombo(pCombo) {
  // Without a box there is no manager, and RefreshList and ApplySelected then do nothing.
  if (!pCombo) return;
  m_pAdvise = std::make_unique<Advise>(this);
  m_pManager = std::make_unique<CPlugInPresets>(pCombo, CTabPropSheetDlg::kPresetCategory, m_pAdvise.get(),
                                                static_cast<IPersistStream*>(this), nullptr);
  m_pManager->FindRemembered();
  // Filled without choosing: a box that opens must not change the track.
  m_pManager->FillList(FALSE);
  m_pManager->RememberSelection(0);
}

CTabPreset::~CTabPreset() {
  // The manager was given plain pointers to m_pAdvise and to this object, so it goes before either
  // of them.
  m_pManager.reset();
}

void CTabPreset::RefreshList() {
  if (!m_pManager) return;
  m_pCombo->ResetContent();
  m_pManager->FillList(FALSE);
}

BOOL CTabPreset::ApplySelected() {
  if (!m_pManager) return FALSE;
  // Cleared first, so that a success from an earlier call cannot count for this one.
  m_bApplied = FALSE;
  return m_pManager->Apply() && m_bApplied;
}

HRESULT CTabPreset::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPersistStream) {
    *out = static_cast<IPersistStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT CTabPreset::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  std::vector<BYTE> bytes;
  BYTE buf[4096];
  ULONG got = 0;
  // A short read marks the end: 5000 bytes come as 4096 and 904. A stream of exactly 4096 takes a
  // second read that yields 0.
  do {
    got = 0;
    if (FAILED(stream->Read(buf, sizeof buf, &got))) return E_FAIL;
    bytes.insert(bytes.end(), buf, buf + got);
  } while (got == sizeof buf);
  // The values gather in a local array and reach the members only after all 15 were read, so a
  // failure halfway leaves no mixture of two presets.
  int v[ValueCount];
  size_t pos = 0;
  for (int i = 0; i < ValueCount; i++) {
    COleVariant var;
    // A preset that ends early changes nothing.
    if (!ReadVariant(bytes.data(), bytes.size(), &pos, var)) return E_FAIL;
    // Numbers out of range move to the nearest limit, so 30 frets become 24. The boolean is kept
    // out of this, as clamping -1 to 0..1 would turn it off.
    const LONG n = PropVariantToLong(var);
    // A boolean is archived as VARIANT_TRUE (-1): any value but 0 is on.
    v[i] = i == 4 ? (n != 0) : std::clamp((int)n, kRanges[i].lo, kRanges[i].hi);
  }
  m_nMethod = v[0];
  m_nFingerSpan = v[1];
  m_nLowestFret = v[2];
  m_nFirstChannel = v[3];
  m_bSkipChannel10 = v[4];
  m_nFrets = v[5];
  m_nStrings = v[6];
  for (int i = 0; i < 8; i++) m_nPitch[i] = v[7 + i];
  return S_OK;
}

HRESULT CTabPreset::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  // The size is found by archiving the current values into a buffer and counting its bytes, with
  // value 4 written as a boolean.
  std::vector<BYTE> bytes;
  const int values[ValueCount] = {m_nMethod,     m_nFingerSpan,  m_nLowestFret, m_nFirstChannel, m_bSkipChannel10,
                                  m_nFrets,      m_nStrings,     m_nPitch[0],   m_nPitch[1],     m_nPitch[2],
                                  m_nPitch[3],   m_nPitch[4],    m_nPitch[5],   m_nPitch[6],     m_nPitch[7]};
  for (int i = 0; i < ValueCount; i++) {
    COleVariant var;
    if (i == 4) var = COleVariant((long)values[i], VT_BOOL);
    else var = (long)values[i];
    WriteVariant(bytes, var);
  }
  size->QuadPart = bytes.size();
  return S_OK;
}

void CTabPreset::StoreInto(CTrackTuning& t) const {
  // The first channel is one-based in a preset and zero-based in the tuning.
  t.SetTabOptions(m_nMethod, m_nFingerSpan, m_nLowestFret, m_nFirstChannel - 1, m_bSkipChannel10, m_nFrets);
  t.SetStringCount(m_nStrings);
  for (int s = 1; s <= m_nStrings; s++) t.SetStringNote(s, m_nPitch[s - 1]);
}

BOOL CTabPreset::ApplyToTrack() const {
  if (!m_pTrack || !m_pTrack->m_pTuning) return FALSE;
  StoreInto(*m_pTrack->m_pTuning);
  return TRUE;
}

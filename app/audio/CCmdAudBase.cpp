/*
 * Supplies what the audio commands share: the range and song data taken before the body, the run
 * of a parameter page, and the conversion of old presets. The command's typed values link the last
 * two, always in the order GetScriptProperties gives. A conversion sets those values as it goes
 * and does not put the former ones back.
 */
#include "CCmdAudBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CPresetAuditionPropertySheet.h"
#include "CProperty.h"
#include "CSeq.h"
#include "ISongDocument.h"
#include "MacroRecord.h"
#include "SeqEngine.h"
#include "com/COleVariant.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"
#include "CTrkEvtSelection.h"

CCmdAudBase::CCmdAudBase()
    : m_lFrom(0), m_lThru(0), m_pTempoMap(nullptr), m_lSampleRate(0), m_bWasPlaying(FALSE), m_bSheetOk(FALSE) {}

BOOL CCmdAudBase::ExecuteWithPage(CTrkEvtSelection* pSel, CPropertyPage* pPage, ERecordWhen nWhen) {
  if (!pSel || !pPage) return FALSE;
  // Taken before the sheet opens, so CanAudition's answer does not change with what plays later.
  m_bWasPlaying = SeqIsPlaying();
  const GUID id = GetPresetClassId();
  const BOOL bPresets = id != GUID{};
  CPresetAuditionPropertySheet sheet(pSel->GetDoc(), bPresets ? &id : nullptr, this, nullptr, nullptr, 0);
  sheet.AddPage(pPage);
  m_bSheetOk = sheet.DoModal() == IDOK;
  if (!m_bSheetOk) return FALSE;
  // The recording names the live song (the selection's own is the live one here).
  ISongDocument* doc = pSel->GetDoc();
  CSeq* seq = doc && doc->GetSeq() ? doc->GetSeq() : pSel->GetSeq();
  CProperty* values[64];
  const int n = GetScriptProperties(values, 64);
  // Recorded here, the command stays in the macro even when Do fails.
  if (nWhen == RecordBeforeDo) MacroRecordCommandList(seq, GetKslName(), values, n);
  const BOOL bOk = Do(pSel);
  if (bOk && nWhen == RecordAfterSuccess) MacroRecordCommandList(seq, GetKslName(), values, n);
  return bOk;
}

BOOL CCmdAudBase::Prepare(CTrkEvtSelection* pSel, CDuperSwapper*) {
  m_lFrom = pSel->GetFromSample();
  m_lThru = pSel->GetThruSample();
  CSeq* seq = pSel->GetSeq();
  // Without a song the map is null and the rate 0, and Prepare still succeeds.
  m_pTempoMap = seq ? seq->GetTempoMap() : nullptr;
  m_lSampleRate = seq ? seq->GetSampleRate() : 0;
  return TRUE;
}

BOOL CCmdAudBase::TakeOldPresetValue(int, const CAudPresetRecord& rec, CProperty* pValue) {
  return pValue->SetValue(COleVariant((long)rec.nValue));
}

BOOL CCmdAudBase::ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) {
  enum { MaxRecords = 64, MaxValues = 64 };
  if (!pStream || (!pBlock && nBytes > 0)) return FALSE;
  try {
    CAudPresetRecord table[MaxRecords];
    const int n = GetOldPresetTable(table, MaxRecords);
    if (n <= 0) return FALSE;
    // A table of 9 records takes 180 bytes: a 40-byte block replaces the first two and the other
    // seven keep their defaults, while bytes past 180 are ignored.
    const size_t take = std::min((size_t)std::max(nBytes, 0), (size_t)n * sizeof(CAudPresetRecord));
    if (take) std::memcpy(table, pBlock, take);
    CProperty* values[MaxValues];
    const int nValues = GetScriptProperties(values, MaxValues);
    // Records and values are paired by index, so there must be a value for each record; values
    // beyond the table are written as they stand.
    if (nValues < n) return FALSE;
    for (int i = 0; i < n; i++)
      if (!TakeOldPresetValue(i, table[i], values[i])) return FALSE;
    std::vector<BYTE> bytes;
    for (int i = 0; i < nValues; i++) {
      COleVariant v;
      values[i]->GetValue(v);
      WriteVariant(bytes, v);
    }
    ULONG written = 0;
    return SUCCEEDED(pStream->Write(bytes.data(), (ULONG)bytes.size(), &written)) && written == bytes.size();
  } catch (...) {
    return FALSE;
  }
}

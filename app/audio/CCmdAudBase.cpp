#include "CCmdAudBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CProperty.h"
#include "CSeq.h"
#include "com/COleVariant.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"
#include "CTrkEvtSelection.h"

CCmdAudBase::CCmdAudBase() : m_lFrom(0), m_lThru(0), m_pTempoMap(nullptr), m_lSampleRate(0) {}

BOOL CCmdAudBase::Prepare(CTrkEvtSelection* pSel, CDuperSwapper*) {
  m_lFrom = pSel->GetFromSample();
  m_lThru = pSel->GetThruSample();
  CSeq* seq = pSel->GetSeq();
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
    const size_t take = std::min((size_t)std::max(nBytes, 0), (size_t)n * sizeof(CAudPresetRecord));
    if (take) std::memcpy(table, pBlock, take);
    CProperty* values[MaxValues];
    const int nValues = GetScriptProperties(values, MaxValues);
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

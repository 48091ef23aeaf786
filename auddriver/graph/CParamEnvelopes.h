// The envelopes behind the parameters of one automatable filter or pin (an
// aux mixer, a send), one per parameter, with the IFilterAutomation work
// they share: values read and set (a set value overrides the envelope, and
// only while the filter runs or scrubs), points added at the document's
// rate, envelopes cleared and switched between following and holding. Every
// change takes the owner's lock, which its mixing holds for a block.
#pragma once

#include "CAutomationColl.h"
#include "IFxFactory.h"
#include "dshow/CCritSec.h"

namespace sonadrive {

class CParamEnvelopes {
 public:
  explicit CParamEnvelopes(CCritSec* pLock) : m_pLock(pLock) {}
  ~CParamEnvelopes() { delete m_pColl; }
  CParamEnvelopes(const CParamEnvelopes&) = delete;
  CParamEnvelopes& operator=(const CParamEnvelopes&) = delete;

  HRESULT Create(int nCount, const float* pDefaults);
  CAutomationColl* GetColl() const { return m_pColl; }
  ULONG GetCount() const { return m_pColl ? (ULONG)m_pColl->GetCount() : 0u; }

  // The shared parameter record (1, 4, 2, 0, 0, 1.0, 0.5, the units string).
  static void FillInfo(FILTERPARAMINFO* pInfo, const char* pszName);
  // A parameter's name: the driver's string nId formatted with the numbers
  // (a name with one number ignores the second).
  static void FormatName(UINT nId, char* pszName, int cb, int nFirst, int nSecond = 0);
  // The name as a wide string in task memory; its length counts the terminator.
  static HRESULT CopyName(const char* pszName, WCHAR** ppName, ULONG* pLength);

  HRESULT GetValue(ULONG nIndex, float* pValue) const;
  HRESULT GetValues(const ULONG* pIndexes, ULONG nCount, float* pValues) const;
  // bLive: the filter runs or the transport scrubs (the override then stays).
  HRESULT SetValue(ULONG nIndex, float fValue, BOOL bLive);
  HRESULT SetValues(const ULONG* pIndexes, ULONG nCount, const float* pValues, BOOL bLive);
  // Points from the last to the first; times in 100-ns units become samples.
  HRESULT AddPoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints, LONGLONG llRate);
  HRESULT Clear();
  HRESULT SetMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow);
  // Gives every empty envelope its default point (before streaming).
  void Cleanup();

  // The same on a collection of another owner, whose lock the caller holds.
  static HRESULT AddPointsTo(CAutomationColl* pColl, const ULONG* pIndexes, ULONG nCount,
                             const AUTOMATIONPOINTREC* pPoints, LONGLONG llRate);
  static void ClearColl(CAutomationColl* pColl);
  static HRESULT SetModeOf(CAutomationColl* pColl, const ULONG* pIndexes, ULONG nCount, BOOL bFollow);

 private:
  CCritSec* m_pLock;
  CAutomationColl* m_pColl = nullptr;
};

}  // namespace sonadrive

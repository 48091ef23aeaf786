/*
 * Turns sequences of parameter controllers into single RPN or NRPN events. Translate keeps the
 * selected parameter and its 14-bit data value per channel, and its return code tells AddToStream
 * whether to append an event, write back the amended last one or do nothing. The folding switch is
 * shared by all translators.
 */
#include "CRpnTranslator.h"

#include <atomic>

#include "CStream.h"

namespace {
std::atomic<int> g_nFolding{1};
}

void CRpnTranslator::SetFoldingEnabled(BOOL bOn) { g_nFolding = bOn ? 1 : 0; }
BOOL CRpnTranslator::IsFoldingEnabled() { return g_nFolding > 0; }

void CRpnTranslator::Reset() {
  // An idle channel has no parameter selected, so data controllers pass through as plain control
  // events.
  for (State& s : m_State) s = {ModeIdle, 0, 0, 0, 0};
}

int CRpnTranslator::Translate(LONG lTime, int nChannel, int nNumber, int nValue, CEvent* pPrev, CEvent* pOut) {
  State& s = m_State[nChannel & 15];
  auto plain = [&]() {
    pOut->InitChannel(CEvent::Control | (nChannel & 15), nNumber, nValue);
    pOut->SetTime((DWORD)lTime);
    return 1;
  };
  if (!IsFoldingEnabled()) return plain();
  switch (nNumber) {
    case 99:
      s = {ModeNrpn, nValue & 127, 0, 0, 0};
      return 0;
    case 98:
      // An LSB that follows a selection of the other type must not inherit its MSB, so the MSB
      // restarts at 0.
      if (s.nMode != ModeNrpn) {
        s.nMode = ModeNrpn;
        s.nParamMsb = 0;
      }
      s.nParamLsb = nValue & 127;
      s.nDataMsb = s.nDataLsb = 0;
      return 0;
    case 101:
      s = {ModeRpn, nValue & 127, 0, 0, 0};
      return 0;
    case 100:
      if (s.nMode != ModeRpn) {
        s.nMode = ModeRpn;
        s.nParamMsb = 0;
      }
      s.nParamLsb = nValue & 127;
      s.nDataMsb = s.nDataLsb = 0;
      return 0;
    case 6:
      if (s.nMode == ModeIdle) return plain();
      // A new MSB clears the LSB, so the event goes out at once with MSB * 128; a later controller
      // 38 can refine it.
      s.nDataLsb = 0;
      s.nDataMsb = nValue & 127;
      break;
    case 38:
      if (s.nMode == ModeIdle) return plain();
      s.nDataLsb = nValue & 127;
      break;
    case 96: {
      if (s.nMode == ModeIdle) return plain();
      int v = s.nDataMsb * 128 + s.nDataLsb + 1;
      if (v >= 16383) return 0;
      s.nDataMsb = v >> 7;
      s.nDataLsb = v & 127;
      break;
    }
    case 97: {
      if (s.nMode == ModeIdle) return plain();
      int v = s.nDataMsb * 128 + s.nDataLsb;
      if (v < 1) return 0;
      // Stepping down borrows across the 7-bit halves: 256 (MSB 2, LSB 0) becomes 255 (MSB 1, LSB
      // 127).
      v--;
      s.nDataMsb = v >> 7;
      s.nDataLsb = v & 127;
      break;
    }
    default:
      return plain();
  }
  int kind = (s.nMode == ModeNrpn ? CEvent::NRPN : CEvent::RPN) | (nChannel & 15);
  int param = s.nParamMsb * 128 + s.nParamLsb;
  int value = s.nDataMsb * 128 + s.nDataLsb;
  // The LSB is merged into the previous event if that has the same kind, channel and parameter,
  // still holds the bare MSB value and lies at most 120 ticks back. Controller 6 with 2 emits 256;
  // controller 38 with 5 then amends it to 261.
  if (nNumber == 38 && pPrev && pPrev->GetKind() == kind && pPrev->GetCtrlNum() == param &&
      pPrev->GetCtrlValue() == s.nDataMsb * 128 && (LONG)pPrev->GetTime() >= lTime - 120) {
    pPrev->SetCtrlValue(pPrev->GetCtrlValue() + s.nDataLsb, FALSE);
    return 2;
  }
  pOut->InitChannel(kind, param, value);
  pOut->SetCtrlValue(value, TRUE);
  pOut->SetTime((DWORD)lTime);
  return 1;
}

BOOL CRpnTranslator::AddToStream(LONG lTime, int nChannel, int nNumber, int nValue, CStream* pClip, int nCount) {
  CEvent prev, out;
  BOOL bPrev = nCount > 0;
  // prev is a copy, so an amendment reaches the clip through SetEvent below.
  if (bPrev) pClip->GetEvent(prev, nCount - 1);
  switch (Translate(lTime, nChannel, nNumber, nValue, bPrev ? &prev : nullptr, &out)) {
    case 1:
      return pClip->InsertEvent(nCount, out);
    case 2:
      pClip->SetEvent(nCount - 1, prev);
      return TRUE;
    default:
      return TRUE;
  }
}

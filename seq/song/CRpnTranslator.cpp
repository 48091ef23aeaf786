/*
 * Runs a small state machine for each channel. Controllers 98 to 101 select a parameter and are
 * absorbed; 6, 38, 96 and 97 change the stored value and turn it into an event; other controllers
 * pass through unchanged in meaning. The folding option is shared by the process, while the
 * selection belongs to one translator.
 */
#include "CRpnTranslator.h"

#include <atomic>

#include "win32/Win32Profile.h"

namespace {

// -1 until read; then the option's value.
std::atomic<int> g_nTranslateRpn{-1};

void PlainController(LONG lTime, int nChannel, int nNumber, int nValue, CEvent* pOut) {
  pOut->InitChannel(CEvent::Control | nChannel, nNumber & 0x7F, nValue & 0x7F);
  pOut->SetTime((DWORD)lTime);
}

}  // namespace

void CRpnTranslator::Reset() {
  for (State& s : m_State) s = State{Idle, 0, 0, 0, 0};
}

void CRpnTranslator::ReloadOption() {
  g_nTranslateRpn = (int)GetPrivateProfileInt("Options", "TranslateRPN", 1, "VNXSEQ.INI");
}

BOOL CRpnTranslator::IsFoldingOn() {
  if (g_nTranslateRpn.load() < 0) ReloadOption();
  return g_nTranslateRpn.load() > 0;
}

int CRpnTranslator::Translate(LONG lTime, int nChannel, int nNumber, int nValue, CEvent* pPrev, CEvent* pOut) {
  nChannel &= 0x0F;
  nValue &= 0x7F;
  State& s = m_State[nChannel];
  // The range test comes first, so controllers that can never fold do not consult the option.
  if (nNumber < 6 || nNumber > 101 || !IsFoldingOn()) {
    PlainController(lTime, nChannel, nNumber, nValue, pOut);
    return Emit;
  }
  switch (nNumber) {
    case 99:   // NRPN parameter MSB
    case 101:  // RPN parameter MSB
      // A new MSB clears the parameter LSB and the data value, so the LSB has to follow its MSB to
      // count.
      s = State{nNumber == 99 ? Nrpn : Rpn, nValue, 0, 0, 0};
      return Absorbed;
    case 98:     // NRPN parameter LSB
    case 100: {  // RPN parameter LSB
      const int mode = nNumber == 98 ? Nrpn : Rpn;
      if (s.nMode != mode) s = State{mode, 0, 0, 0, 0};  // selecting the other kind: MSB 0
      s.nParamLsb = nValue;
      s.nDataMsb = s.nDataLsb = 0;
      return Absorbed;
    }
    case 6:
    case 38:
    case 96:
    case 97:
      break;
    default:
      PlainController(lTime, nChannel, nNumber, nValue, pOut);
      return Emit;
  }
  if (s.nMode == Idle) {  // data without a parameter: a plain controller
    PlainController(lTime, nChannel, nNumber, nValue, pOut);
    return Emit;
  }
  switch (nNumber) {
    case 6:
      s.nDataLsb = 0;
      s.nDataMsb = nValue;
      break;
    case 38:
      s.nDataLsb = nValue;
      break;
    case 96: {
      int v = s.nDataMsb * 128 + s.nDataLsb + 1;
      if (v >= 16383) return Absorbed;
      s.nDataMsb = v >> 7;
      s.nDataLsb = v & 127;
      break;
    }
    default: {  // 97
      int v = s.nDataMsb * 128 + s.nDataLsb;
      // A step down from 0 is swallowed, and the value does not wrap round.
      if (v < 1) return Absorbed;
      v--;
      s.nDataMsb = v >> 7;
      s.nDataLsb = v & 127;
      break;
    }
  }
  const int kind = s.nMode == Nrpn ? CEvent::NRPN : CEvent::RPN;
  const int param = s.nParamMsb * 128 + s.nParamLsb;
  const int value = s.nDataMsb * 128 + s.nDataLsb;
  // Controller 6 with 64 emits 8192; controller 38 with 5 then makes that same event 8197. The
  // match demands the bare MSB value, the same parameter and channel, and a time at most 120 ticks
  // back; otherwise the LSB yields an event of its own. The 64-bit subtraction cannot overflow
  // near the lowest time.
  if (nNumber == 38 && pPrev && pPrev->GetType() == kind && pPrev->GetChannel() == nChannel &&
      pPrev->GetCtrlNum() == param && pPrev->GetCtrlValue() == s.nDataMsb * 128 &&
      (LONGLONG)pPrev->GetTime() >= (LONGLONG)lTime - 120) {
    // The LSB completes the event its MSB made: the full value, without the
    // flag that marks a value still waiting for its LSB.
    pPrev->SetCtrlValue(pPrev->GetCtrlValue() + s.nDataLsb, FALSE);
    return AmendedPrevious;
  }
  pOut->InitChannel(kind | nChannel, param, value);
  pOut->SetCtrlValue(value, TRUE);
  pOut->SetTime((DWORD)lTime);
  return Emit;
}

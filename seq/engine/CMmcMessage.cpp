/*
 * Builds the message front to back in a fixed buffer: the constructor writes the four header
 * bytes, and callers then append the command and any time field.
 */
#include "CMmcMessage.h"

#include "CSeq.h"
#include "CTempoMap.h"

CMmcMessage::CMmcMessage(CSeq* pSeq, BOOL bToUnit) : m_nCount(0), m_Data{}, m_pSeq(pSeq) {
  int unit = pSeq ? (int)pSeq->m_MidiOut.nMmcUnit : AllCall;
  Append(0xF0);
  Append(0x7F);
  Append(bToUnit && unit >= 0 && unit <= 126 ? unit : AllCall);
  Append(0x06);
}

void CMmcMessage::Append(int nByte) {
  if (m_nCount >= MaxBytes) return;
  m_Data[m_nCount++] = (BYTE)nByte;
}

void CMmcMessage::Append(std::initializer_list<int> bytes) {
  for (int b : bytes) Append(b);
}

void CMmcMessage::AppendTime(LONG lTick, int nPreRollTenths) {
  int h = 0, m = 0, s = 0, f = 0;
  int rate = 0x60;
  if (m_pSeq && m_pSeq->m_pTempoMap) {
    const CTempoMap* map = m_pSeq->m_pTempoMap;
    map->FramesToHmsf(map->TicksToFrames(lTick), &h, &m, &s, &f);
    static const int kRateBits[4] = {0x00, 0x20, 0x40, 0x60};
    int fmt = map->GetSmpteFormat();
    rate = fmt >= 0 && fmt < 4 ? kRateBits[fmt] : 0x60;
  }
  // Tenths round up to whole seconds: a pre-roll of 25 takes off 3, so 1:00:02 becomes 0:59:59.
  if (nPreRollTenths > 0) {
    LONG total = (LONG)h * 3600 + m * 60 + s - (nPreRollTenths + 9) / 10;
    if (total < 0) total = 0;
    h = (int)(total / 3600);
    m = (int)(total / 60 % 60);
    s = (int)(total % 60);
    f = 0;
  }
  // The rate sits in bits 5 and 6 above a 5-bit hour: format 1 at hour 1 gives 0x21.
  Append(rate | (h & 0x1F));
  Append(m);
  Append(s);
  Append(f);
  Append(0);
}

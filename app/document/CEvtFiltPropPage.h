// The event filter page: edits one of the three global event filters (0
// select, 1 search, 2 replace): which kinds pass, and the channel and the
// two values of each kind, each range with its "exc" box (the range is
// left out instead of kept). The page reads its filter when it opens and
// writes it back on OK; RecordFilterScript writes the filter as the script
// lines that set it again.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"

class CEvtFiltPropPage : public CGenPropertyPage {
 public:
  static constexpr int kKindCount = 17;

  explicit CEvtFiltPropPage(int nFilter = 1);

  // Switches the page to another filter and reads it.
  void SelectFilter(int nFilter);
  int GetFilter() const { return m_nFilter; }
  // The global filter into the values, and back.
  void LoadFilter();
  void StoreFilter() const;
  // "(ResetFilter ...)", then a line for every kind left out and every
  // range narrower than its whole extent, to the macro recorder.
  void RecordFilterScript() const;
  // The script's name of kind i ("NOTE" ...).
  static const char* KindScriptName(int i);

  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CPropBool m_kinds[kKindCount];
  CPropBool m_channelExc, m_value1Exc, m_value2Exc;
  CPropInt m_channelMin, m_channelMax;  // 1..16 as shown
  CPropInt m_value1Min, m_value1Max, m_value2Min, m_value2Max;

 private:
  int m_nFilter;
};

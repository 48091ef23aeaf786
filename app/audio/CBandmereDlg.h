// The Parametric EQ page: F1 and F2 (at most half the song's sample rate),
// the quality, the filter type and the gains. F2 is offered only for the
// band types; the other types keep it as it was.
#pragma once

#include "CGenPropertyPage.h"

struct CBandmereProps;

class CBandmereDlg : public CGenPropertyPage {
 public:
  CBandmereDlg(CBandmereProps* pProps, LONG lSampleRate);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

 private:
  // F2's label and edit follow the checked type.
  void UpdateF2();

  CBandmereProps* m_pProps;
};

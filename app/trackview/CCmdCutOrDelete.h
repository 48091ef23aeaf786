// The common part of Cut and Delete: Cut also copies to the clipboard song
// first (the cut flag). The working fields are the counts and the range the
// body computes.
#pragma once

#include "CCmdCutOrDeleteProps.h"
#include "CCommand.h"

class CCmdCutOrDelete : public CCommand, public CCmdCutOrDeleteProps {
 public:
  explicit CCmdCutOrDelete(BOOL bCut);
  BOOL m_bCut;
  LONG m_nHoleFrom;
  LONG m_nHoleLength;
  int m_nRemoved;
};

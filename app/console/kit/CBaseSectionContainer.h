// A collapsible group of strip sections with one primary section that stays
// visible when collapsed. Members are stacked top to bottom; a hidden member
// takes no room, so showing, hiding, collapsing and expanding lay the
// members out again. It does not own its members.
#pragma once

#include "AfxColl.h"
#include "CBaseSection.h"

class CBaseSectionContainer : public CBaseSection {
public:
  // The primary is required: its widths are the container's.
  explicit CBaseSectionContainer(CBaseSection* primary);

  BOOL AddSection(CBaseSection* section);
  void SetWidth(int cx) override;
  void Reposition() override;
  void GetRect(CRect* out) override;
  void Collapse();
  void Expand();
  void Show() override;
  void Hide() override;
  BOOL HasControls() override { return !m_sections.IsEmpty(); }
  void Refresh() override {}

  BOOL m_bCollapsed = FALSE;
  CBaseSection* m_pPrimary;
  CTypedPtrList<CPtrList, CBaseSection*> m_sections{10};

private:
  // Shows or hides every member other than the primary.
  void ShowMembers(BOOL show);
};

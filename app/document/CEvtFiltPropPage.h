// The event filter page (dialog 351): edits one of the three event filters
// (0 select, 1 search, 2 replace) through the program's one set of typed
// values behind the page's controls (CEvtFiltProps): the kinds included and
// every kind's ranges, each with its "exc" box. The page copies the record
// into the set when it opens and the set back into the record when its data
// are saved; RecordFilterScript writes the record as the script lines that
// set it again. Over the replace filter only the ranges can be edited.
#pragma once

#include <memory>
#include <vector>

#include "CGenPropertyPage.h"
#include "EventFilter.h"

class CProperty;
class CSeq;

// One typed value per control of the page, in the order of the page's
// control table; shared by every filter page.
class CEvtFiltProps {
 public:
  CEvtFiltProps();
  ~CEvtFiltProps();
  int GetCount() const { return (int)m_props.size(); }
  CProperty* GetAt(int i) const { return m_props[i].get(); }
  // The value of a control; null for an id the page does not have.
  CProperty* Find(int nControlId) const;
  void FromRecord(const EventFilter& f);
  void ToRecord(EventFilter& f) const;

 private:
  std::vector<std::unique_ptr<CProperty>> m_props;
};

// The program's single set.
CEvtFiltProps* GetEvtFiltProps();

class CEvtFiltPropPage : public CGenPropertyPage {
 public:
  CEvtFiltPropPage(CSeq* pSeq, CEvtFiltProps* pProps, int nIndex);

  // The page's record := filter index; FALSE for an index outside 0..2.
  BOOL SelectFilter();
  void SetFilterIndex(int nIndex) { m_nIndex = nIndex; }
  int GetFilterIndex() const { return m_nIndex; }
  EventFilter* GetRecord() const { return m_pRecord; }
  // The set into the record (what OK does), and the record into the set.
  void StoreFilter();
  void LoadFilter();
  // The page's filter as script lines to the macro recorder; TRUE.
  BOOL RecordFilterScript();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

 private:
  CSeq* Song() const;
  void EnableControls();
  void ResetTo(int nFlag);

  CSeq* m_pSeq;
  CEvtFiltProps* m_pProps;
  int m_nIndex;
  EventFilter* m_pRecord = nullptr;
  int m_nKeySig = 0;  // of the song's first meter/key entry, for spellings
};

/*
 * Shares one staff state among the views of a document through two program-wide dictionaries, one
 * keyed by document and one by view. Binding creates or reuses the state, and unbinding its last
 * view deletes it. Within a state, the layout's choices are keyed by track pointer, so ForgetTrack
 * must run before a track's address can be reused.
 */
#include "CStaffDoc.h"

#include "CPercussionMap.h"
#include "ISongDocument.h"

IMPLEMENT_DYNAMIC(CStaffDoc, CObject)

CStaffDoc::CStaffDoc(ISongDocument* pDoc) : m_pDoc(pDoc) {
  // The options are loaded first because the next line copies the fretboard state out of them.
  m_Options.Load(pDoc ? pDoc->GetSeq() : nullptr);
  m_bFretBoardState = m_Options.m_bFretBoardState;
}

CStaffDoc::~CStaffDoc() {
  for (int i = 0; i < m_AutoClefs.GetCount(); i++) delete m_AutoClefs.GetValueAt(i);
  for (int i = 0; i < m_AutoPercMaps.GetCount(); i++) CPercussionMap::Destroy(m_AutoPercMaps.GetValueAt(i));
}

BOOL CStaffDoc::LookupAutoClef(const CTrack* pTrack, int* pClef, int* pSplit) const {
  AutoClef* p = nullptr;
  if (!m_AutoClefs.Lookup(const_cast<CTrack*>(pTrack), &p)) return FALSE;
  *pClef = p->nClef;
  *pSplit = p->nSplit;
  return TRUE;
}

void CStaffDoc::SetAutoClef(CTrack* pTrack, int nClef, int nSplit) {
  AutoClef* p = nullptr;
  if (!m_AutoClefs.Lookup(pTrack, &p)) {
    p = new AutoClef{pTrack, nClef, nSplit};
    // The dictionary holds only the pointer, so after a failed insert the record is still ours to
    // delete.
    if (!m_AutoClefs.SetAt(pTrack, p)) delete p;
    return;
  }
  p->nClef = nClef;
  p->nSplit = nSplit;
}

CPercussionMap* CStaffDoc::GetAutoPercMap(const CTrack* pTrack) const {
  CPercussionMap* p = nullptr;
  m_AutoPercMaps.Lookup(const_cast<CTrack*>(pTrack), &p);
  return p;
}

// Takes over pMap, destroying it if the insert fails. Passing the map already held must change
// nothing, as it would otherwise be destroyed and then stored again.
void CStaffDoc::SetAutoPercMap(CTrack* pTrack, CPercussionMap* pMap) {
  CPercussionMap* pOld = GetAutoPercMap(pTrack);
  if (pOld == pMap) return;
  if (pOld) CPercussionMap::Destroy(pOld);
  if (!pMap) {
    m_AutoPercMaps.RemoveKey(pTrack);
    return;
  }
  if (!m_AutoPercMaps.SetAt(pTrack, pMap)) CPercussionMap::Destroy(pMap);
}

void CStaffDoc::ForgetTrack(const CTrack* pTrack) {
  CTrack* p = const_cast<CTrack*>(pTrack);
  AutoClef* c = nullptr;
  if (m_AutoClefs.Lookup(p, &c)) {
    delete c;
    m_AutoClefs.RemoveKey(p);
  }
  SetAutoPercMap(p, nullptr);
}

CDict<ISongDocument*, CStaffDoc*>& StaffDocsByDocument() {
  static CDict<ISongDocument*, CStaffDoc*> s_dict(16);
  return s_dict;
}

CDict<CStaffLayout*, CStaffDoc*>& StaffDocsByView() {
  static CDict<CStaffLayout*, CStaffDoc*> s_dict(16);
  return s_dict;
}

CStaffDoc* BindStaffView(CStaffLayout* pView, ISongDocument* pDoc) {
  CStaffDoc* p = nullptr;
  if (!StaffDocsByDocument().Lookup(pDoc, &p)) {
    p = new CStaffDoc(pDoc);
    StaffDocsByDocument().SetAt(pDoc, p);
  }
  StaffDocsByView().SetAt(pView, p);
  return p;
}

void UnbindStaffView(CStaffLayout* pView) {
  CStaffDoc* p = nullptr;
  if (!StaffDocsByView().Lookup(pView, &p)) return;
  // The view's own entry goes first, so a state found by the scan belongs to another view. With
  // two views on a document, the first unbind returns in the loop and the second deletes.
  StaffDocsByView().RemoveKey(pView);
  for (int i = 0; i < StaffDocsByView().GetCount(); i++)
    if (StaffDocsByView().GetValueAt(i) == p) return;
  StaffDocsByDocument().RemoveKey(p->m_pDoc);
  delete p;
}

CStaffDoc* GetStaffOptions(const CStaffLayout* pView) {
  CStaffDoc* p = nullptr;
  StaffDocsByView().Lookup(const_cast<CStaffLayout*>(pView), &p);
  return p;
}

// The root of the selections: the document whose song a selection covers.
#pragma once

class ISongDocument;

class CBaseSelection {
 public:
  explicit CBaseSelection(ISongDocument* pDoc) : m_pSongProvider(pDoc) {}
  virtual ~CBaseSelection() = default;
  CBaseSelection(const CBaseSelection&) = delete;
  CBaseSelection& operator=(const CBaseSelection&) = delete;

  ISongDocument* m_pSongProvider;  // not owned; may be null (a selection without a document)
};

// Stand-in of the widget layer's widget until that layer is built: a value
// with a control, two actions, an alias, a track or port binding, group and
// radio rings, and its chunk written and read as the panel stream carries it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "AfxGdi.h"
#include "CAction.h"
#include "CDependent.h"
#include "CRect.h"
#include "WidgetRecord.h"

class CFile;
class CVariable;
class CWCluster;
class CWidgetCtl;

class CWidget : public CDependent {
 public:
  CWidget(CPanel* panel, CWCluster* parent);
  ~CWidget() override;
  int GetKind() const override { return kWidget; }

  virtual CWCluster* AsCluster() { return nullptr; }
  CWCluster* GetParent() const { return m_pParent; }
  void SetParent(CWCluster* parent);
  CWidgetCtl* GetCtl() const { return m_pCtl; }
  void AttachCtl(CWidgetCtl* ctl);

  DWORD GetId();
  DWORD PeekId() const { return m_nId; }
  void SetId(DWORD id) { m_nId = id; }

  int GetValue() const { return m_nValue; }
  void SetValue(int v) { m_nValue = v; }
  void Show(BOOL b) { m_bOwnVisible = b; }
  BOOL IsShown() const { return m_bOwnVisible; }

  CAction& GetPrimaryAction() { return m_primary; }
  CAction& GetReturnAction() { return m_return; }
  void SetAlias(const char* text);
  const char* GetAlias() const { return m_alias.c_str(); }
  CVariable* GetAliasBinding() const { return m_pAlias; }
  void SetTrack(const char* text);
  void SetPort(const char* text);
  void SetTrackNumber(int n);
  const char* GetTrack() const { return m_track.c_str(); }
  BOOL IsDirectToPort() const { return m_bDirectToPort; }

  virtual BOOL Save(CFile* file);
  virtual BOOL Load(CFile* file);
  static BOOL CreateFromStream(CFile* file, CPanel* panel, CWCluster* parent, CWidget** ppWidget);
  virtual void ResolveLinks();
  virtual void CollectIds();
  BOOL IsInSaveSet() const;
  virtual CWidget* Clone(CWCluster* parent);
  virtual void MoveTo(int x, int y, int cx, int cy);
  virtual BOOL GetBounds(RECT* r) const;
  virtual CWidget* HitTest(int x, int y);
  virtual CWCluster* HitTestCluster(int x, int y, BOOL skipSelected) { return nullptr; }
  virtual CWidget* FindById(DWORD id) { return id && id == m_nId ? this : nullptr; }
  virtual BOOL CheckTree() const { return TRUE; }
  virtual void Draw(HDC hdc, const RECT* clip);

  // Ring links.
  void JoinGroup(CWidget* member, BOOL radio);
  void LeaveGroup(BOOL radio);
  // After a read: links that make no ring (a damaged stream) are undone.
  static void MendRings(const std::set<CWidget*>& widgets);
  CWidget* m_pGroupNext;
  CWidget* m_pRadioNext;
  DWORD m_nGroupNextId = 0, m_nRadioNextId = 0;
  int m_nGroupLo = 0, m_nGroupHi = 127, m_nRadioRestValue = 127;

  // The process-wide state of a stream being written or read.
  static DWORD s_nIdCounter;
  // Ids of the widgets a partial save writes (null: the whole panel); while
  // a restore reads, the ids given to the widgets in chunk order.
  static std::vector<DWORD>* s_pSaveIds;
  static size_t s_nSaveCursor;
  static void ClearLoadMap();
  // While a whole panel body is read, widgets keep the ids of their records
  // (the counter moves past them); a paste draws fresh ones.
  static BOOL s_bKeepRecordIds;

 protected:
  void FillRecord(WIDGETRECORD& r);
  void ApplyRecord(const WIDGETRECORD& r);

  CWCluster* m_pParent = nullptr;
  CWidgetCtl* m_pCtl = nullptr;
  CAction m_primary, m_return;
  std::string m_alias, m_track, m_port;
  CVariable* m_pAlias = nullptr;
  BOOL m_bDirectToPort = FALSE;
  BOOL m_bOwnVisible = TRUE;
  int m_nValue = 0;
  DWORD m_nId = 0;
};

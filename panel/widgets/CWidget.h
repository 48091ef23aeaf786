// One widget of a panel: a node of the panel's dependency graph holding an
// integer value clamped to its control's range, with the control that draws
// it, two actions that send its value, an alias binding it to a variable or
// expression, a track or port binding, and its places in a group (members
// move together, each over its own part of the travel) and a radio group
// (a change returns the others to their rest values). Every widget is
// written and read as one chunk of the panel stream.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "AfxGdi.h"
#include "CAction.h"
#include "CDependent.h"
#include "CRect.h"
#include "CSharedBitmap.h"
#include "PanelNodeSet.h"
#include "WidgetRecord.h"

class CEvent;
class CFile;
class CSeq;
class CTrack;
class CVariable;
class CWCluster;
class CWidgetCtl;

class CWidget : public CDependent, public IActionOwner {
 public:
  // Made only through CWidgetCtlFactory::CreateControl, which attaches the
  // control and then sets the parent.
  CWidget(CPanel* panel, CWCluster* parent);
  ~CWidget() override;

  // The graph node.
  int SetValue(int value, BOOL propagate, CDependent* originator, int force) override;
  // A value set in code: no pass, nothing forced.
  int SetValue(int value) { return SetValue(value, FALSE, nullptr, 0); }
  int GetKind() const override { return kWidget; }
  BOOL BeginUpdate() override;
  BOOL EndUpdate(long now) override;
  void OnVariableChanged(CVariable* variable, int value, int force) override;

  // The widget's own virtual operations in their order.
  virtual BOOL CheckTree() const { return TRUE; }
  virtual CWidget* Clone(CWCluster* parent);
  virtual void DeselectDescendants() {}
  virtual int GetChildCount() const { return 0; }
  // The value the track's events give at the song position to, looking
  // back no further than from.
  virtual void ChaseFromTrack(CSeq* song, long to, long from);
  // The value into the track as events at time.
  virtual void WriteToTrack(CSeq* song, long time);
  virtual BOOL Load(CFile* file);
  virtual const char* GetLabel() const;
  virtual void MoveTo(int x, int y, int cx, int cy);
  virtual CWidget* FindEither(CWidget* a, CWidget* b) { return this == a || this == b ? this : nullptr; }
  virtual void UpdateVisibility(BOOL parentShown);
  virtual BOOL GetBounds(RECT* r) const;
  virtual CWidget* HitTest(int x, int y);
  virtual CWCluster* HitTestCluster(int x, int y, BOOL skipSelected) { return nullptr; }
  virtual BOOL HasVisibilityAlias() const { return FALSE; }
  virtual BOOL RefreshLive();
  virtual void PaintBackground(HDC hdc, const RECT* rect);
  virtual void Draw(HDC hdc, const RECT* clip);
  virtual CWidget* FindById(DWORD id) { return id && id == m_nId ? this : nullptr; }
  virtual void CollectIds();
  virtual BOOL Save(CFile* file);
  virtual void ResolveLinks();

  virtual CWCluster* AsCluster() { return nullptr; }
  const CWCluster* AsCluster() const { return const_cast<CWidget*>(this)->AsCluster(); }

  // Tree and identity.
  CWCluster* GetParent() const { return m_pParent; }
  void SetParent(CWCluster* parent);
  CWidgetCtl* GetCtl() const { return m_pCtl; }
  // Takes the control (the old one goes).
  void AttachCtl(CWidgetCtl* ctl);
  // The id, drawn from the process-wide counter when the widget has none.
  DWORD GetId();
  DWORD PeekId() const { return m_nId; }
  void SetId(DWORD id);
  // Takes the id when no live widget holds it (TRUE), else keeps its own.
  BOOL TakeIdIfFree(DWORD id);
  // TRUE while a widget of any panel holds the id.
  static BOOL IsIdInUse(DWORD id);
  BOOL BringToFront();
  BOOL SendToBack();
  // The effective visibility: the control's flag and every ancestor's.
  BOOL IsShown() const { return m_bShown; }
  // The lower and the higher end of the control's range.
  int GetMinValue() const;
  int GetMaxValue() const;

  // Texts and their compiled bindings.
  void SetAlias(const char* text);
  const char* GetAlias() const { return m_alias.c_str(); }
  CDependent* GetAliasBinding() const { return m_pAliasBinding; }
  // The variable behind the alias: the binding itself or a formula's target.
  CVariable* GetAliasVariable() const override;
  void SetTrack(const char* text);
  void SetPort(const char* text);
  void SetTrackNumber(int n);
  void SetTrackIndex(int i) { SetTrackNumber(i + 1); }
  void SetPortNumber(int n);
  const char* GetTrack() const { return m_track.c_str(); }
  const char* GetPortText() const { return m_port.c_str(); }
  BOOL IsDirectToPort() const override { return m_bDirectToPort; }
  // The compiled track and port texts. A text of decimal digits (most
  // are) is kept as its number alone; its node is made when first asked
  // for here.
  CDependent* GetTrackBinding() const { return m_bDirectToPort ? nullptr : DestinationNode(FALSE); }
  CDependent* GetPortBinding() const { return m_bDirectToPort ? DestinationNode(TRUE) : nullptr; }
  // 1..256 for a compiled track binding, else -1.
  int GetTrackNumber() const;
  // 0..255 for a compiled track binding, else -1.
  int GetTrackIndex() const override;
  // The output port: the track's, or the port binding's value; -1 for none.
  int GetPort() const override;
  // Brings the widgets to their tracks' events at the song position to,
  // looking back no further than from: one walk of each track serves every
  // widget bound to it.
  static void ChaseWidgets(CSeq* song, const std::vector<CWidget*>& widgets, long to, long from);
  // Compiles a binding text (Chunk texts, aliases, track and port fields).
  CDependent* CompileBinding(const char* text, BOOL keepEmpty);

  CAction& GetPrimaryAction() { return m_primary; }
  CAction& GetReturnAction() { return m_return; }
  // The action that serves the current value: the return action at the
  // minimum when there is one, else the primary.
  CAction& ActionForValue() override;
  // An event one of the widget's actions sent, offered to the take that
  // records while the user holds a widget; TRUE when it was kept.
  BOOL RecordEvent(CAction& action, const CEvent& e) override;
  // That action builds its event for the value; the cursor is 0 at the
  // first call and again after the last event. FALSE when it builds none.
  BOOL FireAction(CEvent& e, int* cursor) { return ActionForValue().BuildEvent(e, cursor); }

  void SetForegroundBitmap(const CSharedBitmap& b);
  void SetBackgroundBitmap(const CSharedBitmap& b);

  // Groups: the members share one travel, each over its own group range.
  void MoveGroup(int value, BOOL force, BOOL skipSelf);
  void AddToGroup(CWidget* other, BOOL fit);
  BOOL RemoveFromGroup(CWidget* w, BOOL refit);
  CWidget* FindTightestLow();
  CWidget* FindTightestHigh();
  void FitGroupLows();
  void FitGroupHighs();
  void NormalizeGroupDirection();
  BOOL IsInGroup() const { return m_pGroupNext != this; }
  int GetGroupCount() const;
  CWidget* GetGroupNext() const { return m_pGroupNext == this ? nullptr : m_pGroupNext; }
  int StepTowardHigh(int value, int step) const;
  int StepTowardLow(int value, int step) const;

  // Radio groups.
  void AddToRadioGroup(CWidget* w);
  BOOL RemoveFromRadioGroup(CWidget* w);
  void ResetRadioGroup();
  BOOL IsInRadioGroup() const { return m_pRadioNext != this; }
  int GetRadioCount() const;
  CWidget* GetRadioNext() const { return m_pRadioNext == this ? nullptr : m_pRadioNext; }

  // Plain ring splices of the panel's design edits: this widget goes in
  // right after member; leaving closes the ring behind it.
  void JoinGroup(CWidget* member, BOOL radio);
  void LeaveGroup(BOOL radio);
  // After a read: links that make no ring (a damaged stream) are cut where
  // they break, and what is left alone stands alone.
  static void MendRings(const PanelNodeSet<CWidget*>& widgets);

  // The stored form.
  static BOOL CreateFromStream(CFile* file, CPanel* panel, CWCluster* parent, CWidget** ppWidget);
  BOOL IsInSaveSet() const;
  void FillRecord(WIDGETRECORD& r);
  void ApplyRecord(const WIDGETRECORD& r);

  // Ring links and group ranges (the design edits of the panel use them).
  CWidget* m_pGroupNext;
  DWORD m_nGroupNextId = 0;
  CWidget* m_pRadioNext;
  DWORD m_nRadioNextId = 0;
  int m_nGroupLo = 0, m_nGroupHi = 127, m_nRadioRestValue = 127;

  // The process-wide state of the widget layer: the id counter (ids from 1,
  // never reused), the partial-save context (ids of the widgets a copy or
  // snapshot writes, or gives back in chunk order when it is read; null
  // otherwise) and its cursor.
  static DWORD s_nIdCounter;
  static std::vector<DWORD>* s_pSaveIds;
  static size_t s_nSaveCursor;
  // Moves on whenever a widget's place, size or showing changes or a
  // cluster's children change or change places: what is known of where
  // widgets lie over one another holds while it stays.
  static unsigned s_nStackStamp;
  static void StackChanged() { ++s_nStackStamp; }
  // While a whole panel body is read, widgets keep the ids of their records
  // that no live widget holds (the counter moves past them), so that a
  // panel read and written again comes back byte for byte; a paste draws
  // fresh ones, and only a restore hands out ids of its own choosing.
  static BOOL s_bKeepRecordIds;
  // While a panel body is read whose pictures were read before its widgets:
  // each control takes its pictures as soon as its record is read.
  static BOOL s_bPicturesRead;
  // TRUE when a record read since the load map was cleared named another
  // widget as its group or radio ring's next member.
  static BOOL RingLinksRead();
  // The ring links of this widget and every one inside it, from the ids
  // read (what ResolveLinks does but the pictures).
  void ResolveRingLinksOfTree();
  static void ClearLoadMap();
  // The most widgets one read (a panel, a paste, a restore) may make; a
  // stream holding more is damaged and fails.
  static constexpr size_t kDefaultMaxWidgetsPerRead = 1 << 16;
  static size_t s_nMaxWidgetsPerRead;
  // Puts every piece of that state back to rest (the tests' fixture).
  static void ResetSharedState();
  // The widget the user drags (its control sets it while the mouse holds
  // it): a locate leaves it and its group alone.
  static CWidget* s_pDragged;
  // Nested SetValue calls, and the song time taken at the outermost.
  static int s_nUpdateDepth;
  static long s_nUpdateNow;
  // Values the panel sets itself (chunks being read, the default panel being
  // built) are not changes the user made: they leave the track's settings
  // alone. A scope of such values:
  static int s_nReading;
  struct PanelValues {
    PanelValues() { ++s_nReading; }
    ~PanelValues() { --s_nReading; }
    PanelValues(const PanelValues&) = delete;
    PanelValues& operator=(const PanelValues&) = delete;
  };

 protected:
  // Repaints the control's frame (panel coordinates) through the panel
  // window; Qt folds the requests into one paint.
  void InvalidateCtl(int growRight = 0);
  void ClearBinding(CDependent*& binding);
  // The group and radio ring links from the ids the record named.
  void ResolveRingLinks();
  // The track (toPort FALSE) or port binding from its text.
  void SetDestination(const char* text, BOOL toPort);
  // That binding's node (made for a constant), and its value; -1 for none.
  CDependent* DestinationNode(BOOL toPort) const;
  // TRUE while the track (toPort FALSE) or port binding has a text or node.
  bool HasDestination(BOOL toPort) const {
    return toPort ? m_pPortExpr || m_bPortConstant || !m_port.empty()
                  : m_pTrackExpr || m_bTrackConstant || !m_track.empty();
  }
  int DestinationValue(BOOL toPort) const;
  void PanelBindingsChanged();
  // A cluster with an alias shows while its value is not its minimum (the
  // root always); without an alias it shows.
  void ShowByAlias();
  CTrack* GetBoundTrack() const;
  void CopyFrom(CWidget& source);

  CAction m_primary, m_return;
  CWCluster* m_pParent = nullptr;
  CWidgetCtl* m_pCtl = nullptr;
  std::string m_alias;
  CDependent* m_pAliasBinding = nullptr;
  BOOL m_bDirectToPort = FALSE;
  std::string m_track;
  CDependent* m_pTrackExpr = nullptr;
  std::string m_port;
  CDependent* m_pPortExpr = nullptr;
  // A track or port text of digits without its node yet: the number.
  bool m_bTrackConstant = false, m_bPortConstant = false;
  int m_nTrackConstant = 0, m_nPortConstant = 0;
  BOOL m_bShown = TRUE;
  DWORD m_nId = 0;
};

// The value v maps from a..b onto c..d, in 32-bit integer arithmetic with
// truncation; c when either range is empty.
int MapValue(int v, int a, int b, int c, int d);

// The document of one control panel: the tree of widgets under one root
// cluster, the indexes through which the panel finds its widgets, actions,
// aliases, formulas and expressions, the design selection, the tracks the
// panel was built for and its state. It reads and writes itself as the
// panel body, the selection stream and the panel file, and keeps a panel
// that came from outside inert until the user trusts it.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "AfxGdi.h"
#include "CDict.h"
#include "CEvent.h"
#include "CPanelShared.h"
#include "CRect.h"
#include "CSharedBitmap.h"
#include "CString.h"
#include "CTrackEventIter.h"
#include "PanelAliasIndex.h"
#include "PanelNodeSet.h"
#include "win32/Guid.h"

class CAction;
class CDependent;
class CExpression;
class CFile;
class CFormula;
class CPalette;
class CPanelWindow;
class CSeq;
class CTrack;
class CVariable;
class CWCluster;
class CWidget;
class IDialvaneHostApp;

// The panel view's chunk in a view-layout stream, and the panel file's
// extension.
extern const GUID kPanelViewChunk;
extern const char kPanelFileExtension[];
// The 88-byte panel header of a body.
struct PANELHEADER {
  LONG placement[11];  // WINDOWPLACEMENT: length, flags, show, min x/y, max x/y, normal l/t/r/b
  LONG nRecordMode;
  LONG nUpdateMode;
  LONG bCustomized;
  LONG bSnapOn;
  LONG nSnapX;
  LONG nSnapY;
  LONG nScreenWidth;
  LONG nScreenHeight;
  LONG nAvgCharWidth;
  LONG nLineHeight;
  DWORD nTracks;
};
static_assert(sizeof(PANELHEADER) == 88, "a file record");

// What a panel needs of the window that shows it (the panel window object
// implements it); a panel without one uses zero offsets and no snap.
class IPanelWindowLink {
 public:
  virtual ~IPanelWindowLink() = default;
  virtual void GetSnap(BOOL* on, int* x, int* y) const = 0;
  virtual void SetSnap(BOOL on, int x, int y) = 0;
  virtual CPoint GetScrollOrigin() const = 0;
  virtual void GetDragOffsets(int* dx, int* dy, int* dw, int* dh) const = 0;
  virtual void RecalcSize() = 0;
  // Repaints a rectangle given in panel pixels.
  virtual void InvalidatePanelRect(const RECT& r) = 0;
  virtual HWND GetSafeHwnd() const = 0;
};

class CPanel : public IWidgetPanel {
 public:
  CPanel(IDialvaneHostApp* pHost, CSeq* pSeq);
  virtual ~CPanel();
  CPanel(const CPanel&) = delete;
  CPanel& operator=(const CPanel&) = delete;

  // The virtual operations in their order.
  virtual BOOL CanCopy() const { return !m_selection.empty(); }
  virtual BOOL CanPaste() const;
  virtual BOOL Copy();
  virtual BOOL Cut();
  virtual BOOL Paste();

  // Shared set-up of the first panel and release by the last.
  static BOOL RegisterGlobals();
  static void UnregisterGlobals();
  static UINT GetClipboardFormat() { return s_nClipboardFormat; }
  static void SetAppPalette(CPalette* palette);
  static CPalette* GetPalette();
  static CPalette* SelectPanelPalette(HDC hdc);
  static void RestorePalette(HDC hdc, CPalette* previous);
  static const std::set<CPanel*>& LivePanels();
  // The host settings read at the last construction.
  static int s_nMaxUndoSteps;
  static int s_nBaseOctave;
  static BOOL s_bShowWidgetBitmaps;

  void SetWindowLink(IPanelWindowLink* link) { m_pWindow = link; }
  IPanelWindowLink* GetWindowLink() const { return m_pWindow; }
  IDialvaneHostApp* GetHost() const { return m_pHost; }
  CSeq* GetSeq() const { return m_pSeq; }
  CWCluster* GetRoot() const { return m_pRoot.get(); }

  // State.
  void MarkModified();
  void ClearModified();
  void ClearCustomized();
  BOOL IsModified() const { return m_bModified; }
  BOOL IsCustomized() const { return m_bCustomized; }
  void BeginUpdate();
  void EndUpdate();
  // A widget's binding, parent or children changed: every widget's live
  // state is refreshed, once at the end of a batch while one runs.
  void WidgetBindingsChanged();
  // While the panel drags a selection, a moved cluster leaves its children
  // where they are (the drag moves them itself).
  void SetDraggingWidgets(BOOL b) { m_bDraggingWidgets = b; }
  BOOL IsDraggingWidgets() const { return m_bDraggingWidgets; }
  void SetRedraw(BOOL b) { m_bRedraw = b; }
  // While a panel is read or built nothing of it fires; what was queued
  // runs in the pass that follows.
  BOOL IsLoading() const { return m_nLoading > 0; }
  BOOL GetRedraw() const { return m_bRedraw; }
  BOOL ShowWidgetBitmaps() const override;
  void SetName(LPCSTR text);
  const CString& GetName() const { return m_strName; }
  void SetPassword(LPCSTR text);
  const CString& GetPassword() const { return m_strPassword; }
  BOOL IsUnlocked() const { return m_bUnlocked; }
  void SetModes(BOOL record, BOOL update);
  void GetModes(BOOL* record, BOOL* update) const;
  void SetDesignMode(BOOL b) { m_bDesignMode = b; }
  BOOL GetDesignMode() const { return m_bDesignMode; }
  const PANELHEADER& GetHeader() const { return m_header; }
  // The frame's placement the next body written carries (44 bytes).
  template <class Placement>
  void SetPlacement(const Placement& wp) {
    static_assert(sizeof wp == sizeof m_header.placement, "a window placement");
    std::memcpy(m_header.placement, &wp, sizeof wp);
  }

  // Tracks.
  void AddTrack(int nTrack);
  int GetTrackCount() const { return (int)m_tracks.size(); }
  int GetTrackNumber(int index) const;
  void ClearTracks() { m_tracks.clear(); }

  // Indexes; the graph's objects enter and leave them themselves.
  void Register(CDependent* d);
  void AddAlias(CVariable* v);
  void AddExpression(CExpression* e);
  void AddFormula(CFormula* f);
  void AddAction(CAction* a);
  void AddWidget(CWidget* w);
  // The same for a node being made (never a member yet): no look-up.
  void AddNewAction(CAction* a) { m_actions.insert_new(a); }
  void AddNewWidget(CWidget* w) { m_widgets.insert_new(w); }
  void RemoveAlias(CVariable* v);
  void RemoveExpression(CExpression* e);
  void RemoveFormula(CFormula* f);
  void RemoveAction(CAction* a);
  // Takes a widget out of the widget index and the selection.
  void RemoveWidget(CWidget* w);
  // The alias of the name, made when the panel has none (names compare
  // without letter case).
  CVariable* GetAlias(LPCSTR name, size_t length = PanelAliasIndex::kNoLength);
  CVariable* FindAlias(LPCSTR name) const;
  // By name without letter case; valid until an alias comes or goes.
  const std::vector<CVariable*>& GetAliases() const { return m_aliases.Sorted(); }
  CWidget* FindWidget(DWORD id) const;
  // In the order they came.
  const PanelNodeSet<CWidget*>& GetWidgets() const { return m_widgets; }
  const PanelNodeSet<CAction*>& GetActions() const { return m_actions; }

  // Selection.
  BOOL IsSelected(CWidget* w) const;
  BOOL IsSelectedOrInside(CWidget* w) const;
  CWidget* GetFirstSelected() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  int GetSelectionCount() const { return (int)m_selection.size(); }
  CWidget* GetSelected(int i) const { return m_selection[(size_t)i]; }
  BOOL ToggleSelect(CWidget* w);
  void Deselect(CWidget* w);
  void DeselectAll();
  BOOL GetSelectionBounds(RECT* r) const;
  CWidget* SelectedWidgetAt(int x, int y) const;
  CWidget* WidgetAt(int x, int y) const;
  CWCluster* ClusterAt(int x, int y, BOOL flag) const;
  BOOL IsTreeConsistent() const;
  BOOL GetExtent(RECT* r) const;

  // Design editing.
  void MoveSelection(int dx, int dy, int dw, int dh);
  void CopyMoveSelection(int dx, int dy, int dw, int dh);
  int ClampLeftDelta(int delta) const;
  int ClampRightDelta(int delta) const;
  int ClampTopDelta(int delta) const;
  int ClampBottomDelta(int delta) const;
  void DeleteSelection();
  void ChangeStacking(BOOL toFront);
  void SetAppearance(CWidget* w, const CSharedBitmap* fore, const COLORREF* foreColor, const CSharedBitmap* back,
                     const COLORREF* backColor);
  void SetSelectionAppearance(const CSharedBitmap* fore, const COLORREF* foreColor, const CSharedBitmap* back,
                              const COLORREF* backColor);
  void GroupSelection(BOOL radio);

  // The design dialogs, opened by the panel window and view (their bodies
  // are in the dialogs room). TRUE after OK.
  BOOL EditWidgetProperties(CPanelWindow* window, CWidget* w);
  BOOL AssignWidget(CPanelWindow* window, CWidget* w);
  static BOOL ChooseWidgetColor(HWND owner, COLORREF* color);
  // A picture for the selection: a file, the kinds' defaults or none, as
  // one undo record of the window's history.
  void ChooseWidgetBitmap(CPanelWindow* window, BOOL bFore);
  // The window's snap grid, each step 1..1000.
  BOOL EditSnapGrid(CPanelWindow* window);

  // Drawing.
  void Paint(HDC hdc, const RECT* update);
  void DrawSelectionMarks(HDC hdc);
  void DrawDragOutlines(HDC hdc);
  void DrawDragOutline(HDC hdc, CWidget* w);

  // The default panel of the given track numbers.
  BOOL BuildDefaultPanel(const std::vector<int>& tracks);

  // The design password: TRUE at once without a password or once unlocked.
  BOOL CheckPassword();
  // Asks for the password into the buffer; FALSE when cancelled. The panel
  // window's dialog kit installs the dialog; without it nothing is typed.
  static std::function<BOOL(std::string& typed)> s_askPassword;
  // Asks for the name and password of Save as panel; FALSE when cancelled.
  static std::function<BOOL(std::string& name, std::string& password)> s_askSaveAs;
  BOOL SaveAs();
  BOOL WritePanelFile(LPCSTR folder, LPCSTR name);

  // The stored forms.
  BOOL Save(CFile* file);
  BOOL Load(CFile* file, const GUID& chunk, DWORD nLength, int nFromFile);
  BOOL SaveSelection(CFile* file);
  BOOL LoadSelection(CFile* file);
  // Reads a whole panel file (a view-layout stream holding the panel view's
  // chunk) into this panel; FALSE, the panel unchanged, on any damage.
  BOOL ReadPanelFile(CFile* file);
  BOOL WriteBitmapSection(CFile* file);
  BOOL ReadBitmapSection(CFile* file);
  BOOL WriteBitmapChunk(CFile* file, const CSharedBitmap& bitmap);
  BOOL ReadBitmapChunk(CFile* file);
  DWORD EnterBitmapForWrite(const CSharedBitmap& bitmap) override;
  BOOL ResolveBitmapKey(DWORD key, CSharedBitmap& bitmap) override;
  CPoint GetScrollOrigin() const override;

  // Trust: a panel that came from a file, a layout, a song or the clipboard
  // runs no KSL, bound command or MCI string until the user allows it; the
  // answer is kept by the body's digest in the user's settings.
  BOOL IsTrusted() const;
  BOOL HasRiskyActions() const;
  // The one question, listing the actions' texts; TRUE when allowed.
  BOOL AskTrust();
  // The gates the actions run through.
  // With a name, the program's variable of that name starts as *value and
  // comes back in it.
  int RunScript(LPCSTR program, LPCSTR name = nullptr, int* value = nullptr);
  int RunBinding(DWORD binding);
  BOOL RunMci(LPCSTR command);
  // Runs an MCI string for an allowed action; the program installs it.
  static std::function<BOOL(LPCSTR)> s_runMci;

  // The undo history's list of parent ids for a selection stream (null:
  // none active).
  // The screen height the default panel is laid out for; 0: the display's.
  static int s_nScreenHeight;

  static std::vector<DWORD>* s_pUndoParents;
  static size_t s_nUndoParentCursor;

  // ---- The link to the engine: input, track refresh, playback refresh and
  // the recording of widget moves.

  // One event a widget's action sent while a take recorded.
  struct RecordNode {
    RecordNode* pNext = nullptr;
    CAction* pAction = nullptr;  // not owned
    int nTrack = -1;             // the track index the widget is bound to
    CEvent event;                // owned: its payload goes with the node
  };
  // One grab of a widget while the song played: the events sent from the
  // grab to the release, the span of song time they cover and the panel
  // they came from (the take is committed into that panel's song).
  struct RecordTake {
    ~RecordTake();
    RecordTake* pNext = nullptr;  // the older take
    RecordNode* pFirst = nullptr;
    RecordNode* pLast = nullptr;
    LONG nStart = 0, nEnd = 0;
    CPanel* pPanel = nullptr;
  };
  // The cursor over one track's clips that the playback refresh advances.
  struct TrkStreams {
    TrkStreams(int nTrack, CTrack* pTrack);
    CDict<int, CTrack*> table;  // the one track the cursor runs over
    CTrackEventIter cursor;
    int nLastPos = 0;
    int bChanged = 1;
    LONG nLastTime = 0;
  };

  // Input from a port (a note-off comes as a note of velocity 0) and one
  // whole system-exclusive message (0xF0 .. 0xF7); only in update mode.
  void OnMidiEvent(const CEvent& e);
  void OnSysxMessage(const BYTE* bytes, int length);
  // Track-parameter widgets to their tracks' settings (-1: every track).
  void RefreshFromTracks(int nTrack);
  void RebuildTrackStreams();
  void UpdateTrackStreams(LONG t, BOOL reset);
  // FALSE without a stream for the track; the position is -1 when the
  // stream did not change at the last update.
  BOOL GetTrackStream(int nTrack, CTrackEventIter** cursor, int* position);
  int GetTrackStreamCount() const { return (int)m_streams.size(); }
  // The widgets that follow their tracks to what the song holds at t.
  void RefreshFromPlayback(LONG t, BOOL reset, int nTrack);
  LONG GetLastRefreshTime() const { return m_nLastRefresh; }

  // A grab of a widget in use mode: TRUE when a take opened.
  BOOL BeginRecording(CWidget* widget);
  // The release: TRUE when a take was recording.
  BOOL EndRecording();
  // The transport stopped: every take goes into its panel's song.
  static void EndAllRecordings();
  // Writes one take into the song (the record command's song): FALSE when
  // an event cannot be placed.
  static BOOL CommitRecording(RecordTake* take, CSeq* song);
  // An event a widget's action sent; TRUE when the open take kept it.
  static BOOL RecordEvent(CAction* action, int nTrack, const CEvent& e);
  static BOOL IsRecordingActive() { return s_bRecordingActive; }
  static RecordTake* GetTakes() { return s_pTakes; }
  // Frees a list of takes linked through pNext.
  static void FreeTakes(RecordTake* head);

  // While input, a track or playback refresh or a load propagates, the
  // panel runs no KSL program, bound command or MCI string: those run only
  // for the user's own moves.
  struct InputPass {
    explicit InputPass(CPanel* panel) : p(panel) { ++p->m_nInputPass; }
    ~InputPass() { --p->m_nInputPass; }
    InputPass(const InputPass&) = delete;
    InputPass& operator=(const InputPass&) = delete;
    CPanel* p;
  };
  BOOL IsInputPass() const { return m_nInputPass > 0; }

 private:
  struct BodyState;
  void ClearPanel();
  BOOL LoadBody(CFile* file, DWORD nLength, int nFromFile);
  // The root's chunk from the file's position up to end. The pictures
  // follow the chunk; where its header says the chunk ends (picturesAt, 0
  // for not known) they are read first, so that each control takes its
  // pictures as it is read. A chunk that turns out to end elsewhere fails
  // the read with m_bPicturesMisplaced set: it is read again the usual way.
  BOOL ReadRoot(CFile* file, ULONGLONG end, ULONGLONG picturesAt);
  void SwapContents(CPanel& other);
  void AfterStreamRead();
  // A panel that goes ends its open take and drops its waiting ones.
  static void DropTakesOf(CPanel* panel);
  void RepaintPanelRect(const RECT& r);
  std::string BodyDigest() const;
  CWCluster* ParentForChunk();

  IPanelWindowLink* m_pWindow = nullptr;
  IDialvaneHostApp* m_pHost;
  CSeq* m_pSeq;
  BOOL m_bModified = FALSE;
  BOOL m_bCustomized = FALSE;
  CString m_strPassword;
  BOOL m_bUnlocked = FALSE;
  CString m_strName;
  int m_nBatchDepth = 0;
  int m_nLoading = 0;
  // Marks the panel as being read until it ends (also by an exception).
  struct LoadingScope {
    explicit LoadingScope(CPanel* panel) : p(panel) { ++p->m_nLoading; }
    ~LoadingScope() { End(); }
    void End() {
      if (p) --p->m_nLoading;
      p = nullptr;
    }
    CPanel* p;
  };
  BOOL m_bBindingsChanged = FALSE;
  BOOL m_bDraggingWidgets = FALSE;
  BOOL m_bRedraw = TRUE;
  BOOL m_bDesignMode = FALSE;
  // A read of this (scratch) panel takes the pictures first where it can.
  bool m_bPicturesFirst = true;
  bool m_bPicturesMisplaced = false;
  std::unique_ptr<CWCluster> m_pRoot;
  PanelNodeSet<CWidget*> m_widgets;
  PanelNodeSet<CAction*> m_actions;
  PanelAliasIndex m_aliases;
  PanelNodeList<CFormula> m_formulas;
  PanelNodeList<CExpression> m_expressions;
  std::vector<CWidget*> m_selection;
  std::map<int, CTrack*> m_tracks;
  PANELHEADER m_header{};
  // The digest of the body this panel was read from; empty for a panel made
  // here (trusted) and for one never asked about.
  std::string m_strBodyDigest;
  BOOL m_bFromOutside = FALSE;
  BOOL m_bTrustAllowed = FALSE;
  BOOL m_bTrustAsked = FALSE;
  int m_nInputPass = 0;
  std::map<int, std::unique_ptr<TrkStreams>> m_streams;
  LONG m_nLastRefresh = 0x7FFFFFFF;
  // Shared by every panel: one widget move records at a time.
  static BOOL s_bRecordingActive;
  static RecordTake* s_pTakes;

  static UINT s_nClipboardFormat;
  static BOOL s_bRegistered;
  static CPalette* s_pAppPalette;
  static CPalette* s_pHalftone;
  // The stream's bitmaps: to write, in the order of their keys; read, by
  // the key in the stream (looked up for every widget read).
  static std::map<DWORD, CSharedBitmap> s_writeBitmaps;
  static std::unordered_map<DWORD, CSharedBitmap> s_readBitmaps;
  // Bytes a read may still take from the chunk being read.
  static ULONGLONG s_nReadEnd;

  friend struct PanelReadBound;
};

// Every reader of a panel stream keeps within the chunk it reads: the
// end position of the innermost bounded chunk (the file's end without one).
struct PanelReadBound {
  static ULONGLONG BytesLeft(CFile* file);
};

// What the main window's field bars share: a flat tool bar whose separators
// carry live fields (click-to-edit labels) and lists, each field edited in
// place over itself on the transport song, its text rewritten only when its
// value or the program-wide time format changed, drawn in the bar's own
// colours unless the main window runs in high contrast.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Afx.h"
#include "CFakeEdit.h"
#include "CFlatBar.h"
#include "COurToolTipCtrl.h"

class CCellPropEditCtrl;
class CProperty;
class CSeq;
class CTarvelinDoc;

class CFieldToolBar : public CFlatBar {
public:
  // How a field is coloured: its text colour on black, or the class
  // library's colours while the main window is in high contrast (plain);
  // bBlackInHighContrast keeps the black brush with the default text.
  struct FieldLook {
    COLORREF text = 0xFFFF00;
    BOOL bPlainInHighContrast = TRUE;
    BOOL bBlackInHighContrast = FALSE;
  };

  CFieldToolBar();
  ~CFieldToolBar() override;

  // The flat bar's creation (hidden, top), its tool-bar resource and its
  // tool tips; FALSE when any of them fails.
  BOOL CreateFieldBar(CWnd* pParent, UINT nId, UINT nResource);
  // Creates the bar's controls; FALSE when one cannot be made.
  virtual BOOL CreateControls() = 0;

  // The in-place editing every field shares: the property is edited over
  // the field (SMPTE fields in the editor's second mode), the field is
  // hidden meanwhile, the key that ended the edit (Tab is 9) goes to
  // pEndKey and the focus returns to the main window. TRUE when a new value
  // was accepted.
  BOOL EditField(UINT nFieldId, CProperty& prop, UINT* pEndKey);
  // The same over any field of a host window (the transport bar's too);
  // prepare sees the editor before it opens.
  static BOOL EditInPlace(CWnd* pHost, CFakeEdit* pField, CRect rField, CProperty& prop, UINT nEditorId,
                          UINT* pEndKey, const std::function<void(CCellPropEditCtrl&)>& prepare);

  // The field's text when its value or the time format changed since it was
  // last shown; TRUE when it was rewritten.
  BOOL ShowValue(UINT nFieldId, LONG nValue, const CString& text);
  // The times as the fields show them.
  static CString MbtText(CSeq* pSeq, LONG nTicks);
  static CString SmpteText(CSeq* pSeq, LONG nTicks);
  // In the program-wide time format.
  static CString TimeText(CSeq* pSeq, LONG nTicks);
  CFakeEdit* GetField(UINT nId) const;
  CWnd* GetControl(UINT nId) const;
  // Window texts written into the fields since the bar was made.
  int m_nTextWrites = 0;

  // The width of n average characters of the screen font, in pixels.
  static int CharWidths(int n);
  // The main window's high-contrast flag (the fields' colours follow it).
  static BOOL IsHighContrast();

  // Whether the program plays or records.
  static BOOL IsPlaying();
  static BOOL IsRecording();
  // The Now sliders (this bar's and the transport bar's): the range's top,
  // (the measure of the last event, at least 2) + 1, and where a scroll
  // moves Now (line: a beat, page: a measure, thumb: the start of the
  // measure, top: the rewind's place, bottom: the last event); -1 for
  // codes that move nothing. bRewind: the song is to be rewound.
  static int SliderMax(CSeq* pSeq);
  static LONG SliderTarget(CSeq* pSeq, UINT nCode, int nPos, BOOL* pbRewind);
  // Now set from a bar: under a playback suspension, so that a playing
  // song restarts there; the song's views hear hint 13.
  static void SetNowFromBar(CSeq* pSeq, LONG nNow);
  // A Now slider's scroll applied to the song (not while playing); the
  // focus goes back to the main window. TRUE when Now moved.
  static BOOL ApplySlider(CSeq* pSeq, UINT nCode, int nPos);

  // The transport song and its document (null without a song).
  static CSeq* TransportSeq();
  static CTarvelinDoc* TransportDoc();

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

protected:
  // A separator of nWidth pixels at the button index, carrying the controls
  // with the ids given (split evenly along it).
  BOOL AddSeparator(int nIndex, int nWidth, std::vector<UINT> ids);
  // A field over its part of the separator that carries it (disabled until
  // the first idle update finds a song).
  CFakeEdit* AddField(UINT nId, BOOL bBold, UINT nTip, LPCSTR pszText, const FieldLook& look);
  // A control the bar made itself, placed like a field.
  void AddControl(UINT nId, CWnd* pWnd, UINT nTip);
  // The rectangle of a control's part of its separator.
  CRect ControlRect(UINT nId) const;
  void PlaceControls() override;

  // Idle update of the fields from the transport song (null: none).
  virtual void UpdateFields(CSeq* pSeq) = 0;
  // The editor of EditField before it opens (the Tempo bar hears its spin).
  virtual void PrepareEditor(CCellPropEditCtrl& edit) {}
  // A click (code 0) or another notification of one of the bar's controls.
  virtual void OnControl(UINT nId, WORD nCode) {}
  // A scroll of one of the bar's sliders.
  virtual void OnSlider(UINT nCode, int nPos, CWnd* pSlider) {}
  // Focus back to the main window (after an edit or a closed list).
  void FocusMainWindow();
  void EnableControl(UINT nId, BOOL bEnable);

  struct Slot {
    UINT nId = 0;
    UINT nSeparator = 0;   // the id the carrying separator keeps
    int nPart = 0, nParts = 1;
    CWnd* pWnd = nullptr;
    std::unique_ptr<CFakeEdit> field;   // the fields the bar owns
    FieldLook look;
    LONG nShown = 0;       // the display cache: value and time format last shown
    int nShownFormat = -1;
    BOOL bShown = FALSE;
  };
  Slot* FindSlot(UINT nId) const;
  std::vector<std::unique_ptr<Slot>> m_slots;
  COurToolTipCtrl m_toolTip;
  CBrush m_brushBlack;
};

// The controller pane of the piano roll (row 2 of the frame's splitter) and
// the value scale beside it. It shows one kind of value of one track over
// time as vertical bars: note velocities (kind 0), the pitch wheel (1),
// channel aftertouch (2), one controller (3), one RPN (4) or one NRPN (5).
// Kinds 1, 4 and 5 are 14-bit (0..16383, 128 values a pixel), the others
// 7-bit (0..127, one value a pixel). A value v lies on pixel row
// (top - v) / scale, top the value of row 0; value 0 on the base line
// top / scale; the wheel's centre line is (top - 8192) / scale + 1. Times
// map to columns through the frame's time ruler from the pane's origin.
// The frame's three tool-bar boxes (kind, number, channel) belong to it;
// its value tools draw and erase the values.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "CView.h"

class CEvent;
class CStream;
class CTimeRulerView;
class CTrack;
class CTool;
class CComboBox;
class CNameList;
class CPianoRollViewFrame;
class CControllerLabelView;
struct PIANOROLLLAYOUT;

class CControllerView : public CView {
  DECLARE_DYNCREATE(CControllerView)
 public:
  enum EKind { KindVelocity = 0, KindWheel = 1, KindChanAft = 2, KindControl = 3, KindRpn = 4, KindNrpn = 5 };
  static constexpr int kKinds = 6;
  static BOOL Is14Bit(int nKind) { return nKind == KindWheel || nKind == KindRpn || nKind == KindNrpn; }
  static int MaxValue(int nKind) { return Is14Bit(nKind) ? 16383 : 127; }
  // The highest number of a kind (controllers 127, RPN and NRPN 16383).
  static int MaxNumber(int nKind) { return nKind == KindRpn || nKind == KindNrpn ? 16383 : 127; }

  CControllerView();
  ~CControllerView() override;

  // --- what the frame asks ---
  void SetTrack(CTrack* pTrack);
  void SetKind(int nKind);
  void ShowController(CTrack* pTrack, int nNumber, int nChannel);
  void SaveLayout(PIANOROLLLAYOUT* pRecord) const;
  // A kind outside 0..5 reads as 0; the number is clamped to the kind's
  // range. The stored channel is not read: the pane keeps the track's.
  void RestoreLayout(const PIANOROLLLAYOUT& record, BOOL bCurrentTrack);
  void SetSelectTool();
  void SetDrawTool();
  void SetEraseTool();
  void SetScrubTool();
  void SetLineTool();
  CTool* GetTool() const { return m_pTool.get(); }

  // --- what the value tools use ---
  int GetMaxValue() const { return MaxValue(m_nKind); }
  BOOL GetEventValue(const CEvent& e, int* pnValue) const;
  BOOL IsShownEvent(const CEvent& e) const { return GetEventValue(e, nullptr); }
  CRect GetEventRect(CStream* pClip, int nIndex) const;
  BOOL HitTest(int x, int y, CStream** ppClip, int* pnIndex, LONG* pnTick) const;
  int YToValue(int y) const;
  // The value a tool writes for a row, clamped to the kind's range.
  int RowValue(int y) const;
  int ValueToY(int v) const { return (m_nTop - v) / std::max(1, m_nScale); }
  int BaseLine() const { return m_nTop / std::max(1, m_nScale); }
  int CenterLine() const { return (m_nTop - 8192) / std::max(1, m_nScale) + 1; }
  void ShowReadout(LONG nTick, int nValue);
  int TimeToX(LONG t) const;
  LONG XToTime(int x) const;
  int ColumnOf(LONG tick) const { return TimeToX(tick - m_nOrigin); }
  LONG TickAt(int x) const { return m_nOrigin + XToTime(x); }
  // The lowest row a tool may draw on: the client height or the kind's
  // range in rows, whichever is less.
  int LowestUsableRow() const;
  // A new event of the shown kind, channel and number with the value.
  CEvent MakeEvent(LONG nTick, int nValue) const;
  // Draws the notes' velocities (kind 0) or the values (other kinds) of the
  // rows per column from the left to the right column: rowOf(x) gives the
  // row of column x, or -1 for a column left untouched. Velocities: one
  // step of modified notes, "Draw Velocities". Others: a snapshot "Draw
  // Controllers" in which every shown event between the two columns goes
  // and one event is put for each column whose row differs from the last
  // one put, in the clip that covers its own tick.
  BOOL ApplyRows(int nLeft, int nRight, const std::function<int(int)>& rowOf);
  BOOL ApplyValueLine(int x0, int y0, int x1, int y1);
  // Removes every shown event between the two columns ("Erase Controllers").
  BOOL EraseColumns(int nLeft, int nRight);

  // --- drawing ---
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void DrawNowLine(CDC* pDC, LONG t);
  void SetNowTime(LONG t);

  // --- the boxes ---
  void FillKindBox();
  void FillNumberBox();
  void FillChannelBox();
  // The edit text applied to the number (a name of the list or a number).
  void ApplyNumberText();
  void ShowNumberText();
  CNameList* NumberNames() const;

  // --- scrolling ---
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  // The vertical scroll rule on a top value; TRUE when it would change.
  BOOL ComputeVScroll(UINT nCode, UINT nPos, int& nTop) const;
  void UpdateVScrollBar();

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnTimer(UINT_PTR id) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  CPianoRollViewFrame* m_pFrame = nullptr;
  CControllerLabelView* m_pLabels = nullptr;
  CTimeRulerView* m_pRuler = nullptr;
  CTrack* m_pTrack = nullptr;
  LONG m_nNow = 0;
  LONG m_nOrigin = 0;
  int m_nKind = KindVelocity;
  int m_nNumber = 0;
  int m_nChannel = 0;
  int m_nTimebase = 120;
  int m_nTop = 127;
  CRect m_rcClient;
  int m_nScale = 1;
  // Commands of its boxes that reached it (what the frame's routing shows).
  int m_nBoxCommands = 0;
  int m_nDraws = 0;

 private:
  CComboBox* Box(int i) const;
  void RedrawBoth();
  void SetTool(CTool* pTool);
  void FocusFrame();
  std::unique_ptr<CTool> m_pTool;
};

class CControllerLabelView : public CView {
  DECLARE_DYNCREATE(CControllerLabelView)
 public:
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void SetTop(int nTop) { m_nTop = nTop; }

  CControllerView* m_pPane = nullptr;
  int m_nTop = 127;
  CRect m_rcClient;
};

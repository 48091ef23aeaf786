// A one- or two-channel bar meter in decibels: a scale, a peak-hold marker
// that falls after a while, clip lamps that latch, and a right-click menu of
// display ranges. Levels arrive on the user-interface thread, once per
// meter tick (the console's schedule hands them over); the hold time, the
// fall of the held marker and the clip counts count those ticks, so they
// scale with the schedule's period. Painting only reads.
#pragma once

#include <utility>
#include <vector>

#include "Afx.h"

class CMeterCtrl : public CWnd {
  DECLARE_DYNCREATE(CMeterCtrl)
public:
  CMeterCtrl();
  ~CMeterCtrl() override;

  // dB of each channel; a mono meter gets 0.0 for the right.
  void SetLevels(float left, float right);
  // FALSE: levels, highest and held values to the floor, hold counts 0
  // (the clip latches stay); TRUE: ResetPeaks.
  void Reset(BOOL peaksOnly);
  // Clip latches cleared, highest and held to the current levels.
  void ResetPeaks();
  virtual void ResetLevels();

  void SetFloor(float dB);
  void SetCeiling(float dB);
  float GetFloor() const { return m_fFloor; }
  float GetCeiling() const { return m_fCeiling; }
  // 24, 42, 60, 78 or 90; anything else becomes 60.
  void SetRange(int dB);
  // 2, 3, 6 or 12; anything else becomes 6.
  void SetScaleStep(int dB);
  int GetRange() const { return m_nRange; }
  int GetScaleStep() const { return m_nScaleStep; }
  void SetStereo(BOOL b);
  // Only together with stereo: the scale between the two bars.
  void SetScaleBetween(BOOL b);
  void SetHorizontal(BOOL b);
  void SetShowScale(BOOL b);
  void SetClipLamps(BOOL b);
  void SetPeakHold(BOOL b) { m_bPeakHold = b; }
  void SetClipCount(int n) { m_nClipCount = (short)n; }
  void SetPalette(CPalette* p) { m_pPalette = p; }
  void SetUserValue(int n) { m_nUser = n; }
  void SetUserColour(COLORREF c) { m_crUser = c; }
  BOOL GetStereo() const { return m_bStereo; }
  BOOL GetScaleBetween() const { return m_bScaleBetween; }
  BOOL GetHorizontal() const { return m_bHorizontal; }
  BOOL GetShowScale() const { return m_bShowScale; }
  BOOL GetClipLamps() const { return m_bClipLamps; }
  BOOL GetPeakHold() const { return m_bPeakHold; }
  int GetClipCount() const { return m_nClipCount; }
  int GetUserValue() const { return m_nUser; }
  COLORREF GetUserColour() const { return m_crUser; }

  // Whether the channel's clip lamp is lit; the channel's held marker (dB).
  BOOL IsClipLit(int ch) const { return m_ch[ch & 1].clipLatched; }
  float GetHeld(int ch) const { return m_ch[ch & 1].held; }
  float GetLevel(int ch) const { return m_ch[ch & 1].level; }

  // The scale's labels (positive dB: step, 2 x step, ... below the range)
  // with the row each is centred on.
  std::vector<std::pair<int, int>> ScaleLabels() const;
  // The pixel row (client coordinates) of a level on a bar.
  int LevelToY(float dB) const;
  // The rectangle of a channel's bar and of its clip lamp strip.
  CRect BarRect(int ch) const;
  CRect LampRect(int ch) const;

  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  static constexpr int kLampStrip = 12, kLampHeight = 8, kHoldTicks = 40;

protected:
  // Every invalidation of a level change goes through here (tests count).
  virtual void InvalidateBand(const CRect& rc) { InvalidateRect(&rc, FALSE); }

private:
  struct SChannel {
    float level, highest, held, previous;
    int holdCount;
    BOOL clipLatched, peakMoved;
  };
  void Layout();
  void CalcScaleWidth();
  void DrawScale(CDC* dc);
  void ChooseRange(UINT cmd);
  // The band of a bar between two rows, 2 pixels beyond each end.
  CRect Band(int ch, int y1, int y2) const;

  short m_nClipCount = 1;
  BOOL m_bClipLamps = TRUE;
  BOOL m_bStereo = TRUE;
  BOOL m_bShowScale = TRUE;
  BOOL m_bScaleBetween = FALSE;
  BOOL m_bHorizontal = FALSE;
  BOOL m_bPeakHold = TRUE;
  int m_nUser = 400;
  COLORREF m_crUser = 0x020000FF;
  BOOL m_bLayoutDirty = TRUE;
  int m_nScaleStep = 6;
  int m_nRange = 90;
  float m_fFloor = -90.0f;
  float m_fCeiling = 0.0f;
  SChannel m_ch[2];
  BOOL m_bDirty = FALSE;
  short m_nClip[2] = {0, 0};   // consecutive ticks at or above the ceiling, per channel
  CSize m_sizeLabel{0, 0};
  int m_nScaleWidth = 5;
  int m_nCentre = 0;
  CPalette* m_pPalette = nullptr;
};

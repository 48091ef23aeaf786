// The Mixbridge console: a console window over a sound card's own mixer,
// reached through a built-in Mixbridge driver the user picks when the view
// opens. One strip per driver input channel, then per bus, then per bus
// return, each in the driver's order; every control move goes to the driver
// at once. The song keeps only the view's 16-byte version bag.
//
// The meters: a second after the strips are built the meter schedule
// starts; each tick reads every strip's levels from the driver on the
// scheduling thread (under the strip lock, touching no window) and the
// strips' meters show them on the user-interface thread.
#pragma once

#include <vector>

#include "CAppViewMixIn.h"
#include "CBaseConsoleView.h"
#include "CToolBarConsole.h"
#include "Mixbridge.h"

class CSeq;
class IMixbridgeMeterStrip;
class CTarvelinDoc;

class CMixbridgeConsoleView : public CBaseConsoleView, public CAppViewMixIn {
  DECLARE_DYNCREATE(CMixbridgeConsoleView)
public:
  CMixbridgeConsoleView();
  ~CMixbridgeConsoleView() override;

  static const GUID kGuid;                 // {E3A2AEE0-98C3-11D2-8CE5-00C04FF6549D}
  static constexpr char kBagName[] = "Mixbridge Console View Version";

  // ---- the console framework's operations
  UINT GetViewCommandId() override;
  UINT GetAcceleratorId() override;
  CBaseAppViewFactory* GetViewFactory() override;
  void GetTitle(CString& title) override;
  void GetMinimumContentSize(CSize* pSize) override;
  void OnStripContextMenu(CBaseConsoleStrip*, int, int) override {}
  void BuildStrips() override { BuildMixbridgeStrips(); }
  void OnPlayStart() override {}
  void OnStop() override {}
  void StartInputMonitoring(BOOL bRemember) override;
  void StopInputMonitoring() override;
  int GatherLevels(float* pOut, int nMax) override;
  void ShowLevels(const float* pLevels, int nCount) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR nId) override;

  // ---- the application view
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override { GetTitle(strTitle); }

  // ---- the view
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  // The driver dialog, the driver and the strips; FALSE when no driver was
  // chosen or it could not be made (the console stays empty).
  BOOL BuildMixbridgeStrips();
  // The song's bag "Mixbridge Console View Version": its first 16 bytes
  // are the kind id; bytes after them are kept as they were.
  BOOL SaveLayout();
  BOOL LoadLayout();
  const GUID& GetLayoutVersion() const { return m_layoutVersion; }

  // What the strips ask of their console; the grab and focus hooks do
  // nothing in this console.
  IMixbridgeMixer* GetMixer() const { return m_pMixer; }
  CTarvelinDoc* GetDoc() const;
  CSeq* GetSeq() const;
  int GetCharWidth() const { return m_nCharWidth; }
  int GetLineHeight() const { return m_nLineHeight; }
  void GrabControl(CBaseConsoleStrip*, int) {}
  void ReleaseControl(CBaseConsoleStrip*, int) {}
  void FocusNextStrip(CBaseConsoleStrip*) {}
  void FocusPrevStrip(CBaseConsoleStrip*) {}

private:
  IMixbridgeMixer* m_pMixer = nullptr;
  CToolBarConsole m_toolBar;
  int m_nToolBarCx = 0, m_nToolBarCy = 0;
  GUID m_layoutVersion{};
  std::vector<IMixbridgeMeterStrip*> m_meterStrips;   // under the strip lock, as the strip list
};

// The kind of the effect property views: one view per effect object of a
// real-time chain (an audio or MIDI track's insert, an aux bus loop, a main
// bus insert), kept in a dictionary from the effect to its view. The strips
// open a view with ShowEffect; whoever takes an effect out of its chain
// closes its view with CloseEffect. The layout chunk is 72 bytes of either
// of two kinds; a window-layout file never opens one.
#pragma once

#include "CAppViewFactory.h"
#include "CDict.h"
#include "IFxChain.h"

class CAppView;
class CEffectPropsView;
class CTarvelinDoc;
struct IUnknown;

// The registry's key of the kind: it has no menu command.
constexpr UINT ID_VIEW_EFFECT_PROPS = 0x7FFFFFFD;

class CEffectPropsViewFactory : public CAppViewFactory {
 public:
  enum EOwnerKind { kTrackInsert = 0, kAuxLoop = 1, kMasterInsert = 2 };

  static CEffectPropsViewFactory& GetInstance();

  void GetGUID(GUID* pGuid) override;
  const CRuntimeClass* GetFrameClass() override;
  const CRuntimeClass* GetViewClass() override;
  UINT GetIconId() override;
  BOOL OnePerDocument() override { return FALSE; }
  // Either record kind, 72 bytes long.
  BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength) override;
  // Only from the song's own block.
  BOOL MayOpen(int nMode) override { return nMode == 0; }

  // The view of the effect, which the caller hands over with one reference:
  // the one already open comes forward (the reference is released), else a
  // new view attaches to it. Null when no view could be made for it.
  CAppView* ShowEffect(CTarvelinDoc* pDoc, IUnknown* pEffect, const FxInfo& info, int nOwnerKind);
  // The effect leaves its chain: its view closes (posted).
  void CloseEffect(IUnknown* pEffect);
  CEffectPropsView* FindEffectView(IUnknown* pEffect) const;
  // An effect's identity, whichever of its interfaces is given: its
  // IUnknown (no reference kept).
  static IUnknown* Identity(IUnknown* p);
  int GetOpenCount() const { return m_views.GetCount(); }

  // {0A8A0C00-C30F-11D1-A8E0-0000A0090DAF}; the older record's kind.
  static const GUID kGuid, kOldGuid;

 private:
  friend class CEffectPropsView;
  CDict<IUnknown*, CEffectPropsView*> m_views;
};

// Enters the kind into the registry (it has no view command).
void RegisterEffectPropsViewFactory(CBaseAppViewFactory::Registry* pRegistry);

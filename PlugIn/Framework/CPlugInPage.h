// The glue that turns a framework library's dialog (template 129 of the
// library) into the plug-in contract's own-window page
// (IPlugInPropPageMFC). The page talks to its plug-in only through the
// library's parameter interface (and, where the library has presets,
// IStaticFilterPreset); it keeps no values across activations.
//
// Every method makes the library's module the resource module for its
// duration. A page is made with a count of 0 by its factory and deletes
// itself on its last Release.
//
// A library's page derives from CPlugInPage and fills in the hooks: what it
// reads when attached, the controls it makes and lays out on activation,
// what it writes to the plug-in, how it refreshes.
#pragma once

#include <memory>

#include "ITarvelinPlugIn.h"
#include "afx/AfxCtrl.h"
#include "afx/CDialog.h"

class CMFC_Knob;
class CMFC_LEDButton;
class CMFC_Text;

// A knob group of a page: where it goes, its label, its ids and range.
struct KnobLayout {
  int placeholder;
  UINT label;
  int knobId, labelId, editId;
  float minimum, maximum;
  COLORREF pointer;
};
struct LampLayout {
  int placeholder;
  UINT label;
  int lampId, labelId;
};
// The controls of a knob group and of a lamp group, made on activation.
struct CPageKnob {
  std::unique_ptr<CMFC_Knob> knob;
  std::unique_ptr<CEdit> edit;
  std::unique_ptr<CMFC_Text> label;
  CPageKnob();
  ~CPageKnob();
  void Reset();
};
struct CPageLamp {
  std::unique_ptr<CMFC_LEDButton> lamp;
  std::unique_ptr<CMFC_Text> label;
  CPageLamp();
  ~CPageLamp();
  void Reset();
  int State() const;
  void SetState(int on);
};

class CPlugInPage : public CDialog, public IPlugInPropPageMFC {
 public:
  static constexpr UINT kDialogId = 129;
  // params the library's parameter interface; presets whether the page
  // also asks for the plug-in's presets (and offers them on a right click);
  // helpFile the string id of the library's help file's name (0: none).
  CPlugInPage(const IID& params, bool presets, UINT helpFile = 0);
  ~CPlugInPage() override;

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // IPlugInPropPage
  BOOL SetObject(IUnknown* plugIn) override;
  BOOL ReleaseObject() override;
  BOOL DialogProc(HWND, UINT, WPARAM, LPARAM) override { return FALSE; }
  BOOL Activate() override;
  BOOL Deactivate() override;
  BOOL Show(int showCommand) override;
  BOOL Apply() override;
  BOOL Update() override;
  BOOL SetChangeSink(IPlugInPageSite* sink) override {
    m_pSink = sink;
    return TRUE;
  }
  // IPlugInPropPageMFC
  HWND Create(HWND parent) override;
  BOOL Destroy() override;

  bool IsActivated() const { return m_bActivated; }
  bool WasDeactivated() const { return m_bDeactivated; }
  bool HasWritten() const { return m_bWritten; }
  // The colours of the display the page was made on.
  long long ColourCount() const { return m_nColours; }

  // The preset menu's sub-menu title and its first command.
  static constexpr const char* kPresetsTitle = "Presets";

 protected:
  // The hooks (the page's library state is current in each).
  // After SetObject took the parameters: read every value into the page.
  virtual void ReadParams() {}
  // Activation: make the controls, show the plug-in's values, lay out.
  virtual void CreateControls() {}
  virtual void DestroyControls() {}
  // Write the controls' values to the plug-in; Apply and (where the page
  // writes on leaving) Deactivate call it.
  virtual void WriteParams() {}
  // Refresh from the plug-in; Show also moves the focus.
  virtual void Refresh() {}
  virtual void FocusFirst() {}
  // Whether Deactivate and Apply write (the reverb's page does; pages that
  // write on every change do not).
  virtual bool WritesOnLeave() const { return true; }
  virtual bool WritesOnApply() const { return WritesOnLeave(); }

  // The page's own commands (WM_COMMAND from its controls); the menu's
  // commands are the frame's.
  virtual BOOL OnPageCommand(UINT id, UINT code, HWND control) { return FALSE; }
  // A preset the menu chose: applied through the parameters' Preset put,
  // then the page refreshes as it needs.
  virtual void OnPreset(int index) {}
  // Where a page with presets takes the focus before the menu opens.
  virtual bool FocusOnRightClick() const { return false; }

  // A picture control of the template whose bitmap the page paints over its
  // background (the control itself shows nothing).
  void SetPanelPicture(int control, UINT bitmap) {
    m_nPanelControl = control;
    m_nPanelBitmap = bitmap;
  }

  // The frame's messages.
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OpenHelp();
  virtual void OpenAbout();
  // The preset menu's sub-menu: its title and the first preset it offers
  // (a page that offers none from 0 shows the sub-menu only when there are
  // presets to offer).
  virtual const char* PresetMenuTitle() const { return kPresetsTitle; }
  virtual int FirstMenuPreset() const { return 0; }
  // Builds and tracks the pop-up menu (presets, Help, About) at a point of
  // the page.
  void PresetMenu(CPoint client);

  // The layout of a control group over the template's placeholder (which it
  // then destroys): a knob with its label above and its edit box below, or a
  // lamp with its label above. Labels come from the string table.
  void PlaceKnobGroup(const CRect& p, UINT labelString, CMFC_Text& label, int labelId, CMFC_Knob& knob, int knobId,
                      CEdit& edit, int editId);
  void PlaceLampGroup(const CRect& p, UINT labelString, CMFC_Text& label, int labelId, CMFC_LEDButton& lamp,
                      int lampId);
  // Makes a group's controls (knob initial radius 18, the range as its
  // limits; round lamps, red on a dark red, transparent) and lays it out.
  // With at, the group goes there and the caller destroys the placeholder.
  void MakeKnobGroup(CPageKnob& group, const KnobLayout& def, float value, const CRect* at = nullptr);
  void MakeLampGroup(CPageLamp& group, const LampLayout& def, int state, const CRect* at = nullptr);
  // The knob's value into its edit box.
  void ShowKnobValue(CPageKnob& group, const char* format);
  // A value clamped into the knob's limits, into its edit box and onto the
  // knob (no forced notification).
  void SetKnobShown(CPageKnob& group, double v, const char* format);
  // An edit box's value: 0 is rewritten as "0.00", a value outside the
  // knob's range becomes its end, rewritten in format.
  double ReadKnobEdit(CPageKnob& group, const char* format);
  // The same within lo to hi.
  double ReadEditClamped(CEdit& edit, double lo, double hi, const char* format);
  // A placeholder's rectangle in the page's client coordinates.
  CRect PlaceholderRect(int placeholder) const;
  void DestroyPlaceholder(int placeholder);
  // The dialog font's height, as its LOGFONT stores it.
  int DialogFontHeight() const;
  // The text of an edit box as a C decimal number (its first 19 characters).
  double EditValue(const CEdit& edit) const;
  void SetEditValue(CEdit& edit, double v, const char* format);

  IDispatch* m_pParams = nullptr;           // the library's interface, owned
  IStaticFilterPreset* m_pPresets = nullptr;   // owned; null without presets
  int m_nPresets = 0;
  IPlugInPageSite* m_pSink = nullptr;
  bool m_bFilling = false;   // the page writes its own controls: no reactions
  CFont m_captionFont;       // "Times", 14
  long long m_nColours;

 private:
  const IID& m_iidParams;
  bool m_bWantsPresets;
  UINT m_nHelpFile;
  int m_nPresetItems = 0;   // the presets the last menu listed
  int m_nPanelControl = 0;
  UINT m_nPanelBitmap = 0;
  int m_refs = 0;
  bool m_bActivated = false, m_bDeactivated = false, m_bWritten = false;
};

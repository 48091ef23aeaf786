// The factories of the eight widget kinds: their GUIDs, names, command ids,
// prompts and default sizes, their cached tool images and the kinds'
// process-wide default pictures, loaded while a panel is open on displays of
// 256 colours or more.
#pragma once

#include "CSharedBitmap.h"
#include "CWidgetCtlFactory.h"

class CKindFactory : public CWidgetCtlFactory {
 public:
  struct Info {
    int kind;
    const char* name;
    UINT command;
    const char* prompt;
    int width, height;
    // The names of the default pictures; null for none.
    const char* fore;
    const char* back;
  };
  explicit CKindFactory(const Info& info) : m_info(info) {}
  ~CKindFactory() override;

  GUID* GetGUID(GUID* guid) override;
  CWidgetCtl* Create(CWidget* owner) override;
  CString GetName() override { return m_info.name; }
  // Made once; later calls give the same image whatever the flag.
  HBITMAP GetToolImage(BOOL bVariant) override;
  UINT GetCommandId() override { return m_info.command; }
  CString GetPrompt() override { return m_info.prompt; }
  void GetDefaultSize(int* w, int* h) override {
    *w = m_info.width;
    *h = m_info.height;
  }
  BOOL IsKind(const GUID* guid) override;
  BOOL LoadDefaultBitmaps() override;
  BOOL FreeDefaultBitmaps() override;

  int GetKind() const { return m_info.kind; }
  const CSharedBitmap& GetDefaultFore() const { return m_fore; }
  const CSharedBitmap& GetDefaultBack() const { return m_back; }

 private:
  Info m_info;
  HBITMAP m_hToolImage = nullptr;
  CSharedBitmap m_fore, m_back;
};

class CClusterFactory : public CKindFactory {
 public:
  CClusterFactory();
};
class CButtonFactory : public CKindFactory {
 public:
  CButtonFactory();
};
class CKnobFactory : public CKindFactory {
 public:
  CKnobFactory();
};
class CSliderFactory : public CKindFactory {
 public:
  CSliderFactory();
};
class CLedFactory : public CKindFactory {
 public:
  CLedFactory();
};
class CMeterFactory : public CKindFactory {
 public:
  CMeterFactory();
};
class CTextFactory : public CKindFactory {
 public:
  CTextFactory();
};
class CImageFactory : public CKindFactory {
 public:
  CImageFactory();
};

// A default picture of the kinds by name ("PANELWALLPAPER", "PNLFOREBUTT",
// "PNLBACKBUTT", "PNLFOREKNOB", "PNLBACKKNOB", "PNLFORESLID"), drawn for
// this program and kept as a 24-bit DIB; empty for any other name.
CSharedBitmap LoadDefaultPicture(const char* name);


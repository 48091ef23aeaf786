// The editor of a KSL program: a plain-text edit view that indents a new
// line as the one before, flashes the "(" that a typed ")" closes (on a
// timer: the view never waits), looks up the word at the caret in help,
// runs the program on a song and takes the macro recorder's lines.
#pragma once

#include <string>

#include "CEditView.h"
#include "CGdiObject.h"

class CKslDoc;
class ISongDocument;

class CKslView : public CEditView {
  DECLARE_DYNCREATE(CKslView)
 public:
  CKslView();
  ~CKslView() override;

  CKslDoc* GetKslDoc() const;
  void OnInitialUpdate() override;
  // The edit's text changed: the document takes it.
  void OnEditChange();
  void UpdateTitle();

  void OnRun();
  void OnRecord();
  void OnStopRecord();
  void OnHelp();
  BOOL CanRun() const;

  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
  // The edit's colours: screen colour 1 on the brush of screen colour 0.
  HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

  // The song the program runs on: the active one, else the next song
  // window of the main window's children; null (with the message) when none.
  ISongDocument* FindSong();
  // The word at a position of the text, as help looks it up ("" for none).
  static std::string WordAt(const std::string& text, int pos);
  // The position of the "(" that a ")" at pos closes; -1 when none.
  static int MatchingOpen(const std::string& text, int pos);

  int m_nTabSize = 2;
  int m_nKissTime = 350;  // ms; 0: no flash
  std::string m_strHelpWord;  // the last lookup ("" with the view's topic)
  CFont m_font;

 private:
  enum { TimerKiss = 1 };
  int m_nKissStart = -1, m_nKissEnd = -1;  // the selection to restore
  BOOL m_bShowing = FALSE;
};

// A host that records what a panel asks of it: every track exists, scripts
// and bound commands run and are noted, the song is marked modified.
#pragma once

#include <string>
#include <vector>

#include "CString.h"
#include "IDialvaneHostApp.h"

// Stands in for the application behind a panel, answering each callback with a fixed value and
// keeping a trace that tests can read. Three counters and three vectors grow as calls come in, and
// nothing in the class resets them. Both script callbacks append to the same list of programs, but
// only alias runs add to the list of names, so the two lists share indices only while no plain
// script has run. No program is executed: a script or binding simply reports 1.
class CTestHost : public IDialvaneHostApp {
 public:
  void NotifyTrackChanged(int) override {}
  void UpdateTitle() override { ++titles; }
  void UpdateToolBar() override {}
  void BeforeSaveLayout() override {}
  void RestoreFramePlacement() override { ++placements; }
  int RunScript(const char* program, char* result, int size, int, int) override {
    scripts.push_back(program);
    return 1;
  }
  // The program's alias comes back one more, as a program that counts.
  int RunAliasScript(const char* program, const char* name, int* value) override {
    scripts.push_back(program);
    aliasNames.push_back(name);
    // A null pointer is accepted, and the run is still noted and still returns 1. With a pointer,
    // a value of 4 comes back as 5.
    if (value) *value += 1;
    return 1;
  }
  int RunBinding(DWORD b) override {
    bindings.push_back(b);
    return 1;
  }
  void FillCommandList(CComboBox*, DWORD) override {}
  int GetSelectedCommand(CComboBox*, DWORD*) override { return 0; }
  HWND GetActiveWindow() override { return nullptr; }
  DWORD GetLayoutDocValue() override { return 7; }
  BOOL EnsureTrackExists(int) override { return TRUE; }
  BOOL TranslateKey(UINT) override { return FALSE; }
  void SetModified() override { ++modified; }
  CString GetLastOpenedPath() override { return lastOpened.c_str(); }
  CSeq* GetPlayingSong() override { return nullptr; }
  CSeq* GetRecordingSong() override { return nullptr; }
  void SetPanelRecording(BOOL) override {}
  CString GetPanelFolder() override { return folder.c_str(); }
  int GetMaxPanelUndoSteps() override { return 128; }
  int GetBaseOctave() override { return 0; }
  BOOL GetShowWidgetBitmaps() override { return TRUE; }
  void Reserved22() override {}
  void CommitRecording(void*) override {}
  void ShowProgress(int, int, int, int) override {}
  BOOL Reserved25() override { return FALSE; }
  BOOL GetCompilationEnable() override { return FALSE; }
  long GetSelectionFrom() override { return 0; }
  long GetSelectionThru() override { return 0; }

  int titles = 0, placements = 0, modified = 0;
  std::vector<std::string> scripts;
  std::vector<DWORD> bindings;
  std::vector<std::string> aliasNames;
  std::string lastOpened = "/home/user/panels/Mix.TarvelinDialvane";
  std::string folder;
};

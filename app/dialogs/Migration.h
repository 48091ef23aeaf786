// The first start's migration of an earlier installation: the profile files
// of earlier versions are searched for on the C: drives of the user's Wine
// prefixes (WINEPREFIX, ~/.wine) and in a folder the user picks, at most six
// folders deep and never through a link; the user picks one, its settings
// files are copied into the settings folder (each own file kept first as a
// numbered backup, each copy renamed over its file), and the old profile's
// values move into the registry. Separately, once, the presets of a set of
// commands in the older preset store are converted into the current one.
// Nothing is written outside the settings folder and the user's registry;
// other products' keys are only read.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CDialog.h"
#include "win32/Win32Types.h"

class CCommand;
class CListBox;
class CUserPath;

// What start-up hands the migration: the key bindings read again after the
// registry import, and an old BINDINGS.INI imported.
struct MigrationHooks {
  std::function<void()> reloadBindings;
  std::function<void(const std::string& path)> importBindings;
};

// The whole first-start offer (the import of an earlier product's registry
// settings, the Migrate dialog, the Retain dialog, the copy).
void MigrateExistingPreferences(const MigrationHooks& hooks);

// The places searched: the C: drive of each Wine prefix that exists, then
// the folders added (the Migrate dialog's Browse...).
std::vector<std::string> MigrationSearchRoots();
void AddMigrationSearchRoot(const std::string& folder);
// Fills the list of found profile files and the newest; TRUE when one was
// found (the chosen path is then the newest, else empty).
BOOL SearchForOldProfiles();
const std::vector<std::string>& GetFoundProfiles();
const std::string& GetNewestProfile();
std::string& ChosenProfile();
void ForgetFoundProfiles();
// A file time as the earlier program compared it: 100 ns since 1601, whole.
uint64_t MigrationFileTime(const struct timespec& t);

// Copies the chosen installation's files over the program's own and moves
// the old profile's values into the registry.
void PerformMigration(const MigrationHooks& hooks);

// One value of the program's profile moved into the registry (a section
// named "Wintarv" to the root, any other to the key of its name); FALSE when
// the profile has no such key.
BOOL MoveProfileNumber(LPCSTR section, LPCSTR key);
BOOL MoveProfileText(LPCSTR section, LPCSTR key);
// An old folder key of the profile's "Wintarv" section sets the folder.
BOOL MoveProfileFolder(LPCSTR key, CUserPath& folder, const std::string& oldFolder);
// A Windows path of the old installation ("C:\Songs") as the path in its Wine
// prefix; the old folder tells which prefix.
std::string MapOldInstallationPath(const std::string& windowsPath, const std::string& oldFolder);

// The commands' presets of the older store converted, each command made by
// its maker in turn; then the percussion bindings preset copied.
using CommandMaker = std::function<std::unique_ptr<CCommand>()>;
void MigrateOldPresets(const std::vector<CommandMaker>& makers);
// One command's presets; FALSE when either store cannot be opened.
BOOL MigrateCommandPresets(CCommand* pCmd);

// Migrate Tarvelin Preferences: OK searches, Cancel keeps the defaults.
class CMigrateDlg : public CDialog {
 public:
  explicit CMigrateDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnPaint() override;
  BOOL m_bSearched = FALSE;
};

// Retain Tarvelin Preferences: the profiles found, the newest chosen.
class CUpgradeDlg : public CDialog {
 public:
  CUpgradeDlg(const MigrationHooks& hooks, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnPaint() override;
  CListBox* List() const;

 private:
  const MigrationHooks& m_hooks;
};

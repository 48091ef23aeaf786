// An external tool of the Tools menu: a program the user configured in the
// program's own settings, started with an argument list built from a
// template. Nothing here passes through a shell: the template is split into
// arguments first (blanks separate, double quotes group), then the macros
// are replaced inside each argument, so a song path with blanks, quotes,
// ';' or "$(" stays one argument.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CTarvelinDoc;

// An external tool: the program, its working folder and what the Tools menu
// keeps with it (help file and topic, status-bar text).
class CExtTool {
 public:
  virtual ~CExtTool() = default;
  virtual BOOL CanRun(CTarvelinDoc* pDoc, BOOL bPlaying) const = 0;
  virtual BOOL Run(CTarvelinDoc* pDoc) const = 0;

  std::string m_strHelpFile;
  int m_nHelpTopic = -1;
  std::string m_strStatusText;
};

class CGenericTool : public CExtTool {
 public:
  CGenericTool(std::string strExePath, std::string strArgs, std::string strWorkDir);

  // The canonical absolute path (no link, no "." or "..") of an executable
  // regular file of root's or the user's that neither the file nor its
  // folder lets anyone else write; a tool whose path is anything else is
  // skipped when the tools are read and never started.
  static BOOL IsUsableExePath(const std::string& strPath);
  // Splits a template at unquoted blanks and tabs; a double-quoted stretch
  // is part of one argument, its quotes removed; "" makes an empty argument.
  static std::vector<std::string> SplitTemplate(const std::string& strTemplate);
  // Replaces the macros of one argument: "$(" then a name compared by prefix
  // without regard to case: FILEBASE the song's title, FILE its full path,
  // anything else nothing; up to and including the next ")" (the rest of the
  // text when there is none) is dropped. A "$" without "(" stays.
  static std::string ExpandMacros(const std::string& strArg, const std::string& strPath,
                                  const std::string& strTitle);
  // The argument list for a song's path and title.
  std::vector<std::string> BuildArguments(const std::string& strPath, const std::string& strTitle) const;

  // Always TRUE: a tool may run while the transport plays.
  BOOL CanRun(CTarvelinDoc* pDoc, BOOL bPlaying) const override { return TRUE; }
  // Starts the program in its working folder (empty: the folder of the
  // program); FALSE when it did not start.
  BOOL Run(CTarvelinDoc* pDoc) const override;

  const std::string& GetExePath() const { return m_strExePath; }
  const std::string& GetWorkDir() const { return m_strWorkDir; }

 private:
  std::string m_strExePath;
  std::string m_strArgs;
  std::string m_strWorkDir;
};

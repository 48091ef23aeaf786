// The listing of one folder of the disk (every entry but "." and "..").
#pragma once

#include <dirent.h>

#include <string>

#include "CAudEnumFiles.h"

class CDosEnumFiles : public CAudEnumFiles {
public:
  explicit CDosEnumFiles(LPCSTR directory);
  ~CDosEnumFiles() override;
  BOOL First() override;
  BOOL Next() override;
  // The folder searched, with its trailing separator.
  LPCSTR GetSearchDir() const { return m_strDir.c_str(); }

private:
  void CloseSearch();
  std::string m_strDir;
  DIR* m_pFind = nullptr;
};

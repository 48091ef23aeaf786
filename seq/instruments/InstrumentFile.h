// Instrument definition files (.ins, MASTER.INS): the system's text format
// for name lists and instruments. All functions work on the engine's five
// sets of name lists and its instrument set.
#pragma once

#include <string>
#include <vector>

#include "CNameStringArray.h"
#include "win32/Win32Types.h"

// What a read passed over: one text per line that was not understood or
// named something missing ("line 12: ..."). A file the writer made reads
// without any.
class CInstrumentFileReport {
 public:
  void Add(int line, const std::string& text);
  int GetCount() const { return (int)m_warnings.size(); }
  LPCSTR GetAt(int i) const { return m_warnings[(size_t)i].c_str(); }
  void RemoveAll() { m_warnings.clear(); }

 private:
  std::vector<std::string> m_warnings;
};

// Reads a whole file into the engine's lists and instruments: lists of the
// same name are refilled in place, instruments of the same name replaced
// (their assignments go to "<default>"). FALSE only when the file cannot be
// opened; what does not parse is passed over and listed in the report.
BOOL SeqReadInstrumentFile(LPCSTR path, CInstrumentFileReport* report = nullptr);
// The same from text in memory.
void SeqReadInstrumentText(const char* data, size_t size, CInstrumentFileReport* report = nullptr);
// Writes every list and instrument that is neither generated, runtime-only
// nor "<default>". The file is replaced whole or not at all: FALSE (and the
// old file as it was) when anything could not be written.
BOOL SeqWriteInstrumentFile(LPCSTR path);
// The text SeqWriteInstrumentFile writes, with its carriage returns.
std::string SeqFormatInstrumentFile();
// Adds the name of every instrument the file defines; FALSE only when the
// file cannot be opened.
BOOL SeqListInstrumentsInFile(LPCSTR path, CNameStringArray* names);
// Reads the chosen instruments and the lists they name; the defaults do not
// change. FALSE only when the file cannot be opened.
BOOL SeqImportInstruments(LPCSTR path, const CNameStringArray* chosen, CInstrumentFileReport* report = nullptr);
void SeqImportInstrumentsText(const char* data, size_t size, const CNameStringArray* chosen,
                              CInstrumentFileReport* report = nullptr);
// Writes one instrument with the lists it uses. FALSE when no instrument has
// that name or the file cannot be written (the old file stays as it was).
BOOL SeqExportInstrument(LPCSTR path, LPCSTR instrumentName);

// The program's own files. MASTER.INS is read from the user's settings
// folder when the user has a copy there, else from the install's data
// folder, and always written to the settings folder; INSTRMAP.INI lives in
// the settings folder.
std::string SeqGetMasterInstrumentFile();  // the one that is read
std::string SeqGetUserInstrumentFile();    // the one that is written
std::string SeqGetInstrumentMapFile();

// Start-up, after the engine made its defaults: MASTER.INS, then
// INSTRMAP.INI, so that the names in the map can be found. FALSE when
// MASTER.INS could not be read (the map is read all the same).
BOOL SeqLoadInstrumentDefinitions(CInstrumentFileReport* report = nullptr);
// MASTER.INS into the settings folder (the instrument manager's Close).
BOOL SeqSaveInstrumentDefinitions();
// INSTRMAP.INI into the settings folder (the assign dialog's OK).
BOOL SeqSaveInstrumentMap();

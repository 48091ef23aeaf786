// Instruments: what a synthesizer on one output port and channel calls its
// patches, notes, controllers, RPN and NRPN parameters, and how it selects
// banks; the engine's instrument set, its default name lists and the
// instrument map from (port, channel) to instrument.
#pragma once

#include <map>
#include <string>

#include "CNameList.h"
#include "IInstrMgrHostApp.h"

class CInstrument;
typedef CWArray<CInstrument*> CInstrumentSet;

class CInstrument {
 public:
  enum BankSelMethod {
    bsNormal = 0,        // "Normal"
    bsController0 = 1,   // "Controller 0"
    bsController32 = 2,  // "Controller 32"
    bsPatch100 = 3,      // "Patch 100.."
  };

  // Controller, RPN and NRPN lists are the present defaults.
  explicit CInstrument(LPCSTR name);
  // Leaves the instrument set; map entries that name it get "<default>".
  ~CInstrument();

  CInstrument(const CInstrument&) = delete;
  CInstrument& operator=(const CInstrument&) = delete;

  LPCSTR GetName() const { return m_strName.c_str(); }
  // Normalised as list names are. The set is not re-sorted.
  void SetName(LPCSTR name);

  // Bank -1 is any bank, patch -1 any patch.
  // The list of the bank, else of any bank, else the default patch list.
  CNameList* GetPatchNames(int bank) const;
  // A null list removes the bank's entry.
  void SetPatchNames(int bank, CNameList* list);
  // (bank, patch), else (bank, any), else (any, any), else the default note
  // list. (any, patch) is never consulted.
  CNameList* GetNoteNames(int bank, int patch) const;
  void SetNoteNames(int bank, int patch, CNameList* list);
  // The same three lookups as the note names; FALSE when none matches.
  BOOL IsDrumPatch(int bank, int patch) const;
  // A FALSE flag is stored, so that it overrides a wider entry.
  void SetDrumPatch(int bank, int patch, BOOL flag);

  CNameList* GetControllerNames() const { return m_pControllerNames; }
  void SetControllerNames(CNameList* list);
  CNameList* GetRpnNames() const { return m_pRpnNames; }
  void SetRpnNames(CNameList* list);
  CNameList* GetNrpnNames() const { return m_pNrpnNames; }
  void SetNrpnNames(CNameList* list);

  BankSelMethod GetBankSelMethod() const { return m_nBankSelMethod; }
  void SetBankSelMethod(BankSelMethod m) { m_nBankSelMethod = m; }
  BOOL GetUsesNotesAsControllers() const { return m_bUsesNotesAsControllers; }
  void SetUsesNotesAsControllers(BOOL b) { m_bUsesNotesAsControllers = b ? TRUE : FALSE; }
  BOOL IsRuntimeOnly() const { return m_bRuntimeOnly != 0; }
  void SetRuntimeOnly(BOOL b) { m_bRuntimeOnly = b ? 1 : 0; }

  // TRUE when the list is the controller, RPN or NRPN list or a value of the
  // patch or note entries.
  BOOL UsesNameList(const CNameList* list) const;
  // Controller, RPN and NRPN lists that are the list become the present
  // defaults; every patch and note entry naming it is removed.
  void ForgetNameList(const CNameList* list);

  // The entries in key order: patch entries by bank with "any" last; note
  // and drum entries by patch (any patch first), then bank.
  int GetPatchEntryCount() const { return (int)m_patchNames.size(); }
  BOOL GetPatchEntry(int index, int* pBank, CNameList** pList) const;
  int GetNoteEntryCount() const { return (int)m_noteNames.size(); }
  BOOL GetNoteEntry(int index, int* pBank, int* pPatch, CNameList** pList) const;
  int GetDrumEntryCount() const { return (int)m_drumFlags.size(); }
  BOOL GetDrumEntry(int index, int* pBank, int* pPatch, BOOL* pFlag) const;
  void RemoveAllEntries();

  // Keys of the dictionaries. A patch key is (bank & 0xFFFF) - 65536, so
  // that any bank (-1) has the key -1 and sorts after every real bank; a
  // note key is (patch << 16) | (bank & 0xFFFF).
  static LONG PatchKey(int bank);
  static LONG NoteKey(int bank, int patch);

  // Set by the code that builds an instrument at run time (SoundFont
  // banks); such an instrument is never written to the file of all
  // instruments. The instrument manager writes these two fields directly.
  DWORD m_bRuntimeOnly;
  BankSelMethod m_nBankSelMethod;

 private:
  std::string m_strName;
  std::map<LONG, CNameList*> m_patchNames;
  std::map<LONG, CNameList*> m_noteNames;
  std::map<LONG, BOOL> m_drumFlags;
  CNameList* m_pControllerNames;
  CNameList* m_pRpnNames;
  CNameList* m_pNrpnNames;
  BOOL m_bUsesNotesAsControllers;
};

// The text of a bank-select method ("Normal", "Controller 0", ...); "" for a
// value outside 0..3.
LPCSTR SeqGetBankSelMethodName(int method);

// The instrument set (in the order of adding) and "<default>", a member.
CInstrumentSet* SeqGetInstruments();
CInstrument* SeqGetDefaultInstrument();
// Exact, case-sensitive; first match in set order.
BOOL SeqFindInstrumentByName(CInstrumentSet* set, LPCSTR name, CInstrument** pInstrument);
// FALSE when an instrument of the same name is in the set; else appends.
BOOL SeqAddInstrument(CInstrumentSet* set, CInstrument* instrument);
BOOL SeqRemoveInstrument(CInstrumentSet* set, CInstrument* instrument);
BOOL SeqIsNameListUsed(CInstrumentSet* set, const CNameList* list);
void SeqForgetNameList(CInstrumentSet* set, const CNameList* list);

// The engine-wide default lists. Setting the controller, RPN or NRPN default
// also changes the list of that kind of "<default>"; instruments made earlier
// keep theirs. Null is refused.
void SeqSetDefaultPatchNames(CNameList* list);
CNameList* SeqGetDefaultPatchNames();
void SeqSetDefaultNoteNames(CNameList* list);
CNameList* SeqGetDefaultNoteNames();
void SeqSetDefaultControllerNames(CNameList* list);
CNameList* SeqGetDefaultControllerNames();
void SeqSetDefaultRpnNames(CNameList* list);
CNameList* SeqGetDefaultRpnNames();
void SeqSetDefaultNrpnNames(CNameList* list);
CNameList* SeqGetDefaultNrpnNames();

// The instrument map. A port of 0 or above is a MIDI output port, a
// negative port an audio output; channel -1 stands for a track that plays
// on the event's own channel. Each (port, channel) pair has its own entry:
// channel -1 of a MIDI port never shares an entry with the audio outputs.
void SeqSetInstrumentFor(int port, int channel, CInstrument* instrument);
// Removes the pair's entry: it reads "<default>" again and the map file no
// longer names it.
void SeqClearInstrumentFor(int port, int channel);
// The assigned instrument, else "<default>"; null only while the engine's
// instruments do not exist (before engine open, after close).
CInstrument* SeqGetInstrument(int port, int channel);
BOOL SeqIsInstrumentAssigned(const CInstrument* instrument);
// Every entry that names the instrument gets "<default>".
void SeqUnassignInstrument(const CInstrument* instrument);
// The map's key of a pair, as INSTRMAP.INI stores it: port x 256 + channel,
// with channel -1 kept as 255 so that it stays within its own port.
LONG SeqInstrumentMapKey(int port, int channel);
// Map entries in ascending (signed) key order, for the map file and dialogs.
int SeqGetInstrumentMapCount();
BOOL SeqGetInstrumentMapEntry(int index, LONG* pKey, CInstrument** pInstrument);

// INSTRMAP.INI: lines "key=instrument name". Reading assigns what the file
// names (an instrument of the set, exact name) and leaves every other pair as
// it was; FALSE only when the file cannot be opened. Writing replaces the
// file whole or not at all; FALSE when it cannot be written.
BOOL SeqReadInstrumentMap(LPCSTR path);
BOOL SeqWriteInstrumentMap(LPCSTR path);

// The application's host object for the instrument code, or null.
void SeqSetInstrumentChangeSink(IInstrMgrHostApp* host);
IInstrMgrHostApp* SeqGetInstrumentChangeSink();

// Engine open: the empty map, the five sets with the generated lists, the
// defaults and "<default>". Engine close: SeqDestroyInstruments frees every
// instrument of the set and the map; SeqDestroyNameLists (CNameList.h) then
// frees the lists.
BOOL SeqCreateDefaultNameLists();
void SeqDestroyInstruments();

// Engine open: gives the audio outputs (ports -1 .. -nAudioOutputs) their
// instrument on every channel from -1 to 15. The audio instrument is not a
// member of the instrument set.
void SeqAssignAudioInstrument(CInstrument* instrument, int nAudioOutputs);

// Called as a list is destroyed: each default that is the list falls back to
// the built-in list of its kind, so no default is left pointing at it.
void SeqReplaceDefaultNameList(const CNameList* list);

// What a widget's value does: one action sends a MIDI or system-exclusive
// event, an MCI command string, a KSL program, a bound command or a track
// setting when the propagation pass reaches it, and is read backwards so
// that incoming MIDI that it would send moves the aliases it reads. Its
// three parameters (channel, first and second value) are compiled texts:
// an alias (a wildcard when matching), an expression or a formula.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CDependent.h"
#include "IActionOwner.h"
#include "win32/Win32Types.h"

class CEvent;
class CTrack;
class CVariable;

// One row of the kind table the widget dialogs offer: the fields shown,
// their labels and ranges (a null label: not shown).
struct ActionKindRow {
  DWORD nKind;
  const char* pszName;
  BOOL bChannel;
  const char* pszFirst;  // text 2 as a value
  int nFirstLo, nFirstHi;
  const char* pszSecond;  // text 3 as a value
  int nSecondLo, nSecondHi;
  const char* pszText;    // text 2 as plain text
  const char* pszChoice;  // the binding code or the track parameter
};
int GetActionKindCount();
const ActionKindRow& GetActionKindRow(int i);
// The row of a kind; null for a kind the table has not.
const ActionKindRow* FindActionKind(DWORD kind);
// TRUE for the kinds whose events go through a track or port.
BOOL ActionKindUsesTrack(DWORD kind);
BOOL IsTrackParameterKind(DWORD kind);
// TRUE for the kinds that run something (a program, a binding, a device
// command): a panel holding one is trusted before it plays.
BOOL ActionKindRuns(DWORD kind);

class CAction : public CDependent {
 public:
  enum : DWORD {
    kNoAction = 0,
    kMci = 3,
    kSysxData = 8,
    kRpn = 0x60,
    kNrpn = 0x70,
    kNote = 0x90,
    kKeyAft = 0xA0,
    kController = 0xB0,
    kPatch = 0xC0,
    kChanAft = 0xD0,
    kWheel = 0xE0,
    kSysxBank = 0xF0,
    kBinding = 0x101,
    kKsl = 0x102,
    kNone = 0x103,  // a return action's "same as above"
    kTrackParam = 0x104,
  };
  // The settings of the track-parameter kind.
  enum { kMute, kArchive, kSolo, kArm, kPort, kChannel, kVolume, kPan, kTimePlus, kKeyPlus, kVelPlus, kTrackParameters };
  static constexpr int kMaxSysxMessage = 255;
  static constexpr int kMaxPatternEntries = 16384;
  // Binding codes of this range name the program's own tool commands,
  // which a panel never runs.
  static constexpr DWORD kFirstToolBinding = 56577, kLastToolBinding = 56831;

  CAction(CPanel* panel, IActionOwner* owner, DWORD kind);
  ~CAction() override;
  int GetKind() const override { return kAction; }
  BOOL BeginUpdate() override;
  // Fires when the pass brought the action up to date.
  BOOL EndUpdate(long now) override;

  // Defines the action: 0, or 1 for a kind the table has not, or 2..4 for
  // the text that did not compile (its error stays recorded).
  int SetAction(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD binding, DWORD trackParam);
  void Set(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD binding, DWORD trackParam) {
    SetAction(kind, t1, t2, t3, binding, trackParam);
  }
  // Everything compiled afresh in this action's panel; the owner is the
  // given one, or the other's.
  void CopyFrom(const CAction& other, IActionOwner* owner = nullptr);
  void SetOwner(CPanel* panel, IActionOwner* owner);
  // TRUE for a blank text that is not required, or one that compiles as a
  // formula or an expression; FALSE leaves the error recorded.
  static BOOL CheckText(CPanel* panel, const char* text, BOOL required);
  // "Checksum_N" in any case, N decimal digits: *start gets N.
  static BOOL IsChecksumAlias(const char* name, int* start);

  DWORD GetActionKind() const { return m_nKind; }
  DWORD GetEventKind() const { return m_nKind < 0x100 ? m_nKind : 0; }
  DWORD GetBinding() const { return m_nBinding; }
  DWORD GetTrackParameter() const { return m_nTrackParam; }
  // 0: the binding code, 1: the track parameter (as the widget record keeps them).
  DWORD GetNumber(int i) const { return i == 0 ? m_nBinding : m_nTrackParam; }
  // The text of parameter i (0..2); "" when none.
  const char* GetText(int i) const { return i >= 0 && i < 3 ? m_slots[i].text.c_str() : ""; }
  // The compiled parameter i (0..2); null when none. A parameter of
  // decimal digits is kept as its number alone (most are, and nothing it
  // feeds ever changes); its node is made when first asked for here.
  CDependent* GetParam(int i) const;
  IActionOwner* GetOwner() const { return m_pOwner; }
  // The byte pattern of a Sysx Data action.
  int GetPatternCount() const { return (int)m_pattern.size(); }
  BOOL GetPatternEntry(int i, int* handle, BYTE* mask, BYTE* value) const;
  // The controller number of a controller action; -1 for other kinds or
  // without one.
  int GetControllerNumber() const;
  // The event type MatchEvent can answer TRUE for; -1 when none.
  int GetMatchType() const;

  // Every event a firing sends, as it goes to the engine (a MIDI monitor
  // watches here); empty: nobody watches.
  static std::function<void(const CAction& action, const CEvent& e)> s_onSend;

  // Sending. Fire answers TRUE when something was sent or run.
  BOOL Fire(long now);
  BOOL Send();
  BOOL BuildEvent(CEvent& e, int* cursor) const;
  BOOL BuildSysxData(CEvent& e, int* cursor) const;
  BOOL BuildMciCommand(CEvent& e, int* cursor) const;

  // Matching incoming MIDI.
  BOOL MatchEvent(const CEvent& e, int channel) const;
  BOOL ChannelMatches(int channel) const;
  void ValueFromEvent(const CEvent& e);
  BOOL MatchSysx(const BYTE* bytes, int length) const;
  void ValuesFromSysx(const BYTE* bytes);
  void SetPlaybackFilter(CTrack* track, BOOL on);

  // Track parameters.
  BOOL IsTrackParameterFor(int trackIndex) const;
  void SyncTrackParameter();
  BOOL ArmTrack(int trackIndex, int value);

 private:
  struct Slot {
    // Owned unless an alias (referenced); null for none and for a
    // constant of digits until GetParam makes its node.
    CDependent* dep = nullptr;
    std::string text;
    // Known when compiled, as code never changes: matching reads them for
    // every incoming event.
    bool alias = false;
    bool constant = false;
    int value = 0;  // a constant's
  };
  struct PatternEntry {
    int handle;  // of the link to the entry's alias or expression; 0: fixed
    BYTE mask;   // 0xFF fixed, 0x00 variable
    BYTE value;
  };
  static CDependent* CompileParam(CPanel* panel, const char* text, BOOL* failed);
  void ClearSlot(int i);
  bool IsBlankSlot(int i) const {
    const Slot& s = m_slots[i];
    return !s.dep && !s.constant && !s.alias && s.text.empty();
  }
  BOOL FillSlot(int i, const char* text);
  // Links a parameter's node as an input: an alias both ways (incoming
  // MIDI writes it); a constant only where the action's kind reads it
  // through the graph (a track parameter writes its own value).
  void LinkParam(CDependent* d);
  void ClearPattern();
  BOOL ParseSysxPattern(const char* text);
  CDependent* EntryInput(const PatternEntry& p) const { return p.handle ? GetLink(p.handle) : nullptr; }
  BOOL IsWildcard(int i) const;
  int ParamValue(int i) const;
  // TRUE when parameter i has a value: a node or a constant.
  BOOL Needs(int i) const { return m_slots[i].dep != nullptr || m_slots[i].constant; }
  CTrack* OwnerTrack() const;
  int BuildChannel() const;
  void FireTrackParameter();
  void SetAlias(int i, int value);
  // Runs the pass for values that came in; the action itself sends nothing.
  void TakeValues();

  IActionOwner* m_pOwner;
  Slot m_slots[3];
  DWORD m_nKind;
  DWORD m_nBinding = 0;
  DWORD m_nTrackParam = 0;
  std::vector<PatternEntry> m_pattern;
  static BOOL s_bBindingRuns;
};

/*
 * Turns an action's parameter texts into values, sends them as MIDI events, commands or track
 * settings, and reads values back from incoming events. SetAction compiles the texts into three
 * slots (channel, first and second parameter) or, for system-exclusive data, into a byte pattern.
 * Outward, a pass ends in Fire, which lets the owner's chosen action build one event after another
 * through a cursor. Inward, MatchEvent must accept an event before ValueFromEvent writes its
 * fields to the aliases. The m_bQueued and m_bUpdating marks decide whether a pass sends, and
 * TakeValues clears them so that values read in aren't sent back out.
 */
#include "CAction.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ActionNodes.h"
#include "CAudTrack.h"
#include "CEvent.h"
#include "CExpression.h"
#include "CFormula.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CVariable.h"
#include "PanelExpressionRes.h"
#include "PanelCode.h"
#include "PanelLexer.h"
#include "PanelNodes.h"
#include "PanelParser.h"
#include "PanelTextFormat.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "win32/Win32Beep.h"

namespace {
// These ranges don't limit what is sent: BuildEvent has clamps of its own, so a changed range has
// to be considered in both places. The wheel is signed here, -8192 to 8191, and shifted to 0 to
// 16383 when the event is built.
const ActionKindRow kKinds[] = {
    {CAction::kNone, "<same as above>", FALSE, nullptr, 0, 0, nullptr, 0, 0, nullptr, nullptr},
    {CAction::kNoAction, "<none>", FALSE, nullptr, 0, 0, nullptr, 0, 0, nullptr, nullptr},
    {CAction::kNote, "Note", TRUE, "Key:", 0, 127, "Velocity:", 0, 127, nullptr, nullptr},
    {CAction::kController, "Controller", TRUE, "Number:", 0, 127, "Value:", 0, 127, nullptr, nullptr},
    {CAction::kPatch, "Patch Change", TRUE, "Bank:", 0, 16383, "Patch:", 0, 127, nullptr, nullptr},
    {CAction::kWheel, "Pitch Wheel", TRUE, "Amount:", -8192, 8191, nullptr, 0, 0, nullptr, nullptr},
    {CAction::kKeyAft, "Key Aftertouch", TRUE, "Key:", 0, 127, "Pressure:", 0, 127, nullptr, nullptr},
    {CAction::kChanAft, "Channel Aftertouch", TRUE, "Pressure:", 0, 127, nullptr, 0, 0, nullptr, nullptr},
    {CAction::kRpn, "RPN", TRUE, "Number:", 0, 16383, "Value:", 0, 16383, nullptr, nullptr},
    {CAction::kNrpn, "NRPN", TRUE, "Number:", 0, 16383, "Value:", 0, 16383, nullptr, nullptr},
    {CAction::kSysxBank, "Sysx Bank", FALSE, "Bank:", 0, 256, nullptr, 0, 0, nullptr, nullptr},
    {CAction::kSysxData, "Sysx Data", FALSE, nullptr, 0, 0, nullptr, 0, 0, "Data:", nullptr},
    {CAction::kMci, "MCI Command", FALSE, nullptr, 0, 0, nullptr, 0, 0, "Command:", nullptr},
    {CAction::kBinding, "Binding", FALSE, nullptr, 0, 0, nullptr, 0, 0, nullptr, "Verb:"},
    {CAction::kKsl, "KSL Program", FALSE, nullptr, 0, 0, nullptr, 0, 0, "Program:", nullptr},
    {CAction::kTrackParam, "Track Parameter", FALSE, nullptr, 0, 0, "Value:", 0, 127, nullptr, "Parameter:"},
};
static_assert(sizeof kKinds / sizeof kKinds[0] == 16, "the kind table's rows");

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Null counts as blank. The span from '\t' to '\r' takes in tab, line feed, vertical tab, form
// feed and carriage return, independent of the locale.
bool Blank(const char* text) {
  if (!text) return true;
  for (const char* p = text; *p; ++p)
    if (!(*p == ' ' || (*p >= '\t' && *p <= '\r'))) return false;
  return true;
}

// Kinds whose events carry a channel. MatchEvent compares the channel for these alone, and
// ValueFromEvent writes the channel alias for these alone.
bool IsChannelKind(DWORD k) {
  return k == CAction::kNote || k == CAction::kKeyAft || k == CAction::kController || k == CAction::kPatch ||
         k == CAction::kChanAft || k == CAction::kWheel || k == CAction::kRpn || k == CAction::kNrpn;
}
}  // namespace

int GetActionKindCount() { return (int)(sizeof kKinds / sizeof kKinds[0]); }
// An index out of range gets the nearest row (-1 the first, 16 the last), whereas FindActionKind
// answers null for a kind it doesn't know.
const ActionKindRow& GetActionKindRow(int i) { return kKinds[Clamp(i, 0, GetActionKindCount() - 1)]; }
const ActionKindRow* FindActionKind(DWORD kind) {
  for (const ActionKindRow& r : kKinds)
    if (r.nKind == kind) return &r;
  return nullptr;
}

BOOL ActionKindUsesTrack(DWORD k) {
  switch (k) {
    case 1: case 2: case 8: case 0x60: case 0x70: case 0x90: case 0xA0: case 0xB0: case 0xC0: case 0xD0:
    case 0xE0: case 0xF0: case 0x104:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL IsTrackParameterKind(DWORD k) { return k == CAction::kTrackParam; }

BOOL ActionKindRuns(DWORD k) { return k == CAction::kKsl || k == CAction::kBinding || k == CAction::kMci; }

// Shared by all actions: while one binding runs, another binding it sets off is refused with a
// beep instead of nesting.
BOOL CAction::s_bBindingRuns = FALSE;
// Called, when set, after each event Fire hands to a track or port, with the action that fired and
// the event.
std::function<void(const CAction&, const CEvent&)> CAction::s_onSend;

// ---------------------------------------------------------------------------
// Lifetime and definition

CAction::CAction(CPanel* panel, IActionOwner* owner, DWORD kind) : CDependent(panel), m_pOwner(owner), m_nKind(kind) {
  PanelEnterAction(m_pPanel, this);
}

CAction::~CAction() {
  // Pattern and slots drop their links while this node is still in the panel; leaving it comes
  // last.
  ClearPattern();
  for (int i = 0; i < 3; ++i) ClearSlot(i);
  PanelLeaveNode(m_pPanel, this);
}

void CAction::SetOwner(CPanel* panel, IActionOwner* owner) {
  // Only the registration moves. Slots and pattern stay as compiled, with their names resolved in
  // the panel of the last SetAction.
  if (panel != m_pPanel) {
    PanelLeaveNode(m_pPanel, this);
    m_pPanel = panel;
    PanelEnterNode(m_pPanel, this);
  }
  m_pOwner = owner;
}

void CAction::ClearSlot(int i) {
  if (IsBlankSlot(i)) return;
  Slot& s = m_slots[i];
  // The slot is emptied before the unlink, so code reached from RemoveInput finds it blank and not
  // pointing at a node about to go. An alias is shared and only released; a formula, expression or
  // constant node belongs to this slot and is deleted.
  CDependent* d = s.dep;
  s.dep = nullptr;
  s.alias = s.constant = false;
  s.value = 0;
  s.text.clear();
  if (!d) return;
  RemoveInput(d);
  // The slot's own reference of an alias goes last: the unlink may leave
  // it with none.
  if (d->GetKind() == kAlias)
    d->Release();
  else
    delete d;
}

// Tries a bare name, then a formula, then an expression. The caller owns what comes back: a node
// to delete, or an alias carrying one reference to release. Null with *failed FALSE stands for a
// blank text, which is valid.
CDependent* CAction::CompileParam(CPanel* panel, const char* text, BOOL* failed) {
  *failed = FALSE;
  // One name alone is its alias, as the expression of it comes to.
  const size_t name = BareNameLength(text);
  if (!name && Blank(text)) return nullptr;
  if (panel && name && name <= (size_t)PanelToken::kMaxText) {
    ClearExpressionError();
    CVariable* v = PanelFindOrCreateAlias(panel, text, name);
    if (v) v->AddRef();
    return v;
  }
  CFormula* f = nullptr;
  if (CFormula::MayBeFormula(text) && CFormula::Parse(panel, text, &f)) return f;
  // The formula's own error is no error of the expression.
  ClearExpressionError();
  CExpression* e = nullptr;
  if (!CExpression::Parse(panel, text, &e)) {
    *failed = TRUE;
    return nullptr;
  }
  if (CVariable* v = e->AsVariable()) {
    // Held while the expression goes, which lets go of it.
    v->AddRef();
    delete e;
    return v;
  }
  return e;
}

// An alias is linked both ways because incoming events write to it as well as sends reading it.
// Anything else is just an input, and a constant track parameter gets no link at all, so it can't
// trigger the action.
void CAction::LinkParam(CDependent* d) {
  if (d->GetKind() == kAlias)
    AddInput(d, kBoth);
  else if (m_nKind != kTrackParam || !d->IsConstant())
    AddInput(d, kInput);
}

BOOL CAction::FillSlot(int i, const char* text) {
  Slot& s = m_slots[i];  // cleared by SetAction
  // Kept before compiling, so a text that fails can still be shown and corrected.
  s.text = text ? text : "";
  // A plain decimal such as "64" gets no node here: the slot holds the value, and GetParam makes a
  // node if someone asks for one.
  if (CExpression::IsDecimalConstant(text, &s.value)) {
    ClearExpressionError();
    s.constant = true;
    return TRUE;
  }
  BOOL failed = FALSE;
  CDependent* d = CompileParam(m_pPanel, text, &failed);
  if (failed) return FALSE;
  s.dep = d;
  // A blank text leaves neither node nor constant, and ParamValue then answers 0.
  if (!d) return TRUE;
  s.alias = d->IsVariable() != FALSE;
  s.constant = d->IsConstant() != FALSE;
  if (s.constant) s.value = d->GetValue();
  LinkParam(d);
  return TRUE;
}

// Const to callers, yet the first request for a constant creates its node and stores it in the
// slot. The slot owns it from then on and ClearSlot deletes it, so callers must not.
CDependent* CAction::GetParam(int i) const {
  if (i < 0 || i >= 3) return nullptr;
  const Slot& s = m_slots[i];
  if (s.dep || !s.constant) return s.dep;
  // The constant's node, linked as it would have been when compiled.
  auto* self = const_cast<CAction*>(this);
  CExpression* e = CExpression::MakeConstant(m_pPanel, s.value);
  if (!e) return nullptr;
  self->m_slots[i].dep = e;
  self->LinkParam(e);
  return e;
}

// Answers 0 on success, 1 for an unknown kind, and otherwise the number of the failed text plus
// one: a bad second text (i = 1) gives 3. A bad system-exclusive pattern gives 4, although its
// text is the second.
int CAction::SetAction(DWORD kind, const char* t1, const char* t2, const char* t3, DWORD binding, DWORD trackParam) {
  m_nKind = kind;
  ClearExpressionError();
  if (!FindActionKind(kind)) return 1;
  m_nBinding = binding;
  m_nTrackParam = trackParam;
  // No texts for an action that holds none (a read's unused return action):
  // nothing to clear, compile or keep.
  auto none = [](const char* t) { return !t || !*t; };
  const bool blank = m_pattern.empty() && IsBlankSlot(0) && IsBlankSlot(1) && IsBlankSlot(2);
  if (blank && none(t1) && none(t2) && none(t3)) return 0;
  // Everything goes first: a text that fails never leaves old and new
  // parameters mixed. The texts are all kept, compiled or not.
  if (!blank) {
    ClearPattern();
    for (int i = 0; i < 3; ++i) ClearSlot(i);
  }
  const char* texts[3] = {t1, t2, t3};
  bool compile[3] = {false, false, false};
  bool keep[3] = {false, false, false};
  // Where the first text is compiled it is the channel, and the next ones are the values. Data,
  // command and program texts are kept raw in slot 1; a track parameter has its value in slot 2
  // alone.
  switch (kind) {
    case kNote: case kKeyAft: case kController: case kPatch: case kRpn: case kNrpn:
      compile[0] = compile[1] = compile[2] = true;
      break;
    case kChanAft: case kWheel: case kSysxBank:
      compile[0] = compile[1] = true;
      break;
    case kSysxData: case kMci: case kKsl:
      keep[1] = true;
      break;
    case kTrackParam:
      compile[2] = true;
      break;
    default:
      break;
  }
  int result = 0;
  for (int i = 0; i < 3; ++i) {
    if (keep[i]) m_slots[i].text = texts[i] ? texts[i] : "";
    if (!compile[i]) continue;
    // After the first failure the remaining texts are stored without compiling, so the expression
    // error still describes the text that the result names.
    if (result) {
      m_slots[i].text = texts[i] ? texts[i] : "";
      continue;
    }
    if (!FillSlot(i, texts[i])) result = i + 2;
  }
  if (kind == kSysxData && !ParseSysxPattern(m_slots[1].text.c_str())) result = 4;
  return result;
}

void CAction::CopyFrom(const CAction& other, IActionOwner* owner) {
  m_pOwner = owner ? owner : other.m_pOwner;
  // Compiles the texts again instead of sharing nodes: each action deletes its own expressions,
  // and names must resolve in this action's panel.
  SetAction(other.m_nKind, other.GetText(0), other.GetText(1), other.GetText(2), other.m_nBinding,
            other.m_nTrackParam);
}

BOOL CAction::CheckText(CPanel* panel, const char* text, BOOL required) {
  ClearExpressionError();
  if (Blank(text)) {
    if (!required) return TRUE;
    PanelParser::ReportError(nullptr, IDS_PANEL_PARAMETER_MISSING);
    return FALSE;
  }
  // Same order as CompileParam, with no place for a result, so the text is judged without being
  // attached to an action.
  if (CFormula::MayBeFormula(text) && CFormula::Parse(panel, text, nullptr)) return TRUE;
  ClearExpressionError();
  return CExpression::Parse(panel, text, nullptr);
}

// "checksum_5" gives start 5, and so does "Checksum_5x", since case and whatever follows the
// digits are ignored. "checksum_" without a digit is an ordinary alias.
BOOL CAction::IsChecksumAlias(const char* name, int* start) {
  static const char kPrefix[] = "checksum_";
  if (!name) return FALSE;
  for (int i = 0; kPrefix[i]; ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (c != kPrefix[i]) return FALSE;
  }
  const char* p = name + sizeof kPrefix - 1;
  if (*p < '0' || *p > '9') return FALSE;
  long n = 0;
  // Capped at each step so a long run of digits can't overflow.
  for (; *p >= '0' && *p <= '9'; ++p) n = std::min(n * 10 + (*p - '0'), 100000L);
  if (start) *start = (int)n;
  return TRUE;
}

BOOL CAction::GetPatternEntry(int i, int* handle, BYTE* mask, BYTE* value) const {
  if (i < 0 || i >= (int)m_pattern.size()) return FALSE;
  if (handle) *handle = m_pattern[(size_t)i].handle;
  if (mask) *mask = m_pattern[(size_t)i].mask;
  if (value) *value = m_pattern[(size_t)i].value;
  return TRUE;
}

// ---------------------------------------------------------------------------
// The system-exclusive byte pattern

void CAction::ClearPattern() {
  if (m_pattern.empty()) return;
  // Swapped out first so that m_pattern is already empty while the links are being removed.
  std::vector<PatternEntry> old;
  old.swap(m_pattern);
  for (const PatternEntry& p : old) {
    CDependent* d = EntryInput(p);
    if (!d) continue;
    // An alias may go with the link, which held its last reference.
    bool owned = d->GetKind() != kAlias;
    RemoveInput(d);
    if (owned) delete d;
  }
}

// Works in two passes: the first finds where each item starts, the second compiles each stretch
// into one byte of the pattern. "chan (vol+1) pan" gives three entries. A sum needs its
// parentheses, because in "vol+1" the 1 would start an item of its own.
BOOL CAction::ParseSysxPattern(const char* text) {
  ClearPattern();
  if (!text) return TRUE;
  // The items: at depth 0 a name, a number or "(" starts one; a character
  // that begins no token ends the scan.
  std::vector<std::pair<int, int>> items;  // start offsets, first token code
  PanelLexer lexer(text);
  int depth = 0;
  PanelToken t;
  while (lexer.NextToken(&t)) {
    if (depth == 0 && (t.nCode == kTokIdentifier || t.nCode == kTokNumber || t.nCode == '('))
      items.push_back({lexer.GetPos(), t.nCode == kTokNumber ? t.nValue : -1});
    else if (items.empty())
      items.push_back({lexer.GetPos(), -1});
    if (t.nCode == '(') ++depth;
    if (t.nCode == ')' && depth > 0) --depth;
    lexer.Consume();
  }
  int end = lexer.GetPos();
  int inMessage = 0;
  // Stops at kMaxPatternEntries, the bound that the sending loop in Fire relies on.
  for (size_t i = 0; i < items.size() && m_pattern.size() < (size_t)kMaxPatternEntries; ++i) {
    int from = items[i].first, to = i + 1 < items.size() ? items[i + 1].first : end;
    PatternEntry entry{0, 0x00, 0};
    PanelLexer first(text + from);
    PanelToken head;
    first.NextToken(&head);
    if (head.nCode == kTokNumber) {
      // Mask 0xFF marks a fixed byte, mask 0 one that is worked out from its input when sent. The
      // number keeps its low eight bits, so 300 becomes 44.
      entry.mask = 0xFF;
      entry.value = (BYTE)(head.nValue & 0xFF);
    } else {
      std::string item(text + from, (size_t)(to - from));
      CExpression* e = nullptr;
      if (!CExpression::Parse(m_pPanel, item.c_str(), &e)) {
        // The error was placed in the item: it selects those characters
        // of the whole text.
        int start = -1, stop = -1;
        GetExpressionError(&start, &stop);
        if (start >= 0) {
          UINT id = GetExpressionErrorId();
          ClearExpressionError();
          PanelParser::ReportErrorAt(from + start, from + std::max(stop, start), id);
        }
        ClearPattern();
        return FALSE;
      }
      // An expression of one alias, in parentheses or not, is that alias.
      CVariable* v = e->AsVariable();
      if (!v && e->GetCode() && e->GetCode()->GetCount() == 1 && e->GetCode()->GetItem(0).nCode == kTokIdentifier)
        v = e->GetCode()->GetItem(0).pAlias;
      if (v) {
        // This reference carries the alias over the deletion of the expression; once AddInput has
        // linked it, the extra one is released. A checksum alias is linked as a dependent only,
        // since its byte is computed from the message and not read from it.
        v->AddRef();
        delete e;
        entry.handle = AddInput(v, IsChecksumAlias(v->GetName(), nullptr) ? kDependent : kBoth);
        v->Release();
      } else {
        entry.handle = AddInput(e, kInput);
      }
    }
    // A message ends at a fixed F7; one longer than a message can be is
    // refused here, not cut when sent.
    if (++inMessage > kMaxSysxMessage) {
      ClearExpressionError();
      PanelParser::ReportErrorAt(from, to, IDS_PANEL_SYSX_TOO_LONG);
      // Stored although it is refused, so that ClearPattern also removes this entry's link and
      // node.
      m_pattern.push_back(entry);
      ClearPattern();
      return FALSE;
    }
    // Counting restarts after a fixed F7, so the length limit applies to each message and not to
    // the whole pattern.
    if (entry.mask == 0xFF && entry.value == 0xF7) inMessage = 0;
    m_pattern.push_back(entry);
  }
  return TRUE;
}

// Builds one message per call, starting at *cursor, and leaves there the start of the next one, or
// 0 after the last. For F0 01 F7 F0 02 F7 the first call leaves 3 and the second leaves 0.
BOOL CAction::BuildSysxData(CEvent& e, int* cursor) const {
  int at = cursor ? *cursor : 0;
  if (at < 0 || at >= (int)m_pattern.size()) {
    if (cursor) *cursor = 0;
    return FALSE;
  }
  BYTE bytes[kMaxSysxMessage];
  int n = 0, checksumAt = -1, checksumFrom = 0;
  int next = 0;
  for (; at < (int)m_pattern.size() && n < kMaxSysxMessage; ++at) {
    const PatternEntry& p = m_pattern[(size_t)at];
    BYTE b = p.value;
    if (p.mask != 0xFF) {
      CDependent* d = EntryInput(p);
      int start = 0;
      if (d && d->GetKind() == kAlias && IsChecksumAlias(d->GetName(), &start)) {
        b = 0;
        // Left at 0 for now; the sum needs the bytes in front of it, which are complete only after
        // the loop.
        checksumAt = n;
        checksumFrom = start;
      } else {
        // Data bytes of a message are seven bits.
        b = (BYTE)((d ? d->GetValue() : 0) & 0x7F);
      }
    }
    bytes[n++] = b;
    if (p.mask == 0xFF && p.value == 0xF7 && at + 1 < (int)m_pattern.size()) {
      next = at + 1;
      break;
    }
  }
  if (checksumAt >= 0) {
    int sum = 0;
    // The start offset counts from the message's first byte, index 0, and the checksum's own
    // position is left out. Bytes 64, 0 and 127 sum to 191, which is 63 modulo 128, so the
    // checksum is 65 and the total 256. The outer modulo turns 128 into 0, keeping the result
    // within seven bits.
    for (int i = checksumFrom; i < checksumAt; ++i) sum += bytes[i];
    bytes[checksumAt] = (BYTE)((128 - sum % 128) % 128);
  }
  // Built apart and assigned: the event may hold a message already, whose
  // bytes the assignment frees.
  CEvent built;
  built.InitSysxData(CEvent::SysxData, bytes, n);
  e = built;
  if (cursor) *cursor = next;
  return TRUE;
}

// The pattern must have exactly the message's length. An alias entry accepts any byte, a checksum
// alias included, so a received checksum isn't verified here.
BOOL CAction::MatchSysx(const BYTE* bytes, int length) const {
  if (m_nKind != kSysxData || !bytes || length != (int)m_pattern.size() || m_pattern.empty()) return FALSE;
  for (int i = 0; i < length; ++i) {
    const PatternEntry& p = m_pattern[(size_t)i];
    if (p.mask == 0xFF) {
      if (bytes[i] != p.value) return FALSE;
      continue;
    }
    CDependent* d = EntryInput(p);
    if (!d) return FALSE;
    // An expression's byte as it is sent: seven bits.
    if (d->GetKind() != kAlias && bytes[i] != (BYTE)(d->GetValue() & 0x7F)) return FALSE;
  }
  return TRUE;
}

// Reads bytes by pattern index without knowing their length, so MatchSysx must have accepted the
// message first.
void CAction::ValuesFromSysx(const BYTE* bytes) {
  if (!bytes) return;
  m_bQueued = FALSE;
  m_bUpdating = TRUE;
  for (size_t i = 0; i < m_pattern.size(); ++i) {
    CDependent* d = EntryInput(m_pattern[i]);
    if (m_pattern[i].mask != 0xFF && d && d->GetKind() == kAlias) {
      d->SetValue(bytes[i], FALSE, nullptr, 0);
      d->Queue();
    }
  }
  TakeValues();
}

// ---------------------------------------------------------------------------
// Parameters

BOOL CAction::IsWildcard(int i) const { return m_slots[i].alias; }
// A constant's stored value wins over its node, a node is evaluated on each call, and a blank slot
// gives 0.
int CAction::ParamValue(int i) const {
  const Slot& s = m_slots[i];
  return s.constant ? s.value : s.dep ? s.dep->GetValue() : 0;
}

// Null when there is no owner, the owner sends straight to a port, its index is negative, or the
// panel has no song.
CTrack* CAction::OwnerTrack() const {
  if (!m_pOwner || m_pOwner->IsDirectToPort()) return nullptr;
  int index = m_pOwner->GetTrackIndex();
  CSeq* song = PanelGetSong(m_pPanel);
  return index >= 0 && song ? song->GetTrack(index) : nullptr;
}

int CAction::GetControllerNumber() const {
  return m_nKind == kController && Needs(1) ? ParamValue(1) : -1;
}

// -1 for kinds that no incoming event can match, such as commands, bindings and track parameters.
int CAction::GetMatchType() const {
  switch (m_nKind) {
    case kNote: case kKeyAft: case kController: case kPatch: case kChanAft: case kWheel: case kRpn: case kNrpn:
    case kSysxBank: case kSysxData:
      return (int)m_nKind;
    default:
      return -1;
  }
}

void CAction::SetAlias(int i, int value) {
  // Constants and expressions are left alone; an incoming value has nowhere to go but an alias.
  if (IsWildcard(i)) m_slots[i].dep->SetValue(value, FALSE, nullptr, 0);
}

void CAction::TakeValues() {
  // Dependents are told first, then both marks are cleared. EndUpdate would otherwise find
  // m_bUpdating set and send the value that was just received.
  Propagate(m_pPanel, nullptr);
  m_bQueued = FALSE;
  m_bUpdating = FALSE;
}

// ---------------------------------------------------------------------------
// The pass

BOOL CAction::BeginUpdate() {
  // Moves a queued change into the running pass. EndUpdate fires only if this happened or the
  // action was already marked as updating.
  if (m_bQueued && !m_bUpdating) {
    m_bQueued = FALSE;
    m_bUpdating = TRUE;
  }
  return TRUE;
}

BOOL CAction::EndUpdate(long now) {
  // The mark is read and both are cleared before Fire, so a change that Fire itself queues, say
  // through a program that writes the alias, isn't wiped out afterwards.
  BOOL fire = m_bUpdating;
  m_bQueued = FALSE;
  m_bUpdating = FALSE;
  if (fire) Fire(now);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Sending

int CAction::BuildChannel() const {
  // Texts count channels from 1 and events from 0, so "10" sends on 9. Without a channel text the
  // owner's track decides, and with no track or no channel set there it is 0.
  if (Needs(0)) return Clamp(ParamValue(0) - 1, 0, 15);
  CTrack* t = OwnerTrack();
  return t && t->m_nChannel >= 0 ? Clamp(t->m_nChannel, 0, 15) : 0;
}

// Fills e with one event and leaves *cursor at 0 when nothing follows. System-exclusive data and
// MCI commands can span several calls; the other kinds finish in one.
BOOL CAction::BuildEvent(CEvent& e, int* cursor) const {
  int channel = BuildChannel();
  if (m_nKind >= 0x100) return FALSE;
  int local = 0;
  if (!cursor) cursor = &local;
  if (m_nKind == kSysxData) return BuildSysxData(e, cursor);
  if (m_nKind == kMci) return BuildMciCommand(e, cursor);
  *cursor = 0;
  switch (m_nKind) {
    case kNote: case kKeyAft: case kController: case kPatch: case kChanAft: case kWheel: case kRpn: case kNrpn:
    case kSysxBank:
      break;
    default:
      return FALSE;
  }
  // Cleared first because the parameter setters below are conditional, and a reused event must not
  // keep old fields.
  e = CEvent();
  e.Init((int)m_nKind, 0);
  if (m_nKind != kSysxBank) e.SetChannel(channel);
  switch (m_nKind) {
    case kNote:
      if (Needs(1)) e.SetKey(Clamp(ParamValue(1), 0, 127));
      if (Needs(2)) e.SetVelocity(Clamp(ParamValue(2), 0, 127));
      break;
    case kKeyAft:
      if (Needs(1)) e.SetKey(Clamp(ParamValue(1), 0, 127));
      if (Needs(2)) e.SetValue(Clamp(ParamValue(2), 0, 127));
      break;
    case kController:
      if (Needs(1)) e.SetCtrlNum(Clamp(ParamValue(1), 0, 127));
      if (Needs(2)) e.SetCtrlValue(Clamp(ParamValue(2), 0, 127));
      break;
    case kRpn: case kNrpn:
      if (Needs(1)) e.SetCtrlNum(Clamp(ParamValue(1), 0, 16383));
      if (Needs(2)) e.SetCtrlValue(Clamp(ParamValue(2), 0, 16383));
      break;
    case kPatch:
      if (Needs(1)) e.SetBank((WORD)Clamp(ParamValue(1), 0, 16383));
      if (Needs(2)) e.SetByte(4, (BYTE)Clamp(ParamValue(2), 0, 127));
      break;
    case kChanAft:
      if (Needs(1)) e.SetValue(Clamp(ParamValue(1), 0, 127));
      break;
    case kWheel:
      // The centre, 0, becomes 8192 and the top, 8191, becomes 16383; the clamp comes after the
      // shift.
      if (Needs(1)) e.SetValue14(Clamp(ParamValue(1) + 8192, 0, 16383));
      break;
    case kSysxBank:
      if (Needs(1)) e.SetByte(4, (BYTE)Clamp(ParamValue(1), 0, 255));
      break;
    default:
      break;
  }
  return TRUE;
}

// Gives one line of the text per call, with the owner's alias value formatted into it. For
// "play\nstop" the first call leaves the cursor at 4, on the line break; the second passes over
// that break, returns "stop" and leaves 0. Text that ends in line breaks makes the last call
// answer FALSE.
BOOL CAction::BuildMciCommand(CEvent& e, int* cursor) const {
  const std::string& text = m_slots[1].text;
  int at = cursor ? *cursor : 0;
  if (text.empty() || at < 0 || at > (int)text.size()) {
    if (cursor) *cursor = 0;
    return FALSE;
  }
  CVariable* alias = m_pOwner ? m_pOwner->GetAliasVariable() : nullptr;
  int value = alias ? alias->GetValue() : 0;
  for (size_t pos = (size_t)at;;) {
    size_t start = pos;
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    if (pos > start) {
      e = CEvent();
      e.InitText(CEvent::MCIcmd, FormatOneInteger(text.substr(start, pos - start), value).c_str());
      if (cursor) *cursor = pos < text.size() ? (int)pos : 0;
      return TRUE;
    }
    if (pos >= text.size()) {
      if (cursor) *cursor = 0;
      return FALSE;
    }
    ++pos;  // an empty line is passed over
  }
}

// Sends at once at the panel's song time, whatever the queued and updating marks say.
BOOL CAction::Send() { return Fire(PanelSongNow(m_pPanel)); }

// Programs, bindings and track parameters are handled on the spot; the remaining kinds go out as
// events. Answers TRUE for events if at least one was handed to a track or port.
BOOL CAction::Fire(long now) {
  if (!m_pPanel || !PanelIsLive(m_pPanel)) return FALSE;
  switch (m_nKind) {
    case kNoAction:
    case kNone:
      return FALSE;
    case kKsl: {
      const std::string& program = m_slots[1].text;
      if (program.empty() || !PanelHasHost(m_pPanel)) return FALSE;
      CVariable* alias = m_pOwner ? m_pOwner->GetAliasVariable() : nullptr;
      if (!alias) return PanelRunProgram(m_pPanel, program.c_str(), nullptr, nullptr) != 0;
      // The program works on a copy. The alias is written only if the program ran and left a
      // different value, so an unchanged result sets nothing off.
      int value = alias->GetValue();
      int ran = PanelRunProgram(m_pPanel, program.c_str(), alias->GetName(), &value);
      if (ran && value != alias->GetValue()) alias->SetValue(value, TRUE, nullptr, 0);
      return ran != 0;
    }
    case kBinding: {
      if (!m_nBinding || !PanelHasHost(m_pPanel)) return FALSE;
      if (s_bBindingRuns || (m_nBinding >= kFirstToolBinding && m_nBinding <= kLastToolBinding)) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
      }
      // Set just around the call, so a binding that comes back into Fire from within it meets the
      // refusal above.
      s_bBindingRuns = TRUE;
      int ran = PanelRunBindingCode(m_pPanel, m_nBinding);
      s_bBindingRuns = FALSE;
      return ran != 0;
    }
    case kTrackParam:
      FireTrackParameter();
      return TRUE;
    default:
      break;
  }
  if (m_nKind >= 0x100) return FALSE;
  IActionOwner* owner = m_pOwner;
  if (!owner) return FALSE;
  // The owner's action for its value builds what goes out, which may be
  // another of its actions: MCI strings go only when the panel allows them.
  if (owner->ActionForValue().m_nKind == kMci && !PanelAllowsCommands(m_pPanel)) return FALSE;
  BOOL sent = FALSE;
  // Carries the position from one message or command line to the next across the calls of
  // BuildEvent.
  int cursor = 0;
  // A pattern has at most as many messages as entries: the loop ends.
  for (int guard = 0; guard <= kMaxPatternEntries; ++guard) {
    CEvent e;
    if (owner->ActionForValue().BuildEvent(e, &cursor)) {
      // Event time is unsigned, so a negative song time would wrap to a huge one.
      e.SetTime((DWORD)std::max(now, 0L));
      if (!owner->IsDirectToPort()) {
        if (CTrack* t = OwnerTrack()) {
          SeqSendTrackEvent(t, e, 0, 0);
          if (s_onSend) s_onSend(*this, e);
          if (t->IsAudioTrack() && e.GetType() == CEvent::Control)
            if (CAudTrack* at = t->GetAudTrack()) {
              // Controllers 7 and 10 are MIDI's channel volume and pan; on an audio track they
              // also move the track's audio volume and pan.
              if (e.GetCtrlNum() == 7) at->SetVolume(e.GetCtrlValue());
              if (e.GetCtrlNum() == 10) at->SetPan(e.GetCtrlValue());
            }
          // Recording belongs to the track route; events sent directly to a port aren't passed to
          // RecordEvent.
          owner->RecordEvent(owner->ActionForValue(), e);
          sent = TRUE;
        }
      } else if (owner->GetPort() >= 0) {
        SeqSendEvent(owner->GetPort(), -1, e, 0, 0);
        if (s_onSend) s_onSend(*this, e);
        sent = TRUE;
      }
    }
    // 0 means nothing follows, which ends single-event kinds after one round. A positive cursor
    // continues the loop.
    if (cursor <= 0) break;
  }
  return sent;
}

// ---------------------------------------------------------------------------
// Matching

BOOL CAction::ChannelMatches(int channel) const {
  if (m_nKind >= 0x100) return FALSE;
  // An alias as channel accepts any channel. Otherwise the text is shifted and clamped as for
  // sending, so "10" matches events on channel 9.
  if (Needs(0)) return IsWildcard(0) || channel == Clamp(ParamValue(0) - 1, 0, 15);
  // Without a channel text the track's own channel; channel 0 only when
  // the track has none or does not exist, as sending chooses.
  CTrack* t = OwnerTrack();
  if (t && t->m_nChannel >= 0) return channel == t->m_nChannel;
  return channel == 0;
}

BOOL CAction::MatchEvent(const CEvent& e, int channel) const {
  if (m_nKind >= 0x100 || (DWORD)e.GetType() != m_nKind) return FALSE;
  // -1 asks for the event's own channel. If the event has none, it stays -1 and the channel test
  // is skipped.
  if (channel == -1 && e.IsChannelEvent()) channel = e.GetChannel();
  if (channel != -1 && IsChannelKind(m_nKind) && !ChannelMatches(channel)) return FALSE;
  // Compares the plain parameter, not the clamped one: a key of 200 is sent as 127 but matches no
  // incoming note.
  auto passes = [&](int i, int field) { return IsWildcard(i) || ParamValue(i) == field; };
  switch (m_nKind) {
    case kController:
      return Needs(1) && Needs(2) && passes(1, e.GetCtrlNum()) && passes(2, e.GetCtrlValue());
    case kRpn: case kNrpn:
      return Needs(1) && Needs(2) && passes(1, e.GetCtrlNum()) && passes(2, e.GetCtrlValue());
    case kNote:
      return Needs(1) && Needs(2) && passes(1, e.GetKey()) && passes(2, e.GetVelocity());
    case kKeyAft:
      return Needs(1) && Needs(2) && passes(1, e.GetKey()) && passes(2, e.GetValue());
    case kPatch:
      return Needs(1) && Needs(2) && passes(1, e.GetBank()) && passes(2, e.GetPatch());
    case kChanAft:
      return Needs(1) && passes(1, e.GetValue());
    case kWheel:
      return Needs(1) && (IsWildcard(1) || ParamValue(1) + 8192 == e.GetValue14());
    case kSysxBank:
      return Needs(1) && passes(1, e.GetData1());
    case kSysxData:
      return MatchSysx(e.GetSysxData(), e.GetSysxDataLength());
    default:
      return FALSE;
  }
}

void CAction::ValueFromEvent(const CEvent& e) {
  m_bQueued = FALSE;
  // Marked as updating while the aliases are written; TakeValues ends the state on either path, so
  // no send follows.
  m_bUpdating = TRUE;
  if (m_nKind == kSysxData) {
    ValuesFromSysx(e.GetSysxData());
    return;
  }
  // Nothing is written unless the action could have matched the event.
  bool both = Needs(1) && Needs(2), one = Needs(1);
  int first = 0, second = 0;
  // Becomes false for kinds with a single value, so that slot 2 isn't written for them.
  bool ok = false, two = true;
  switch (m_nKind) {
    case kController: case kRpn: case kNrpn:
      ok = both, first = e.GetCtrlNum(), second = e.GetCtrlValue();
      break;
    case kNote:
      ok = both, first = e.GetKey(), second = e.GetVelocity();
      break;
    case kKeyAft:
      ok = both, first = e.GetKey(), second = e.GetValue();
      break;
    case kPatch:
      ok = both, first = e.GetBank(), second = e.GetPatch();
      break;
    case kChanAft:
      ok = one, first = e.GetValue(), two = false;
      break;
    case kWheel:
      // Undoes the shift made for sending: 16383 reads back as 8191.
      ok = one, first = e.GetValue14() - 8192, two = false;
      break;
    case kSysxBank:
      ok = one, first = e.GetData1(), two = false;
      break;
    default:
      break;
  }
  if (ok) {
    // Back to counting from 1: an event on channel 9 sets the alias to 10.
    if (IsChannelKind(m_nKind) && e.IsChannelEvent()) SetAlias(0, e.GetChannel() + 1);
    SetAlias(1, first);
    if (two) SetAlias(2, second);
  }
  TakeValues();
}

void CAction::SetPlaybackFilter(CTrack* track, BOOL on) {
  if (!track) return;
  // The channel the action sends on, as BuildEvent clamps it.
  int channel = Needs(0) && !IsWildcard(0) ? Clamp(ParamValue(0) - 1, 0, 15) : -1;
  // The channel is -1 when the text is blank or an alias. An alias in slot 1, however, contributes
  // its present value, so turning a filter off after the alias has moved names a different note or
  // controller than turning it on did. Kinds not listed have no filter.
  switch (m_nKind) {
    case kRpn:
      if (Needs(1)) track->SetRpnFilter(on, channel, ParamValue(1));
      break;
    case kNrpn:
      if (Needs(1)) track->SetNrpnFilter(on, channel, ParamValue(1));
      break;
    case kNote:
      if (Needs(1)) track->SetNoteFilter(on, channel, ParamValue(1));
      break;
    case kKeyAft:
      if (Needs(1)) track->SetKeyAftFilter(on, channel, ParamValue(1));
      break;
    case kController:
      if (Needs(1)) track->SetControllerFilter(on, channel, ParamValue(1));
      break;
    case kChanAft:
      track->SetChanAftFilter(on, channel);
      break;
    case kWheel:
      track->SetWheelFilter(on, channel);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Track parameters

BOOL CAction::IsTrackParameterFor(int trackIndex) const {
  if (m_nKind != kTrackParam || !m_pOwner || m_pOwner->IsDirectToPort()) return FALSE;
  // -1 asks about any track.
  return trackIndex == -1 || trackIndex == m_pOwner->GetTrackIndex();
}

void CAction::FireTrackParameter() {
  if (!m_pOwner || m_pOwner->IsDirectToPort() || !Needs(2)) return;
  int index = m_pOwner->GetTrackIndex();
  if (index < 0) return;
  int v = ParamValue(2);
  // Handled before the track is looked up, because arming may create a missing track; the other
  // settings need one that exists.
  if (m_nTrackParam == kArm) {
    ArmTrack(index, v);
    return;
  }
  CTrack* t = OwnerTrack();
  if (!t) return;
  // Each setting within what the track can hold; the alias keeps the value
  // as it was given.
  int ports = SeqGetMidiOutPortCount(), outputs = SeqGetAudioOutputCount();
  switch (m_nTrackParam) {
    case kMute: t->SetMute(v != 0); break;
    case kArchive: t->SetArchive(v != 0); break;
    case kSolo: t->SetSolo(v != 0); break;
    // The range below zero is sized by the audio outputs and the range from zero up by the MIDI
    // ports: 2 outputs and 4 ports allow -2 to 3. With neither present, -1 and 0 remain.
    case kPort: t->SetPort(Clamp(v, -std::max(outputs, 1), std::max(ports, 1) - 1)); break;
    case kChannel: t->SetChannel(Clamp(v, -1, 15)); break;
    case kVolume: t->SetVolume(Clamp(v, -1, 127)); break;
    case kPan: t->SetPan(Clamp(v, -1, 127)); break;
    case kTimePlus: t->SetTimePlus(v); break;
    case kKeyPlus: t->SetKeyPlus(Clamp(v, -127, 127)); break;
    case kVelPlus: t->SetVelPlus(Clamp(v, -127, 127)); break;
    default: return;
  }
  PanelTrackChanged(m_pPanel, index);
}

BOOL CAction::ArmTrack(int trackIndex, int value) {
  CSeq* song = PanelGetSong(m_pPanel);
  // Refused with a beep while the transport runs, and likewise without a host, without a song or
  // for a negative index.
  if (!PanelHasHost(m_pPanel) || !song || PanelTransportRuns(m_pPanel) || trackIndex < 0) {
    MessageBeep(0xFFFFFFFF);
    return FALSE;
  }
  CTrack* t = song->GetTrack(trackIndex);
  if (!t) {
    t = CTrack::Create(song, trackIndex);
    if (!t) return FALSE;
    t->SetMute(FALSE);
    PanelTrackChanged(m_pPanel, trackIndex);
  }
  // Just -1 disarms; 0 arms like any other value. SyncTrackParameter reports in the same terms, 1
  // for armed and -1 for not.
  t->SetRecordArm(value != -1);
  // Only an audio track with audio to record takes the song to the audio
  // clock.
  if (t->m_bArmed && t->IsAudioTrack() && song->HasAudio() && song->m_eClock == CSeq::ClockInternal) {
    song->SetClock(CSeq::ClockAudio);
    PanelSongModified(m_pPanel);
  }
  PanelTrackChanged(m_pPanel, trackIndex);
  return TRUE;
}

// The reverse of FireTrackParameter: copies the track's present setting into the alias, if slot 2
// holds one. The pass ends in TakeValues, so the setting isn't applied to the track again.
void CAction::SyncTrackParameter() {
  if (!m_bQueued && !m_bUpdating) m_bUpdating = TRUE;
  CTrack* t = OwnerTrack();
  if (t && IsWildcard(2)) {
    int v = 0;
    switch (m_nTrackParam) {
      case kMute: v = t->m_bMute ? 1 : 0; break;
      case kArchive: v = t->m_bArchive ? 1 : 0; break;
      case kSolo: v = t->m_bSolo ? 1 : 0; break;
      case kArm: v = t->m_bArmed ? 1 : -1; break;
      case kPort: v = t->m_nPort; break;
      case kChannel: v = t->m_nChannel; break;
      case kVolume: v = t->m_nVolume; break;
      case kPan: v = t->m_nPan; break;
      case kTimePlus: v = t->m_nTimePlus; break;
      case kKeyPlus: v = t->m_nKeyPlus; break;
      case kVelPlus: v = t->m_nVelPlus; break;
      // An unknown parameter compares equal to itself below, so the alias stays as it is.
      default: v = m_slots[2].dep->GetValue(); break;
    }
    // Arming is passed on even when the value is the same; the other settings only when they
    // differ from the alias.
    if (v != m_slots[2].dep->GetValue() || m_nTrackParam == kArm) {
      m_slots[2].dep->SetValue(v, FALSE, nullptr, 0);
      QueueDependents();
    }
  }
  TakeValues();
}

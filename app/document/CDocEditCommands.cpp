/*
 * Binds edit, audio and effect command ids to objects made by the command factory, and two plug-in
 * id ranges to the plug-in managers. One static table pairs an id with the rule that must hold for
 * it, the other a range with the function that fetches its manager. Rules and managers are asked
 * at the time of use, so the tables hold nothing of a particular document. The handlers capture
 * the raw document pointer, so they must not be called after the document is gone.
 */
#include "CDocEditCommands.h"

#include "CCmdTarget.h"
#include "CClipboardSeq.h"
#include "CCommandFactory.h"
#include "CDocCmdRules.h"
#include "IPlugInCommands.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "SongCmdRes.h"

// The factory's result goes to DoCommand untested, so coping with a null command is DoCommand's
// part. The track and insert commands run through here too.
BOOL CDocEditCommands::RunCommandObject(CTarvelinDoc* pDoc, UINT nId) {
  return pDoc->DoCommand(CCommandFactory::Get().Create(nId));
}

BOOL CDocEditCommands::CanPaste() { return g_ClipboardSeq.HasSeq(); }

void CDocEditCommands::Install(CTarvelinDoc* pDoc) {
  using Rule = BOOL (*)(CTarvelinDoc*);
  // Rules are plain function pointers: a lambda converts to one only without captures, so the
  // document comes in as an argument.
  static const Rule kAlways = [](CTarvelinDoc*) -> BOOL { return TRUE; };
  static const Rule kSelection = CDocCmdRules::HasSelection;
  static const Rule kAudio = CDocCmdRules::HasAudioInSelection;
  // Copy and Slide also act on tempo, meter/key and marker items in the range.
  static const Rule kSelectionOrMapItems = [](CTarvelinDoc* d) -> BOOL {
    return CDocCmdRules::HasSelection(d) || CDocCmdRules::HasMapItemInRange(d);
  };
  static const Rule kSelectionOrMarker = [](CTarvelinDoc* d) -> BOOL {
    // The selection pointer is tested first, so a document without one simply fails this half of
    // the rule.
    return CDocCmdRules::HasSelection(d) || (d->GetSelection() && d->GetSelection()->HasMarkerInRange());
  };
  static const Rule kPaste = [](CTarvelinDoc*) -> BOOL { return CanPaste(); };
  struct Entry {
    UINT id;
    Rule rule;
  };
  static const Entry kEntries[] = {
      {ID_EDIT_COPY, kSelectionOrMapItems},
      {ID_EDIT_CUT, kAlways},
      {ID_EDIT_PASTE, kPaste},
      {ID_EDIT_DELETE, kAlways},
      {ID_EDIT_CREATECLIPS, kSelection},
      {ID_EDIT_SLIDE, kSelectionOrMarker},
      {ID_EDIT_QUANTIZE, kSelection},
      {ID_EDIT_GROOVEQUANTIZE, kSelection},
      {ID_EDIT_INTERPOLATE, kSelection},
      {ID_EDIT_LENGTH, kSelection},
      {ID_EDIT_RETROGRADE, kSelection},
      {ID_EDIT_TRANSPOSE, kSelection},
      {ID_EDIT_VELOCITYSCALE, kSelection},
      {ID_EDIT_FITTOTIME, kSelection},
      {ID_EDIT_FITIMPROV, kSelection},
      {ID_EDIT_DEGLITCH, kSelection},
      {ID_EDIT_TEMPOCHANGE, kSelection},
      {ID_AUDIO_COMBINE, kAudio},
      {ID_AUDIO_REMSILENCE, kAudio},
      {ID_AUDIO_EXTRACTTIMING, kAudio},
      {ID_AUDIO_PITCHDETECT, kAudio},
      {ID_AUDIO_GRAPHEQ, kAudio},
      {ID_AUDIO_PARAMEQ, kAudio},
      {ID_AUDIO_LOUDER, kAudio},
      {ID_AUDIO_SOFTER, kAudio},
      {ID_AUDIO_NORMALIZE, kAudio},
      {ID_AUDIO_FADE, kAudio},
      {ID_AUDIO_XFADE, kAudio},
      {ID_AUDIO_REVERSE, kAudio},
      {ID_APPLY_MIDIFX, CDocCmdRules::CanApplyMidiFx},
      {ID_APPLY_AUDIOFX, CDocCmdRules::CanApplyAudioFx},
  };
  for (const Entry& e : kEntries) {
    UINT id = e.id;
    Rule rule = e.rule;
    // The rule is not tested here; it only governs the enabled state below.
    pDoc->OnCommandId(id, [pDoc, id] { RunCommandObject(pDoc, id); });
    // The document's own Paste rule is the one in the table: the command
    // table holds one update handler per id.
    // A command whose class does no work yet stays disabled.
    pDoc->OnUpdateCommandUI(id, [pDoc, rule, id](CCmdUI* ui) {
      // IsBuilt comes first, so the rule of an unbuilt command is not run. Cut, whose rule is
      // always TRUE, depends on IsBuilt alone.
      ui->Enable(CCommandFactory::Get().IsBuilt(id) && rule(pDoc));
    });
  }

  struct Range {
    UINT first, last;
    // A getter instead of a manager pointer, so the manager is looked up at each use and may still
    // be null at Install.
    IPlugInCommands* (*manager)();
  };
  static const Range kRanges[] = {
      {ID_AUDIO_PLUGIN_FIRST, ID_AUDIO_PLUGIN_LAST, IPlugInCommands::GetAudioInstance},
      {ID_MIDI_PLUGIN_FIRST, ID_MIDI_PLUGIN_LAST, IPlugInCommands::GetMidiInstance},
  };
  for (const Range& r : kRanges) {
    auto manager = r.manager;
    pDoc->OnCommandRange(r.first, r.last, [pDoc, manager](UINT id) {
      if (IPlugInCommands* m = manager()) m->RunCommand(id, pDoc);
    });
    pDoc->OnUpdateCommandUIRange(r.first, r.last, [pDoc, manager](CCmdUI* ui) {
      IPlugInCommands* m = manager();
      // One handler serves the whole range; m_nID tells which item is being updated. Without a
      // manager the whole range is disabled.
      ui->Enable(m && m->IsCommandEnabled(ui->m_nID, pDoc));
    });
  }
}

// What the graph's nodes ask of the panel that holds them: entering and
// leaving its indexes and the song time a pass acts at. The panel document
// defines them; a node without a panel asks nothing.
#pragma once

#include <cstddef>

class CAction;
class CDependent;
class CPanel;
class CVariable;

void PanelEnterNode(CPanel* panel, CDependent* node);
void PanelLeaveNode(CPanel* panel, CDependent* node);
// The same for a node whose kind its constructor knows (one of thousands
// a read makes): straight into its index, as a node not in it yet.
void PanelEnterAlias(CPanel* panel, CVariable* alias);
void PanelEnterAction(CPanel* panel, CAction* action);
// The song's current time in ticks; 0 without a song.
long PanelSongNow(CPanel* panel);
// The panel's alias of the name (letter case aside), made when it has
// none; null without a panel or a name.
// The name's length may be given (strlen's, or (size_t)-1 for not known).
CVariable* PanelFindOrCreateAlias(CPanel* panel, const char* name, size_t length = (size_t)-1);

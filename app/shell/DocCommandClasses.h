// The command classes that the song document's menu handlers build, entered
// into the command factory by command id.
#pragma once

class CCommandFactory;

void RegisterDocCommandClasses(CCommandFactory& factory);

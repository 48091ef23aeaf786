#pragma once
// Turns the leak check at this test process's exit off (sanitizer builds).
void SkipLeakCheckAtExit();

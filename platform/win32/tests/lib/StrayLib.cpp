// A library outside the library folder: the loader must never find it.
extern "C" __attribute__((visibility("default"))) int FmStrayAnswer() { return 7; }

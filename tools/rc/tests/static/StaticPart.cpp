// Code of a static library whose strings no code refers to: the tables
// must still reach the program that links the library.
int FmRcStaticPart() { return 1; }

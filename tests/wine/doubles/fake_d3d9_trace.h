// The Direct3D 9 driver double's trace: one line for each call it gets, appended to the file
// that VORN_D3D9_TRACE names (nothing is written when it names none). Lines are written whole,
// so several processes and threads may share the file.
#pragma once

// Appends one line, formatted as printf does (at most 1000 bytes; the line break is added).
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How many lines could not be written whole since the double was loaded: the double's last
// line says, so that a trace with a line missing cannot pass for a complete one.
unsigned TraceLinesLost();

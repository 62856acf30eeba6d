// vornlv.exe's writers of whole outputs, plain C stdio (and the Win32 rename on Windows), built
// on the host too so that a test can make them fail.
#pragma once

#include <cstdio>
#include <string>

// Writes all of `text` to `stream` and closes it: false, with errno set, when a write, the
// final flush or the close failed.
bool WriteAndClose(std::FILE* stream, const std::string& text);

// `text` as the file `path`, whole or not at all: written to PATH.partial beside it, then put in
// place of PATH. False, with the reason in `why`, when it could not be: PATH.partial is then
// removed and PATH, if there was one, is as it was.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string* why);

/*
 * Lists the folder with opendir and readdir and keeps each entry whose whole name equals the
 * wanted one once ASCII letters are folded to lower case.
 */
#include "names_in_folder.h"

#include <dirent.h>

#include <algorithm>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != 0 && i < b.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    // Both must end together, or "abc" would match "abcd".
    return a[i] == 0 && i == b.size();
}

}  // namespace

std::vector<std::string> NamesIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return {name};
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        if (SameIgnoringCase(entry->d_name, name)) names.push_back(entry->d_name);
    closedir(listing);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Saves a set of override files: each through a file of its own in the folder, flushed to
// disk and then renamed over the old one, so that a reader finds the old file or the new one.
#include "console/override_set_save.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "console/override_set_edit.h"
#include "folder_files.h"
#include "override_file_text.h"
#include "sha256_hex.h"

namespace console {

namespace {

std::string Failed(const std::string& path, const char* what) { return path + ": " + what + ": " + strerror(errno); }

// `bytes` at `path`, made anew (never through a link there) and flushed to disk.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string* error) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        *error = Failed(path, "cannot take away");
        return false;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Failed(path, "cannot write");
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) done += (size_t)wrote;
    }
    ok = ok && fsync(fd) == 0;
    if (!ok) *error = Failed(path, "cannot write");
    if (close(fd) != 0 && ok) {
        *error = Failed(path, "cannot write");
        ok = false;
    }
    if (!ok) unlink(path.c_str());
    return ok;
}

std::string TemporaryName(const std::string& folder, const sim::OverrideFileName& name) {
    return folder + "/." + name.InFolder + ".saving";
}

}  // namespace

bool SyncFolder(const std::string& folder, std::string* error) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && fsync(fd) == 0;
    if (!ok) *error = Failed(folder, "cannot flush the folder to disk");
    if (fd >= 0) close(fd);
    return ok;
}

bool SaveOverrideSet(const OverrideSet& set, const std::string& folder, std::vector<SavedFile>* written,
                     std::string* error) {
    written->clear();
    // Every new file is on disk before any old one is replaced.
    std::vector<const sim::OverrideFileName*> saved;
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames) {
        std::string bytes;
        if (!FileOfSet(set, name.Asked, &bytes)) continue;
        if (!WriteNewFile(TemporaryName(folder, name), bytes, error)) {
            for (const sim::OverrideFileName* done : saved) unlink(TemporaryName(folder, *done).c_str());
            return false;
        }
        saved.push_back(&name);
        written->push_back({folder + "/" + name.InFolder, Sha256Hex(bytes)});
    }
    for (const sim::OverrideFileName* name : saved) {
        std::string path = folder + "/" + name->InFolder;
        if (rename(TemporaryName(folder, *name).c_str(), path.c_str()) != 0) {
            *error = Failed(path, "cannot write");
            written->clear();
            return false;
        }
    }
    // Another name of a file (its letters in another case), or a file the set lacks, would be
    // read by Windows in place of the set's.
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames) {
        std::string bytes;
        bool inSet = FileOfSet(set, name.Asked, &bytes);
        for (const std::string& found : NamesIgnoringCase(folder, name.InFolder)) {
            if (inSet && found == name.InFolder) continue;
            std::string path = folder + "/" + found;
            if (unlink(path.c_str()) != 0 && errno != ENOENT) {
                *error = Failed(path, "cannot take away");
                return false;
            }
        }
    }
    return SyncFolder(folder, error);
}

}  // namespace console

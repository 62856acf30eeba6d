// The run's arguments split into pieces of PCs, read in input order with every read bounded.
#include "pipeline/fleet_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pipeline/worker_wire.h"
#include "ini_profile.h"

namespace fs = std::filesystem;

namespace {

// A piece of JSON lines holds about a batch of PCs (ordered_workers.cpp), so that the parent
// hands out a batch as one piece.
const unsigned kLinesPerPiece = 128;
const size_t kPieceBytes = 256 * 1024;
// Bytes read at a time, at least: the buffer holds them and the longest line kept.
const size_t kReadBytes = 256 * 1024;

// Whether the name ends in `end` (lower case), whatever the case of the name: Windows
// names PC1.INI and pc1.ini alike.
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower((unsigned char)text[text.size() - end.size() + i]) != end[i]) return false;
    return true;
}

bool IsJsonLines(const std::string& path) { return path == "-" || EndsWith(path, ".jsonl"); }

// The profiles below `folder` and what is wrong with each entry that should have given one
// and cannot: a subfolder that cannot be read, a *.ini link that leads nowhere, a *.ini that
// is neither a file nor a folder. Symbolic links to folders are not followed.
void SearchFolder(const fs::path& folder, std::vector<FoundPath>* found) {
    std::error_code failure;
    fs::directory_iterator walk(folder, failure);
    for (; !failure && walk != fs::directory_iterator(); walk.increment(failure)) {
        const fs::directory_entry& entry = *walk;
        std::string path = entry.path().string();
        std::error_code error;
        fs::file_status own = entry.symlink_status(error);
        if (!error && fs::is_directory(own)) {
            SearchFolder(entry.path(), found);
            continue;
        }
        if (!EndsWith(entry.path().filename().string(), ".ini")) continue;
        fs::file_status target = error ? own : entry.status(error);
        if (error) found->push_back({path, error.message()});
        else if (fs::is_regular_file(target)) found->push_back({path, ""});
        else if (!fs::is_directory(target)) found->push_back({path, "not a file"});
    }
    if (failure) found->push_back({folder.string(), failure.message()});
}

PcSource Unreadable(const std::string& file, unsigned line, const std::string& what) {
    PcSource source;
    source.Type = PcSource::Unreadable;
    source.File = file;
    source.Line = line;
    source.Text = line == 0 ? file + ": " + what : file + ":" + std::to_string(line) + ": " + what;
    return source;
}

InputPiece OnePc(PcSource source) {
    InputPiece piece;
    piece.Type = InputPiece::OnePc;
    piece.Pc = std::move(source);
    return piece;
}

// The bytes of an input still to be read, when they are known: 0 otherwise.
bool RegularSize(int fd, uint64_t* size) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    off_t at = lseek(fd, 0, SEEK_CUR);
    *size = (uint64_t)status.st_size - (at > 0 && at <= status.st_size ? (uint64_t)at : 0);
    return true;
}

// How many lines `text` holds: its line breaks, and a last line without one.
unsigned CountLines(std::string_view text) {
    unsigned lines = (unsigned)std::count(text.begin(), text.end(), '\n');
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

size_t PcsIn(const InputPiece& piece) { return piece.Type == InputPiece::OnePc ? 1 : piece.Lines; }

// The lines of one JSON Lines input, read through a buffer that holds the longest line kept
// and a read's worth more: each piece is whole lines of the buffer. A line longer than the
// bound is skipped to its end without being held.
class FleetInput::JsonFile {
public:
    JsonFile(std::string name, int fd, bool owned, bool inFile)
        : name_(std::move(name)), fd_(fd), owned_(owned), inFile_(inFile) {
        buffer_.resize(kReadBytes + kMaxProfileBytes + 2);  // +2: a CR and the line break
        if (inFile_) {
            off_t at = lseek(fd_, 0, SEEK_CUR);
            offset_ = at > 0 ? (uint64_t)at : 0;
        }
    }
    ~JsonFile() {
        if (owned_) close(fd_);
    }
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    bool Next(InputPiece* piece);
    uint64_t Consumed() const { return consumed_; }

private:
    // More bytes at the end of the buffer; false at the end of the input or when it fails.
    bool Fill();
    void Consume(size_t bytes) {
        begin_ += bytes;
        offset_ += bytes;
        consumed_ += bytes;
    }
    InputPiece Lines(size_t end, unsigned lines);
    // Skips the rest of a line already longer than the bound; false when the input fails.
    bool SkipLongLine();

    std::string name_;
    int fd_;
    bool owned_, inFile_;
    std::vector<char> buffer_;
    size_t begin_ = 0, end_ = 0;  // read and not handed out yet
    uint64_t offset_ = 0;         // of buffer_[begin_] in the file
    uint64_t consumed_ = 0;
    unsigned line_ = 0;  // lines handed out
    bool atEnd_ = false, failed_ = false;
};

bool FleetInput::JsonFile::Fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    for (;;) {
        ssize_t got = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed_ = true;
        if (got == 0) atEnd_ = true;
        if (got <= 0) return false;
        end_ += (size_t)got;
        return true;
    }
}

bool FleetInput::JsonFile::SkipLongLine() {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        if (newline != nullptr) {
            Consume((size_t)(newline - start) + 1);
            return true;
        }
        Consume(end_ - begin_);
        if (!Fill()) return !failed_;
    }
}

InputPiece FleetInput::JsonFile::Lines(size_t end, unsigned lines) {
    InputPiece piece;
    piece.Pc.File = name_;
    piece.Pc.Line = line_ + 1;
    piece.Lines = lines;
    if (inFile_) {
        piece.Type = InputPiece::JsonLinesInFile;
        piece.Offset = offset_;
        piece.Length = (uint32_t)(end - begin_);
    } else {
        piece.Type = InputPiece::JsonLines;
        piece.Text.assign(buffer_.data() + begin_, end - begin_);
    }
    Consume(end - begin_);
    line_ += lines;
    return piece;
}

bool FleetInput::JsonFile::Next(InputPiece* piece) {
    for (;;) {
        if (failed_) return false;
        // Whole lines from the start of the buffer, up to a piece's worth.
        size_t scan = begin_;
        unsigned lines = 0;
        while (lines < kLinesPerPiece && scan - begin_ < kPieceBytes) {
            const char* start = buffer_.data() + scan;
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - scan));
            size_t length;  // without the line break
            if (newline != nullptr) length = (size_t)(newline - start);
            else if (atEnd_ && scan < end_) length = end_ - scan;  // a last line without a line break
            else break;
            size_t next = scan + length + (newline != nullptr ? 1 : 0);
            if (length - (length > 0 && start[length - 1] == '\r' ? 1 : 0) > kMaxProfileBytes) {
                if (lines > 0) break;  // the lines before it first
                Consume(next - begin_);
                *piece = OnePc(Unreadable(name_, ++line_, "line longer than 1 MiB"));
                return true;
            }
            scan = next;
            ++lines;
        }
        if (lines > 0) {
            *piece = Lines(scan, lines);
            return true;
        }
        if (atEnd_) return false;
        // No whole line in the buffer. One already past the bound (and a CR) is skipped.
        if (end_ - begin_ > kMaxProfileBytes + 1) {
            if (!SkipLongLine()) break;
            *piece = OnePc(Unreadable(name_, ++line_, "line longer than 1 MiB"));
            return true;
        }
        if (!Fill() && failed_) break;
    }
    // The input failed: the line it failed in is the last.
    *piece = OnePc(Unreadable(name_, ++line_, "cannot be read"));
    return true;
}

FleetInput::FleetInput() = default;
FleetInput::~FleetInput() = default;

bool FleetInput::Open(const std::vector<std::string>& arguments, bool workersReadFiles, std::string* error) {
    workersReadFiles_ = workersReadFiles;
    for (const std::string& argument : arguments) {
        std::error_code failure;
        if (argument != "-" && fs::is_directory(argument, failure)) {
            // A folder that cannot be read at all is no input: the run is not made.
            fs::directory_iterator probe(argument, failure);
            if (failure) {
                *error = argument + ": " + failure.message();
                return false;
            }
            std::vector<FoundPath> found;
            SearchFolder(argument, &found);
            std::sort(found.begin(), found.end(),
                      [](const FoundPath& a, const FoundPath& b) { return a.Path < b.Path; });
            paths_.insert(paths_.end(), found.begin(), found.end());
        } else {
            paths_.push_back({argument, ""});
        }
    }
    bool known = true;
    for (const FoundPath& found : paths_) {
        const std::string& path = found.Path;
        uint64_t size = 0;
        if (path == "-") {
            known = known && RegularSize(0, &size);
        } else {
            struct stat status;
            if (stat(path.c_str(), &status) == 0) {
                known = known && S_ISREG(status.st_mode);
                size = (uint64_t)status.st_size;
            }
        }
        total_ += size;
    }
    if (!known) total_ = 0;
    return true;
}

uint64_t FleetInput::BytesDone() const { return done_ + (json_ ? json_->Consumed() : 0); }

bool FleetInput::Next(InputPiece* piece) {
    for (;;) {
        if (json_) {
            if (json_->Next(piece)) return true;
            done_ += json_->Consumed();
            json_.reset();
        }
        if (nextPath_ >= paths_.size()) return false;
        const FoundPath& found = paths_[nextPath_++];
        const std::string& path = found.Path;
        if (!found.Problem.empty()) {
            *piece = OnePc(Unreadable(path, 0, found.Problem));
            return true;
        }
        if (IsJsonLines(path)) {
            int fd = path == "-" ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                *piece = OnePc(Unreadable(path, 0, std::strerror(errno)));
                return true;
            }
            uint64_t size;
            bool inFile = workersReadFiles_ && RegularSize(fd, &size);
            json_.reset(new JsonFile(path, fd, path != "-", inFile));
            continue;
        }
        FileReading profile = ReadBoundedFile(path, kMaxProfileBytes);
        if (profile.Result != FileReading::Read) {
            *piece = OnePc(Unreadable(path, 0, FileProblem(profile, kMaxProfileBytes)));
            return true;
        }
        done_ += profile.Text.size();
        PcSource source;
        source.Type = PcSource::IniProfile;
        source.File = path;
        source.Text.swap(profile.Text);
        *piece = OnePc(std::move(source));
        return true;
    }
}

std::string EncodeInputPiece(const InputPiece& piece) {
    std::string record;
    PutNumber(&record, piece.Type);
    PutNumber(&record, piece.Pc.Type);
    PutNumber(&record, piece.Pc.Line);
    PutBytes(&record, piece.Pc.File);
    if (piece.Type == InputPiece::OnePc) {
        PutBytes(&record, piece.Pc.Text);
        return record;
    }
    PutNumber(&record, piece.Lines);
    if (piece.Type == InputPiece::JsonLines) {
        PutBytes(&record, piece.Text);
        return record;
    }
    PutNumber(&record, (uint32_t)(piece.Offset >> 32));
    PutNumber(&record, (uint32_t)piece.Offset);
    PutNumber(&record, piece.Length);
    return record;
}

bool DecodeInputPiece(std::string_view record, InputPiece* piece) {
    WireReader wire(record);
    uint32_t type, pcType;
    if (!wire.Number(&type) || type > InputPiece::JsonLinesInFile || !wire.Number(&pcType) ||
        pcType > PcSource::Unreadable)
        return false;
    piece->Type = (InputPiece::Kind)type;
    piece->Pc.Type = (PcSource::Kind)pcType;
    if (!wire.Number(&piece->Pc.Line) || !wire.Bytes(&piece->Pc.File)) return false;
    if (piece->Type == InputPiece::OnePc) return wire.Bytes(&piece->Pc.Text) && wire.AtEnd();
    if (!wire.Number(&piece->Lines)) return false;
    if (piece->Type == InputPiece::JsonLines) return wire.Bytes(&piece->Text) && wire.AtEnd();
    uint32_t high, low;
    if (!wire.Number(&high) || !wire.Number(&low) || !wire.Number(&piece->Length)) return false;
    piece->Offset = (uint64_t)high << 32 | low;
    // A piece is at most a few pieces' worth and one line: a longer one is damage.
    return piece->Length <= kPieceBytes + kMaxProfileBytes + 2 && wire.AtEnd();
}

namespace {

// The worker's own descriptor of the file its pieces come from, opened for the first of them.
struct PieceFile {
    std::string Name;
    int Fd = -1;
};

// The lines of a JsonLinesInFile piece; false with what is wrong otherwise.
bool ReadPieceLines(const InputPiece& piece, std::string* text, std::string* problem) {
    static PieceFile file;
    if (file.Fd < 0 || file.Name != piece.Pc.File) {
        if (file.Fd > 0) close(file.Fd);
        file.Name = piece.Pc.File;
        file.Fd = piece.Pc.File == "-" ? 0 : open(piece.Pc.File.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.Fd < 0) {
            *problem = std::strerror(errno);
            return false;
        }
    }
    text->resize(piece.Length);
    size_t got = 0;
    while (got < piece.Length) {
        ssize_t read = pread(file.Fd, &(*text)[got], piece.Length - got, (off_t)(piece.Offset + got));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            *problem = "cannot be read";
            return false;
        }
        if (read == 0) break;
        got += (size_t)read;
    }
    if (got < piece.Length || CountLines(*text) != piece.Lines) {
        *problem = "changed while it was read";
        return false;
    }
    return true;
}

}  // namespace

void ForEachPc(const InputPiece& piece, const std::function<void(const PcSource& pc)>& each) {
    if (piece.Type == InputPiece::OnePc) {
        each(piece.Pc);
        return;
    }
    std::string_view text = piece.Text;
    std::string read, problem;
    if (piece.Type == InputPiece::JsonLinesInFile) {
        if (!ReadPieceLines(piece, &read, &problem)) {
            each(Unreadable(piece.Pc.File, piece.Pc.Line, problem));
            return;
        }
        text = read;
    }
    PcSource pc;
    pc.Type = PcSource::JsonLine;
    pc.File = piece.Pc.File;
    pc.Line = piece.Pc.Line;
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A UTF-8 byte order mark, as Windows editors start a file with, is no part of the PC.
        if (pc.Line == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            pc.Text.assign(line.data(), line.size());
            each(pc);
        }
        ++pc.Line;
    }
}

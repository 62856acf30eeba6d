// Wine's real GetPrivateProfileIntA against the corpus that the simulated PC answers in the
// host tests: the same files, looked up the way the library looks them up, by a ".\\" path
// in the current directory. Where Wine reads a file otherwise than Windows (the corpus marks
// those lookups "wine="), the simulated PC answers as Windows does, and Wine is held to its
// own answer here, so that each known difference stays known: Wine skips a UTF-8 byte order
// mark, which Windows reads as part of line 1, and reads a file with the UTF-16BE mark as
// UTF-16BE text, which Windows reads as ANSI text.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "../support/profile_cases.h"

namespace {

// The source tree as Wine sees it: its Unix root is drive Z:.
std::string CorpusPath() {
    const char* source = getenv("VORN_SOURCE_DIR");
    if (source == nullptr || *source == 0) return "";
    std::string path = source;
    if (path[0] == '/') path = "Z:" + path;
    return path + "/tests/data/profile_cases.txt";
}

std::string MakeScratchDirectory() {
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) return "";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string folder = std::string(temp) + "vorn-profile-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(attempt);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    }
    return "";
}

bool WriteBody(const std::string& path, const std::string& body) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = body.empty() || WriteFile(file, body.data(), (DWORD)body.size(), &written, nullptr);
    CloseHandle(file);
    return ok && written == body.size();
}

TEST(WineProfile, AnswersTheCorpusAsTheSimulatedPcDoes) {
    std::string corpusPath = CorpusPath();
    ASSERT_NE(corpusPath, "") << "VORN_SOURCE_DIR names the source tree";
    ProfileCorpus corpus = LoadProfileCorpus(corpusPath);
    ASSERT_EQ(corpus.Error, "");
    ASSERT_GE(corpus.Lookups.size(), 40u);

    std::string scratch = MakeScratchDirectory();
    ASSERT_NE(scratch, "");
    char previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(sizeof previous, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.c_str()));
    for (const ProfileFile& file : corpus.Files) ASSERT_TRUE(WriteBody(file.Name, file.Body)) << file.Name;

    int wineDifferences = 0;
    for (const ProfileLookup& lookup : corpus.Lookups) {
        std::string path = ".\\" + lookup.File;
        uint32_t expected = lookup.WineDiffers ? lookup.WineExpected : lookup.Expected;
        wineDifferences += lookup.WineDiffers;
        EXPECT_EQ(GetPrivateProfileIntA(lookup.Section.c_str(), lookup.Key.c_str(), lookup.Default, path.c_str()),
                  expected)
            << "profile_cases.txt line " << lookup.Line << ": [" << lookup.Section << "] " << lookup.Key << " in "
            << lookup.File << (lookup.WineDiffers ? " (a known difference from Windows, Wine's own answer)" : "");
    }
    std::printf("%d lookups are known Wine differences, held to Wine's answers, not Windows'\n", wineDifferences);

    SetCurrentDirectoryA(previous);
    for (const ProfileFile& file : corpus.Files) DeleteFileA((scratch + "\\" + file.Name).c_str());
    RemoveDirectoryA(scratch.c_str());
}

}  // namespace

// The simulated PC's GetPrivateProfileIntA against the corpus that Wine's real one answers
// in the Wine tests, read from disk and held in memory; and the line-by-line reference
// reader that the differential fuzz target holds the simulated PC's index to, on the same
// corpus.
#include <string>

#include "line_profile_reader.h"
#include "profile_cases.h"
#include "override_file_text.h"
#include "sim_fixture.h"

namespace {

class ProfileIntTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        corpus_ = LoadProfileCorpus(std::string(VORN_SOURCE_DIR) + "/tests/data/profile_cases.txt");
        ASSERT_EQ(corpus_.Error, "");
        ASSERT_GE(corpus_.Lookups.size(), 40u);
    }

    static std::string Where(const ProfileLookup& lookup) {
        return "profile_cases.txt line " + std::to_string(lookup.Line) + ": [" + lookup.Section + "] " + lookup.Key +
               " in " + lookup.File;
    }

    ProfileCorpus corpus_;
};

TEST_F(ProfileIntTest, AnswersTheCorpusAsThePlatformDoes) {
    for (const ProfileFile& file : corpus_.Files) WriteFile(file.Name, file.Body);
    for (const ProfileLookup& lookup : corpus_.Lookups) {
        std::string path = ".\\" + lookup.File;
        EXPECT_EQ(GetPrivateProfileIntA(lookup.Section.c_str(), lookup.Key.c_str(), lookup.Default, path.c_str()),
                  lookup.Expected)
            << Where(lookup);
    }
}

TEST_F(ProfileIntTest, AnswersTheCorpusFromFilesHeldInMemory) {
    sim::OverrideFiles files;
    for (const ProfileFile& file : corpus_.Files) files.Files.emplace_back(".\\" + file.Name, file.Body);
    sim::UseOverrideFiles(&files);
    for (const ProfileLookup& lookup : corpus_.Lookups) {
        std::string path = ".\\" + lookup.File;
        EXPECT_EQ(GetPrivateProfileIntA(lookup.Section.c_str(), lookup.Key.c_str(), lookup.Default, path.c_str()),
                  lookup.Expected)
            << Where(lookup);
    }
    sim::UseOverrideFiles(nullptr);
}

TEST_F(ProfileIntTest, TheReferenceReaderAnswersTheCorpus) {
    for (const ProfileLookup& lookup : corpus_.Lookups) {
        const ProfileFile* file = nullptr;
        for (const ProfileFile& candidate : corpus_.Files)
            if (candidate.Name == lookup.File) file = &candidate;
        if (file == nullptr) continue;  // a missing file: the reader is never asked
        EXPECT_EQ(line_profile_reader::ProfileInt(sim::OverrideFileText(file->Body), lookup.Section.c_str(),
                                                  lookup.Key.c_str(), lookup.Default),
                  lookup.Expected)
            << Where(lookup);
    }
}

}  // namespace

namespace {

// Entries are recorded process-wide: on for one test only.
struct RecordingEntries {
    RecordingEntries() { sim::SetEntriesRecorded(true); }
    ~RecordingEntries() { sim::SetEntriesRecorded(false); }
};

// What a tool that grades again only the PCs that read a changed entry relies on: each entry a
// grading asks for, once, by the names Windows compares, whether or not a file answers it.
TEST_F(SimTest, EntriesAskedForAreRecordedOnceByTheNamesThePlatformCompares) {
    const char* eval = ".\\evalPerformance.ini";
    const char* tolk = ".\\Tolkgameset.ini";
    GetPrivateProfileIntA("10de", "13c2", 0, eval);
    EXPECT_TRUE(sim::TakeEntriesAsked().empty()) << "recorded while off";

    RecordingEntries recording;
    WriteFile("evalPerformance.ini", "[10DE]\n13C2=7\n");
    EXPECT_EQ(GetPrivateProfileIntA(" 10DE ", "13C2", 0, eval), 7u);
    GetPrivateProfileIntA("10de", "13c2", 3, eval);
    GetPrivateProfileIntA("10de", "13c2", 0, tolk);
    GetPrivateProfileIntA("BV", "8gmax", 0, tolk);
    GetPrivateProfileIntA(nullptr, "8gmax", 0, tolk);
    std::vector<sim::EntryAsked> expected = {{eval, "10de", "13c2"}, {tolk, "10de", "13c2"}, {tolk, "bv", "8gmax"}};
    EXPECT_EQ(sim::TakeEntriesAsked(), expected);
    EXPECT_TRUE(sim::TakeEntriesAsked().empty()) << "taken twice";

    GetPrivateProfileIntA("BV", "8gmax", 0, tolk);
    Install();
    EXPECT_TRUE(sim::TakeEntriesAsked().empty()) << "kept from the PC installed before";
}

}  // namespace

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

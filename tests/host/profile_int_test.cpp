// The simulated PC's GetPrivateProfileIntA against the corpus that Wine's real one answers
// in the Wine tests.
#include <string>

#include "profile_cases.h"
#include "sim_fixture.h"

namespace {

// The corpus files are written first, then the lookups are put to GetPrivateProfileIntA one by
// one.
class ProfileIntTest : public SimTest {};

TEST_F(ProfileIntTest, AnswersTheCorpusAsThePlatformDoes) {
    ProfileCorpus corpus = LoadProfileCorpus(std::string(VORN_SOURCE_DIR) + "/tests/data/profile_cases.txt");
    ASSERT_EQ(corpus.Error, "");
    // An almost empty corpus would otherwise pass without testing much.
    ASSERT_GE(corpus.Lookups.size(), 40u);
    for (const ProfileFile& file : corpus.Files) WriteFile(file.Name, file.Body);
    for (const ProfileLookup& lookup : corpus.Lookups) {
        std::string path = ".\\" + lookup.File;
        EXPECT_EQ(GetPrivateProfileIntA(lookup.Section.c_str(), lookup.Key.c_str(), lookup.Default, path.c_str()),
                  lookup.Expected)
            << "profile_cases.txt line " << lookup.Line << ": [" << lookup.Section << "] " << lookup.Key << " in "
            << lookup.File;
    }
}

}  // namespace

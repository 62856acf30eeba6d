// The console's page as vorn-fleet serves it: the files built into the program are those of its
// source folder, every file the page asks for is one the program has, and its compare view is
// compare's own page, section for section, for the report the console holds.
#include <regex>
#include <set>

#include "console/compare_view.h"
#include "console/page/page_files.h"
#include "fleet_runner.h"

namespace {

using namespace fleet_test;

const char kPageFolder[] = VORN_SOURCE_DIR "/programs/vorn-fleet/console/page";

TEST(ConsolePage, IsBuiltFromItsFolderAndAsksForNothingElse) {
    std::set<std::string> served;
    for (const console::PageFile& file : console::PageFiles()) {
        SCOPED_TRACE(file.Path);
        // A file changed since the build, or the build not written again, shows here.
        EXPECT_EQ(std::string(file.Bytes, file.Size), ReadAll(std::string(kPageFolder) + file.Path));
        EXPECT_EQ(console::FindPageFile(file.Path), &file);
        served.insert(file.Path);
    }
    ASSERT_NE(console::FindPageFile("/"), nullptr);
    EXPECT_STREQ(console::FindPageFile("/")->Path, "/index.html");
    EXPECT_STREQ(console::FindPageFile("/")->Type, "text/html; charset=utf-8");
    for (const char* missing : {"/index.htm", "/../index.html", "", "/console.js/"})
        EXPECT_EQ(console::FindPageFile(missing), nullptr) << missing;

    // What the page loads: the program's own files, or the report's style sheet the server writes;
    // never an address elsewhere, which a console used offline could not reach.
    std::string page(console::FindPageFile("/")->Bytes, console::FindPageFile("/")->Size);
    std::regex reference("(src|href)=\"([^\"#]+)\"");
    size_t references = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), reference), end; it != end; ++it, ++references) {
        std::string target = (*it)[2];
        EXPECT_TRUE(served.count(target) || target == "/view/report.css") << target;
    }
    EXPECT_GE(references, 3u);
}

TEST_F(FleetTest, TheCompareViewIsComparesPageSectionForSection) {
    WriteAfterSet();
    WriteAll(Folder("pcs.jsonl"), Population(400) + "not a PC\n");
    fs::path page = Folder("compare.html");
    // A short list, so that the view must keep the report's cut of the moved PCs and boards.
    Outcome compare = Fleet("compare --json --list 2 --no-progress --html " + Quoted(page.string()) + " --before " +
                            Quoted(Folder("none")) + " --after " + Quoted(Folder("after")) + " " + Quoted(Folder("pcs.jsonl")));
    ASSERT_EQ(compare.ExitCode, 1) << compare.Err;  // the line that is not a PC, refused
    ASSERT_NE(ParseJson(compare.Out)["moved"].GetUint64(), 0u);

    std::string html, error;
    ASSERT_TRUE(console::CompareView(compare.Out, {Folder("pcs.jsonl").string()}, &html, &error)) << error;
    std::string saved = ReadAll(page);
    size_t start = saved.find("</h1>\n") + 6, end = saved.rfind("</body>");
    ASSERT_LT(start, end);
    EXPECT_EQ(html, saved.substr(start, end - start));
    for (const char* section : {"id=\"verdict\"", "id=\"tier-dx11\"", "id=\"moved-boards\"", "id=\"refused\""})
        EXPECT_NE(html.find(section), std::string::npos) << section;

    // The same report with a count that is not one is refused, naming the field.
    std::string wrong = compare.Out;
    wrong.replace(wrong.find("\"pcs\":400"), 9, "\"pcs\":\"400\"");
    EXPECT_FALSE(console::CompareView(wrong, {}, &html, &error));
    EXPECT_NE(error.find("pcs"), std::string::npos) << error;
}

TEST(ConsoleCompareView, AReportCompareCannotHaveWrittenIsRefused) {
    for (const char* report : {"", "{\"pcs\":1}\n", "[1,2]", "{\"shards\":1,\"pcs\":1,"}) {
        SCOPED_TRACE(report);
        std::string html = "unchanged", error;
        EXPECT_FALSE(console::CompareView(report, {}, &html, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(html, "unchanged");
    }
}

}  // namespace

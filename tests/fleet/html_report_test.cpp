// The page of vorn-fleet compare --html as a person sees it: Chromium renders it, and each bar
// drawn is as tall as its count says, on one scale for the two sets of a tier. A screenshot
// stays in the build folder for a person to look at.
#include <unistd.h>

#include <map>

#include "fleet_runner.h"
#include "reports.h"

namespace {

using namespace fleet_test;

// Checks the comparison page in two ways. The rendered test makes a set of PCs, compares two
// override folders over it, and takes both the JSON counts and the HTML page from that one run. A
// script added to a copy of the page measures the bars in headless Chromium, and the heights are
// then checked against the counts. The other test builds a Comparison in memory and looks for
// escaped text in the HTML, with no browser or program run.
std::string FindChromium() {
    if (const char* given = std::getenv("VORN_CHROMIUM")) return given;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (access(candidate, X_OK) == 0) return candidate;
    return "chromium";
}

class RenderedReport : public FleetTest {
protected:
    // Chromium's own sandbox does not start for root; the project's users are not root.
    std::string Chromium(const std::string& arguments) const {
        // The profile lives in the scratch folder, so a run neither reads nor changes the user's
        // own and it is removed with the test.
        std::string flags = " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                            " --disable-component-update --disable-sync --user-data-dir=" +
                            Quoted(Folder("chromium-profile").string());
        if (geteuid() == 0) flags += " --no-sandbox";
        return Quoted(FindChromium()) + flags + " " + arguments;
    }
};

// Leaves the measurements in the document as JSON text, because --dump-dom prints the document
// after scripts have run. The heights are those of the laid-out boxes, not the attributes written
// in the SVG.
const char kMeasure[] = R"(<script>
const bars = [];
for (const chart of document.querySelectorAll('figure.chart'))
  for (const bar of chart.querySelectorAll('rect.bar'))
    bars.push({tier: chart.dataset.tier, set: chart.dataset.set, level: bar.dataset.level,
               height: bar.getBoundingClientRect().height});
const out = document.createElement('pre');
out.id = 'measured';
out.textContent = JSON.stringify(bars);
document.body.appendChild(out);
</script>
)";

TEST_F(RenderedReport, EveryBarIsAsTallAsItsCount) {
    fs::create_directory(Folder("after"));
    WriteAll(Folder("after") / "evalPerformance.ini", "[legacyNV]\n05e3=1\n[8086]\n0416=9\n");
    WriteAll(Folder("after") / "Tolkgameset.ini", "[BV]\n8gmax=3\n");
    Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " 300 9 " + Join(Examples()));
    ASSERT_EQ(population.ExitCode, 0) << population.Err;
    WriteAll(Folder("pcs.jsonl"), population.Out);
    fs::path page = Folder("report.html");
    // Before is the empty folder that SetUp made, so the two sets differ just by the files written
    // above. One run gives both outputs: the JSON on standard output holds the counts that the
    // page's bars must match.
    Outcome compare = Fleet("compare --json --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")) +
                        " --html " + Quoted(page.string()) + " " + Quoted(Folder("pcs.jsonl")));
    ASSERT_EQ(compare.ExitCode, 0) << compare.Err;
    rapidjson::Document report = ParseJson(compare.Out);

    std::string html = ReadAll(page);
    // Self-contained: nothing is fetched from anywhere.
    EXPECT_EQ(html.find(" src="), std::string::npos);
    EXPECT_EQ(html.find(" href="), std::string::npos);
    // This must look at the page as written, before the measuring script is added to a copy of it.
    EXPECT_EQ(html.find("<script"), std::string::npos);

    std::string measuring = html;
    // A page without a closing body tag makes rfind return npos, and insert then throws, which
    // fails the test.
    measuring.insert(measuring.rfind("</body>"), kMeasure);
    WriteAll(Folder("measure.html"), measuring);
    Outcome dom = Shell(Chromium("--dump-dom " + Quoted("file://" + Folder("measure.html").string())));
    ASSERT_EQ(dom.ExitCode, 0) << dom.Err;
    // The script's own source is in the dump too, but it never spells out this whole tag, so the
    // match is the element it created.
    size_t start = dom.Out.find("<pre id=\"measured\">");
    ASSERT_NE(start, std::string::npos) << "the page did not render: " << dom.Err;
    start += std::strlen("<pre id=\"measured\">");
    std::string measured = dom.Out.substr(start, dom.Out.find("</pre>", start) - start);
    rapidjson::Document bars = ParseJson(measured);
    ASSERT_TRUE(bars.IsArray());

    // Per tier: the tallest count of both sets, and the tallest bar drawn.
    std::map<std::string, double> tallestCount, tallestBar;
    std::map<std::string, int> barsOfTier;
    // The data attributes of a bar are the keys of its count in the report: set, then tier, then
    // level. RapidJSON asserts on a key that is absent, so the page and the JSON must use the same
    // names.
    auto countOf = [&](const rapidjson::Value& bar) {
        return report[bar["set"].GetString()][bar["tier"].GetString()][bar["level"].GetString()].GetDouble();
    };
    // The scale of a tier is known once all its bars are seen, so the heights are checked in a
    // second pass.
    for (const auto& bar : bars.GetArray()) {
        std::string tier = bar["tier"].GetString();
        tallestCount[tier] = std::max(tallestCount[tier], countOf(bar));
        tallestBar[tier] = std::max(tallestBar[tier], bar["height"].GetDouble());
        ++barsOfTier[tier];
    }
    // One bar per level in each of the two sets, so 11 levels make 22 bars. A tier with no bars
    // reads as 0 here and fails.
    EXPECT_EQ(barsOfTier["dx9"], 2 * 11);
    EXPECT_EQ(barsOfTier["dx11"], 2 * 10);
    EXPECT_EQ(barsOfTier["return"], 2 * 3);
    for (const auto& bar : bars.GetArray()) {
        std::string tier = bar["tier"].GetString();
        ASSERT_GT(tallestBar[tier], 100.0) << tier << ": the bars are too small to see";
        // With a tallest count of 200 drawn 150 pixels high, a count of 50 must be 37.5 pixels,
        // give or take one. The maxima span both sets, so a chart scaled to its own set's maximum
        // fails when the maxima differ.
        double expected = countOf(bar) / tallestCount[tier] * tallestBar[tier];
        EXPECT_NEAR(bar["height"].GetDouble(), expected, 1.0)
            << tier << " " << bar["set"].GetString() << " level " << bar["level"].GetString();
    }

    // Outside the scratch folder, so TearDown leaves it in place.
    fs::path screenshot = fs::path(VORN_ARTEFACT_DIR) / "fleet-compare-report.png";
    fs::create_directories(screenshot.parent_path());
    Outcome shot = Shell(Chromium("--window-size=1200,2400 --screenshot=" + Quoted(screenshot.string()) + " " +
                              Quoted("file://" + page.string())));
    EXPECT_EQ(shot.ExitCode, 0) << shot.Err;
    // file_size throws on a missing file; counting that as 0 bytes turns it into an ordinary
    // failure.
    EXPECT_GT(fs::exists(screenshot) ? fs::file_size(screenshot) : 0, 10000u);
}

// What the page shows of a PC is the PC's, never markup: ids, commentary lines and folders
// reach the page escaped.
TEST(ComparisonPage, EscapesWhatComesFromThePcsAndTheSets) {
    Comparison c;
    c.BeforeSet.Folder = "old<i>";
    c.AfterSet.Folder = "new&\"";
    Levels before, after;
    before.Return = after.Return = 3;
    // Only the Dx9 level differs between the two, 5 before and 6 after.
    before.Dx9 = 5, after.Dx9 = 6;
    CountPc(c, before, after);
    c.Moved = 1;
    MovedPc pc;
    // Together with the folder names above, this covers all five characters with a special meaning
    // in HTML: <, >, &, ' and ".
    pc.Id = "<b>PC</b> & 'co'";
    pc.Before = before, pc.After = after;
    pc.DifferingLines = {"-DX9C: <script>x</script>"};
    c.FirstMoved.push_back(pc);
    std::string html = ComparisonHtml(c);
    EXPECT_NE(html.find("<td>&lt;b&gt;PC&lt;/b&gt; &amp; &#39;co&#39;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("-DX9C: &lt;script&gt;x&lt;/script&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("Before: old&lt;i&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("After: new&amp;&quot;"), std::string::npos) << html;
    // These search the whole page, so the page's own markup must not use a bare b element or a
    // script either.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace

// The page of vorn-fleet compare --html as a person sees it: Chromium renders it, and each bar
// drawn is as tall as its count says, on one scale for the two sets of a tier. A screenshot
// stays in the build folder for a person to look at.
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "fleet_runner.h"
#include "reports/boards_reports.h"
#include "reports/comparison_reports.h"

namespace {

using namespace fleet_test;

std::string FindChromium() {
    if (const char* given = std::getenv("VORN_CHROMIUM")) return given;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (access(candidate, X_OK) == 0) return candidate;
    return "chromium";
}

// Measures the page as Chromium lays it out: each bar's height, the box of each text of each
// chart, how wide the page is against the window, and the rows of the refused PCs.
const char kMeasure[] = R"(<script>
const bars = [], labels = [];
document.querySelectorAll('figure.chart').forEach((chart, index) => {
  for (const bar of chart.querySelectorAll('rect.bar'))
    bars.push({tier: chart.dataset.tier, set: chart.dataset.set, level: bar.dataset.level,
               height: bar.getBoundingClientRect().height});
  for (const text of chart.querySelectorAll('svg text')) {
    const box = text.getBoundingClientRect();
    labels.push({chart: index, text: text.textContent, left: box.left, right: box.right, top: box.top,
                 bottom: box.bottom});
  }
});
const refused = [...document.querySelectorAll('table.refused tr')].slice(1).map(row => row.innerText);
const movedBoards = [...document.querySelectorAll('table.moved-boards tr.moved-board')].map(row => row.innerText);
const out = document.createElement('pre');
out.id = 'measured';
const tops = [...document.querySelectorAll('figure.chart')].map(chart => chart.getBoundingClientRect().top);
out.textContent = JSON.stringify({bars, labels, refused, movedBoards, tops,
  charts: document.querySelectorAll('figure.chart').length,
  pageWidth: document.documentElement.scrollWidth, windowWidth: window.innerWidth,
  empty: document.querySelector('p.empty') ? document.querySelector('p.empty').innerText : ''});
document.body.appendChild(out);
</script>
)";

class RenderedReport : public FleetTest {
protected:
    // Chromium's own sandbox does not start for root; the project's users are not root.
    std::string Chromium(const std::string& arguments) const {
        std::string flags = " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                            " --disable-component-update --disable-sync --user-data-dir=" +
                            Quoted(Folder("chromium-profile").string());
        if (geteuid() == 0) flags += " --no-sandbox";
        return Quoted(FindChromium()) + flags + " " + arguments;
    }

    // The page rendered in a window 1200 pixels wide, measured.
    rapidjson::Document Measure(const std::string& html, const std::string& name, const char* script = kMeasure) const {
        std::string measuring = html;
        measuring.insert(measuring.rfind("</body>"), script);
        WriteAll(Folder(name), measuring);
        Outcome dom =
            Shell(Chromium("--window-size=1200,2400 --dump-dom " + Quoted("file://" + Folder(name).string())));
        EXPECT_EQ(dom.ExitCode, 0) << dom.Err;
        size_t start = dom.Out.find("<pre id=\"measured\">");
        if (start == std::string::npos) {
            ADD_FAILURE() << "the page did not render: " << dom.Err;
            return ParseJson("{}");
        }
        start += std::strlen("<pre id=\"measured\">");
        return ParseJson(dom.Out.substr(start, dom.Out.find("</pre>", start) - start));
    }

    // A screenshot of the page in the artefacts, and the page beside it, for a person to look at.
    void Screenshot(const fs::path& page, const std::string& name) const {
        fs::path screenshot = fs::path(VORN_ARTEFACT_DIR) / name;
        fs::create_directories(screenshot.parent_path());
        fs::copy_file(page, fs::path(screenshot).replace_extension(".html"), fs::copy_options::overwrite_existing);
        Outcome shot = Shell(Chromium("--window-size=1200,2400 --screenshot=" + Quoted(screenshot.string()) + " " +
                                      Quoted("file://" + page.string())));
        EXPECT_EQ(shot.ExitCode, 0) << shot.Err;
        EXPECT_GT(fs::exists(screenshot) ? fs::file_size(screenshot) : 0, 10000u);
    }
};

TEST_F(RenderedReport, EveryBarIsAsTallAsItsCount) {
    fs::create_directory(Folder("after"));
    WriteAll(Folder("after") / "evalPerformance.ini", "[legacyNV]\n05e3=1\n[8086]\n0416=9\n");
    WriteAll(Folder("after") / "Tolkgameset.ini", "[BV]\n8gmax=3\n");
    // PCs on the display boards of the PCI ID database, as many boards as a page must hold.
    Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " --boards /usr/share/misc/pci.ids 5000 9");
    ASSERT_EQ(population.ExitCode, 0) << population.Err;
    WriteAll(Folder("pcs.jsonl"), population.Out);
    fs::path page = Folder("report.html");
    Outcome compare = Fleet("compare --json --before " + Quoted(Folder("none")) + " --after " + Quoted(Folder("after")) +
                        " --html " + Quoted(page.string()) + " " + Quoted(Folder("pcs.jsonl")));
    ASSERT_EQ(compare.ExitCode, 0) << compare.Err;
    rapidjson::Document report = ParseJson(compare.Out);

    std::string html = ReadAll(page);
    // Self-contained: nothing is fetched from anywhere.
    EXPECT_EQ(html.find(" src="), std::string::npos);
    EXPECT_EQ(html.find(" href="), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);

    rapidjson::Document measured = Measure(html, "measure.html");
    ASSERT_TRUE(measured.IsObject() && measured.HasMember("bars"));
    const rapidjson::Value& bars = measured["bars"];
    ASSERT_TRUE(bars.IsArray());

    // The moved PCs by board: a row for each board, the first with most of them.
    const rapidjson::Value& movedBoards = measured["movedBoards"];
    ASSERT_GE(report["movedBoards"].Size(), 2u);
    ASSERT_EQ(movedBoards.Size(), report["movedBoards"].Size());
    const rapidjson::Value& first = report["movedBoards"][0];
    std::string firstRow = movedBoards[0].GetString();
    EXPECT_EQ(firstRow.rfind(std::string(first["vendor"].GetString()).substr(2) + ":" +
                                 std::string(first["device"].GetString()).substr(2),
                             0),
              0u)
        << firstRow;
    EXPECT_NE(firstRow.find("\t" + std::to_string(first["pcs"].GetUint()) + "\t"), std::string::npos) << firstRow;

    // Per tier: the tallest count of both sets, and the tallest bar drawn.
    std::map<std::string, double> tallestCount, tallestBar;
    std::map<std::string, int> barsOfTier;
    auto countOf = [&](const rapidjson::Value& bar) {
        return report[bar["set"].GetString()][bar["tier"].GetString()][bar["level"].GetString()].GetDouble();
    };
    for (const auto& bar : bars.GetArray()) {
        std::string tier = bar["tier"].GetString();
        tallestCount[tier] = std::max(tallestCount[tier], countOf(bar));
        tallestBar[tier] = std::max(tallestBar[tier], bar["height"].GetDouble());
        ++barsOfTier[tier];
    }
    EXPECT_EQ(barsOfTier["dx9"], 2 * 11);
    EXPECT_EQ(barsOfTier["dx11"], 2 * 10);
    EXPECT_EQ(barsOfTier["return"], 2 * 3);
    for (const auto& bar : bars.GetArray()) {
        std::string tier = bar["tier"].GetString();
        ASSERT_GT(tallestBar[tier], 100.0) << tier << ": the bars are too small to see";
        double expected = countOf(bar) / tallestCount[tier] * tallestBar[tier];
        EXPECT_NEAR(bar["height"].GetDouble(), expected, 1.0)
            << tier << " " << bar["set"].GetString() << " level " << bar["level"].GetString();
    }

    Screenshot(page, "fleet-compare-report.png");
}

// A comparison of some five million PCs, as a large export gives: counts near a million side by
// side, changes of thousands, a long id, refused PCs beyond the list.
Comparison MillionsOfPcs() {
    Comparison c;
    c.BeforeSet.Folder = "without";
    c.AfterSet.Folder = "sample";
    const unsigned long dx9[] = {1203, 5, 88412, 240511, 911269, 747884, 792328, 1034567, 999999, 563210, 120000};
    const long dx9Change[] = {-13, -5, -8412, -10511, -11269, 12116, 7672, 5433, 10001, 16790, -21802};
    const unsigned long dx11[] = {1500000, 12, 912345, 1088888, 654321, 400000, 300000, 200000, 100000, 343622};
    const long dx11Change[] = {-120000, 7, 30000, 40000, -5, 25000, 10000, 9998, 5000, 0};
    for (unsigned level = 0; level < 11; ++level) {
        c.Pcs += dx9[level];
        c.Before.Dx9[level] = dx9[level];
        c.After.Dx9[level] = (unsigned long)((long)dx9[level] + dx9Change[level]);
    }
    for (unsigned level = 0; level < 10; ++level) {
        c.Before.Dx11[level] = dx11[level];
        c.After.Dx11[level] = (unsigned long)((long)dx11[level] + dx11Change[level]);
    }
    c.Before.Return = {{0, 1203}, {1, 250000}, {3, c.Pcs - 251203}};
    c.After.Return = {{0, 1190}, {1, 250000}, {3, c.Pcs - 251190}};
    c.Dx9Transitions = {{{4, 5}, 11269}, {{2, 3}, 8412}, {{10, 9}, 21802}};
    c.Dx11Transitions = {{{0, 2}, 120000}, {{4, 3}, 5}};
    c.Moved = 123456;
    c.Dx9Up = 101234, c.Dx9Down = 22222, c.Dx11Up = 120000, c.Dx11Down = 5;
    c.Refused = 1234;
    MovedPc pc;
    pc.Id = "players-2026-12/" + std::string(300, 'x') + ".ini";
    pc.Before = {3, 4, 0}, pc.After = {3, 5, 0};
    pc.DifferingLines = {"-DX9C: DX9C graphics score: 4", "+DX9C: DX9C graphics score: 5",
                         "-DX11: Memory type GDDR3\tMaxwell-architecture card" + std::string(200, '!')};
    c.FirstMoved = {pc};
    pc.Id = "pc-000017";
    c.FirstMoved.push_back(pc);
    c.FirstRefused = {{"players.jsonl:17", "players.jsonl:17: bad JSON: Invalid value. (at byte 1)"},
                      {"players.jsonl:" + std::string(200, '9'), "players.jsonl:99: not a whole number"}};
    return c;
}

// The labels of each chart, none overlapping another.
void ExpectNoLabelsOverlap(const rapidjson::Value& labels) {
    for (rapidjson::SizeType i = 0; i < labels.Size(); ++i)
        for (rapidjson::SizeType j = i + 1; j < labels.Size(); ++j) {
            const rapidjson::Value &a = labels[i], &b = labels[j];
            if (a["chart"].GetInt() != b["chart"].GetInt()) continue;
            bool apart = a["right"].GetDouble() <= b["left"].GetDouble() ||
                         b["right"].GetDouble() <= a["left"].GetDouble() ||
                         a["bottom"].GetDouble() <= b["top"].GetDouble() ||
                         b["bottom"].GetDouble() <= a["top"].GetDouble();
            EXPECT_TRUE(apart) << "chart " << a["chart"].GetInt() << ": \"" << a["text"].GetString() << "\" meets \""
                               << b["text"].GetString() << "\"";
        }
}

TEST_F(RenderedReport, MillionsOfPcsReadWell) {
    Comparison c = MillionsOfPcs();
    std::string html = ComparisonHtml(c);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find(" src="), std::string::npos);
    EXPECT_EQ(html.find(" href="), std::string::npos);
    rapidjson::Document measured = Measure(html, "millions.html");
    ASSERT_TRUE(measured.IsObject() && measured.HasMember("labels"));
    EXPECT_EQ(measured["charts"].GetInt(), 6);
    const rapidjson::Value& labels = measured["labels"];
    ASSERT_GT(labels.Size(), 100u);
    ExpectNoLabelsOverlap(labels);

    // Counts and the scale with thousands separators; the changes in the change charts, with
    // their points.
    std::set<std::string> texts;
    for (const auto& label : labels.GetArray()) texts.insert(label["text"].GetString());
    for (const char* shown : {"911,269", "1,034,567", "1,500,000", "0", "1,000,000"}) EXPECT_TRUE(texts.count(shown)) << shown;
    for (const char* shown : {"<td>\xE2\x96\xB2 +10,001</td><td>\xE2\x96\xB2 +0.18 pp</td>",
                              "<td>\xE2\x96\xBC \xE2\x88\x92" "120,000</td><td>\xE2\x96\xBC \xE2\x88\x92" "2.18 pp</td>",
                              "<td>\xE2\x96\xB2 +7</td><td>\xE2\x96\xB2 +0.00 pp</td>", "<td>0</td><td>0 pp</td>"})
        EXPECT_NE(html.find(shown), std::string::npos) << shown;
    // Counts of a million take two rows, so that a tier's charts stand side by side.
    const rapidjson::Value& tops = measured["tops"];
    ASSERT_EQ(tops.Size(), 6u);
    for (rapidjson::SizeType tier = 0; tier < 6; tier += 2)
        EXPECT_EQ(tops[tier].GetDouble(), tops[tier + 1].GetDouble()) << "tier " << tier / 2;

    // Each bar as tall as its count, on one scale for both sets of a tier.
    std::map<std::string, double> tallestCount, tallestBar;
    auto countOf = [&c](const rapidjson::Value& bar) -> double {
        const Distribution& d = std::string(bar["set"].GetString()) == "before" ? c.Before : c.After;
        std::string tier = bar["tier"].GetString();
        int level = std::stoi(bar["level"].GetString());
        if (tier == "return") return d.Return.count(level) ? d.Return.at(level) : 0;
        const auto& counts = tier == "dx9" ? d.Dx9 : d.Dx11;
        return counts.count(level) ? counts.at(level) : 0;
    };
    for (const auto& bar : measured["bars"].GetArray()) {
        std::string tier = bar["tier"].GetString();
        tallestCount[tier] = std::max(tallestCount[tier], countOf(bar));
        tallestBar[tier] = std::max(tallestBar[tier], bar["height"].GetDouble());
    }
    EXPECT_EQ(measured["bars"].Size(), 2u * (11 + 10 + 3));
    for (const auto& bar : measured["bars"].GetArray()) {
        std::string tier = bar["tier"].GetString();
        ASSERT_GT(tallestBar[tier], 100.0) << tier;
        EXPECT_NEAR(bar["height"].GetDouble(), countOf(bar) / tallestCount[tier] * tallestBar[tier], 0.5)
            << tier << " " << bar["set"].GetString() << " level " << bar["level"].GetString();
    }

    // The long id and lines wrap inside the page; the refused PCs are listed, the first of them.
    EXPECT_LE(measured["pageWidth"].GetInt(), measured["windowWidth"].GetInt());
    ASSERT_EQ(measured["refused"].Size(), 2u);
    EXPECT_NE(std::string(measured["refused"][0].GetString()).find("players.jsonl:17: bad JSON"), std::string::npos);
    EXPECT_NE(html.find("The first 2 of 1,234."), std::string::npos);
    EXPECT_NE(html.find("Moved: 123,456 PCs"), std::string::npos);
    EXPECT_NE(html.find("only DX9C was graded: Windows major version 5 (XP)"), std::string::npos);
    WriteAll(Folder("millions-page.html"), html);
    Screenshot(Folder("millions-page.html"), "fleet-compare-report-1e6.png");
}

// No PC graded: one line that says so, and the refused PCs when there are some; no charts.
TEST_F(RenderedReport, AnEmptyRunSaysSoInsteadOfCharting) {
    const struct {
        unsigned long Refused;
        const char* Says;
    } cases[] = {
        {0, "No PC was graded: the input held no descriptions. There is nothing to chart."},
        {1, "No PC was graded: every description was refused. There is nothing to chart."},
    };
    for (const auto& run : cases) {
        Comparison c;
        c.Refused = run.Refused;
        if (run.Refused) c.FirstRefused = {{"pcs.jsonl:1", "pcs.jsonl:1: bad JSON: Invalid value. (at byte 1)"}};
        std::string html = ComparisonHtml(c);
        rapidjson::Document measured = Measure(html, "empty.html");
        ASSERT_TRUE(measured.IsObject() && measured.HasMember("charts"));
        EXPECT_EQ(measured["charts"].GetInt(), 0);
        EXPECT_EQ(std::string(measured["empty"].GetString()), run.Says);
        EXPECT_EQ(measured["refused"].Size(), run.Refused);
        EXPECT_EQ(html.find("<table class=\"heat\""), std::string::npos);
        EXPECT_EQ(html.find("Moved PCs"), std::string::npos);
        if (run.Refused) {
            WriteAll(Folder("empty-page.html"), html);
            Screenshot(Folder("empty-page.html"), "fleet-compare-report-refused-only.png");
        }
    }
}

// Measures the boards page: each row of the table of boards, its cells' text, whether a cell's
// content is wider than the cell, and each bar of its charts with the count it stands for.
const char kMeasureBoards[] = R"(<script>
const folds = [...document.querySelectorAll('details')].map(fold => fold.querySelector('summary').innerText);
document.querySelectorAll('details').forEach(fold => { fold.open = true; });
const rows = [...document.querySelectorAll('table.boards tr.board')].map(row => ({
  board: row.dataset.board,
  cells: [...row.cells].map(cell => cell.innerText),
  overflowing: [...row.cells].filter(cell => cell.scrollWidth > cell.clientWidth + 1).length,
  charts: [...row.querySelectorAll('svg.levels')].map(svg => [...svg.querySelectorAll('rect')].map(bar => ({
    level: bar.dataset.level, pcs: Number(bar.dataset.pcs), height: bar.getBoundingClientRect().height})))}));
const routes = [...document.querySelectorAll('table.routes tbody tr')].map(row => row.innerText);
const out = document.createElement('pre');
out.id = 'measured';
out.textContent = JSON.stringify({rows, routes, folds, pageWidth: document.documentElement.scrollWidth,
  windowWidth: window.innerWidth});
document.body.appendChild(out);
</script>
)";

// Each row of the boards page holds its board's counts as the JSON report gives them, every
// board whatever --top, each bar as tall as its count on the board's own scale, and nothing
// reaches past the window.
TEST_F(RenderedReport, TheBoardsPageShowsEachBoardsCountsWithinTheWindow) {
    WriteAfterSet();
    WriteAll(Folder("pcs.jsonl"), Population(300));
    std::string run = "boards --dir " + Quoted(Folder("after")) + " --top 6 " + Quoted(Folder("pcs.jsonl"));
    Outcome json = Fleet(run + " --json --html " + Quoted(Folder("boards.html")));
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    rapidjson::Document report = ParseJson(json.Out);
    std::string html = ReadAll(Folder("boards.html"));
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find(" src="), std::string::npos);
    EXPECT_EQ(html.find(" href="), std::string::npos);

    rapidjson::Document measured = Measure(html, "boards-measure.html", kMeasureBoards);
    ASSERT_TRUE(measured.IsObject() && measured.HasMember("rows"));
    const rapidjson::Value& rows = measured["rows"];
    ASSERT_EQ(report["boards"].Size(), report["boardCount"].GetUint());
    ASSERT_EQ(rows.Size(), report["boards"].Size());
    ASSERT_GT(rows.Size(), 6u);
    for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
        const rapidjson::Value &row = rows[i], &board = report["boards"][i];
        std::string label = std::string(board["vendor"].GetString()).substr(2) + ":" +
                            std::string(board["device"].GetString()).substr(2);
        SCOPED_TRACE(label);
        EXPECT_EQ(std::string(row["board"].GetString()), label);
        EXPECT_EQ(std::string(row["cells"][0].GetString()), label);
        EXPECT_EQ(std::string(row["cells"][1].GetString()), board["name"].GetString());
        EXPECT_EQ(std::string(row["cells"][2].GetString()), std::to_string(board["pcs"].GetUint()));
        EXPECT_EQ(row["overflowing"].GetInt(), 0);
        ASSERT_EQ(row["charts"].Size(), 2u);
        const char* tiers[] = {"dx9", "dx11"};
        for (rapidjson::SizeType t = 0; t < 2; ++t) {
            const rapidjson::Value& bars = row["charts"][t];
            ASSERT_EQ(bars.Size(), t == 0 ? 11u : 10u);
            double most = 0;
            for (const auto& bar : bars.GetArray()) {
                EXPECT_EQ(bar["pcs"].GetUint64(), board[tiers[t]][bar["level"].GetString()].GetUint64());
                most = std::max(most, bar["pcs"].GetDouble());
            }
            for (const auto& bar : bars.GetArray())
                EXPECT_NEAR(bar["height"].GetDouble(), 30.0 * bar["pcs"].GetDouble() / most, 0.5)
                    << tiers[t] << " level " << bar["level"].GetString();
        }
    }
    // The routes of both tiers, each with its count.
    const rapidjson::Value& routes = measured["routes"];
    ASSERT_EQ(routes.Size(), 7u + 9u);
    EXPECT_EQ(std::string(routes[3].GetString()).rfind("nvidia-kepler\t" + std::to_string(report["routes"]["dx9"]["nvidia-kepler"].GetUint()) + "\t", 0),
              0u)
        << routes[3].GetString();
    EXPECT_LE(measured["pageWidth"].GetInt(), measured["windowWidth"].GetInt());
    Screenshot(Folder("boards.html"), "fleet-boards-report.png");
}

// Boards of millions of PCs with long names: the counts with thousands separators, and the
// page as wide as the window; past the first 50 boards, the rest in a fold that says how many.
TEST_F(RenderedReport, BoardsOfMillionsOfPcsWithLongNamesFitTheWindow) {
    BoardsTally tally;
    tally.Folder = "overrides/" + std::string(150, 'f');
    for (uint32_t device = 1; device <= 60; ++device) {
        BoardTally& board = tally.Boards[BoardKey{0x10DE, device}];
        board.Name = "GK104GLM [Quadro K5100M] " + std::string(device % 12 * 20, 'x') + " mobile workstation";
        board.Pcs = 1000000 + device;
        board.Dx9.Levels[10] = 900000, board.Dx9.Levels[3] = board.Pcs - 900000;
        board.Dx9.Routes[RouteNvidiaKepler] = board.Pcs;
        board.Dx9.Limited = {board.Pcs, 0, 0};
        board.Dx11.Levels[9] = board.Pcs;
        board.Dx11.Routes[RouteNvidiaMaxwell] = board.Pcs - 1234567 % board.Pcs;
        board.Dx11.Routes[RouteNotGraded] = 1234567 % board.Pcs;
        board.Overrides[123456789] = board.Pcs;
        tally.Pcs += board.Pcs;
        tally.Dx9.Routes[RouteNvidiaKepler] += board.Pcs;
    }
    BoardsView view;
    std::string html = BoardsHtml(tally, view);
    EXPECT_NE(html.find("<td>1,000,012</td>"), std::string::npos);
    EXPECT_NE(html.find("All 60 boards: the first 50 here, the other 10 folded below them."), std::string::npos);
    EXPECT_NE(html.find("123456789: 1,000,007"), std::string::npos);
    rapidjson::Document measured = Measure(html, "boards-millions.html", kMeasureBoards);
    ASSERT_TRUE(measured.IsObject() && measured.HasMember("rows"));
    ASSERT_EQ(measured["rows"].Size(), 60u);
    ASSERT_EQ(measured["folds"].Size(), 1u);
    EXPECT_EQ(std::string(measured["folds"][0].GetString()), "The other 10 boards (open to see them)");
    for (const auto& row : measured["rows"].GetArray()) EXPECT_EQ(row["overflowing"].GetInt(), 0) << row["board"].GetString();
    EXPECT_LE(measured["pageWidth"].GetInt(), measured["windowWidth"].GetInt());
    WriteAll(Folder("boards-millions.html"), html);
    Screenshot(Folder("boards-millions.html"), "fleet-boards-report-1e6.png");
}

// What the page shows of a PC is the PC's, never markup: ids, commentary lines and folders
// reach the page escaped.
TEST(ComparisonPage, EscapesWhatComesFromThePcsAndTheSets) {
    Comparison c;
    c.BeforeSet.Folder = "old<i>";
    c.AfterSet.Folder = "new&\"";
    Levels before, after;
    before.Return = after.Return = 3;
    before.Dx9 = 5, after.Dx9 = 6;
    CountPc(c, before, after);
    c.Moved = 1;
    MovedPc pc;
    pc.Id = "<b>PC</b> & 'co'";
    pc.Before = before, pc.After = after;
    pc.DifferingLines = {"-DX9C: <script>x</script>"};
    c.FirstMoved.push_back(pc);
    std::string html = ComparisonHtml(c);
    EXPECT_NE(html.find("<td class=\"id\">&lt;b&gt;PC&lt;/b&gt; &amp; &#39;co&#39;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("-DX9C: &lt;script&gt;x&lt;/script&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("Before: old&lt;i&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("After: new&amp;&quot;"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

// Control characters of a PC's id, its lines, a folder or a board's name show in every page as
// the text reports show them (\x1B), so that a page holds none of them raw.
TEST(Pages, ShowControlCharactersAsTheTextReportsDo) {
    const std::string raw = std::string("a\x1B[31mb\x07") + '\0' + "c\x7F", shown = "a\\x1B[31mb\\x07\\x00c\\x7F";
    Comparison c;
    c.BeforeSet.Folder = c.AfterSet.Folder = raw;
    Levels before, after;
    before.Return = after.Return = 3;
    before.Dx9 = 5, after.Dx9 = 6;
    CountPc(c, before, after, BoardKey{0x10DE, 0x13C2});
    c.MovedBoards.begin()->second.Name = raw;
    c.FirstMoved.push_back({raw, before, after, {"+DX9C: " + raw}});
    c.Refused = 1;
    c.FirstRefused.push_back({raw, raw});
    BoardsTally tally;
    tally.Folder = raw;
    tally.Pcs = 1;
    BoardTally& board = tally.Boards[BoardKey{0x10DE, 0x13C2}];
    board.Name = raw;
    board.Pcs = 1;
    const struct {
        const char* Page;
        std::string Html;
        size_t Texts;  // the times it shows one of them: the folders in each chart's caption too
    } pages[] = {{"compare and merge", ComparisonHtml(c), 13}, {"boards", BoardsHtml(tally, BoardsView()), 2}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Page);
        size_t found = 0;
        for (size_t at = 0; (at = page.Html.find(shown, at)) != std::string::npos; at += shown.size()) ++found;
        EXPECT_EQ(found, page.Texts) << page.Html;
        EXPECT_EQ(std::count_if(page.Html.begin(), page.Html.end(),
                                [](char byte) { return (unsigned char)byte < 0x20 ? byte != '\n' : byte == 0x7F; }),
                  0);
    }
}

}  // namespace

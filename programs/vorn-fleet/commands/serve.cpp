// vorn-fleet serve: the population read and graded once, then the console served over it: the
// pending edits of DIR's override files kept in the edits folder, each edit graded again on the
// PCs that read the entry, until SIGINT or SIGTERM.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "commands/commands.h"
#include "commands/finish.h"
#include "console/compare_view.h"
#include "console/edit_state.h"
#include "console/http_routes.h"
#include "console/http_server.h"
#include "console/population.h"
#include "console/server_token.h"

namespace {

using console::Outcome;

volatile sig_atomic_t stopAsked = 0;

void AskStop(int) { stopAsked = 1; }

// The population put on the edited set after a change of the edits from `before`. A change that
// no PC reads otherwise (a value set to its default) still changes the files' bytes, which
// compare names by their hashes, so the set is handed on even when nothing is graded again.
Outcome Regrade(console::Population& population, const console::EditState& edits, const OverrideSet& before,
                std::string* why) {
    std::vector<console::EntryName> changed = console::EntriesThatDiffer(before, console::EditedSet(edits));
    return console::UseEditedSet(population, console::EditedSet(edits), changed, why) ? Outcome::Done : Outcome::Failed;
}

// The reports of one version of the edits, each made when it is first asked for.
struct KeptReports {
    unsigned long Version = (unsigned long)-1;
    std::map<size_t, std::string> Compare, Views;  // by the PCs listed
    std::string Boards;
};

// The slot of the report that lists `list` PCs: a few lists are kept, so that a client asking
// for every length costs no more than that.
std::string& SlotOf(std::map<size_t, std::string>& reports, size_t list) {
    if (reports.size() >= 8 && reports.count(list) == 0) reports.clear();
    return reports[list];
}

// The report kept in `slot`, made first when there is none; a report that could not be made
// ("": a worker stopped) is not kept.
std::string Kept(std::string& slot, const std::function<std::string()>& make) {
    if (slot.empty()) slot = make();
    return slot;
}

const size_t kEffectsKept = 256;

// What each edit alone does against the baseline. It depends on nothing else, so it is found
// once for each edit and kept, a few hundred bytes to some 100 KB an edit (as many moved
// boards as it moves), kEffectsKept at most.
std::function<std::string(const console::EntryEdit&)> EffectAlone(console::EditState& edits,
                                                                  console::Population& population) {
    auto found = std::make_shared<std::map<std::string, std::string>>();
    return [&edits, &population, found](const console::EntryEdit& edit) {
        const console::EntryName& entry = edit.Entry;
        std::string key = entry.File + '\0' + entry.Section + '\0' + entry.Key + '\0' + (edit.Remove ? "-" : "=" + edit.Value);
        auto kept = found->find(key);
        if (kept != found->end()) return kept->second;
        std::string effect = console::EditEffectJson(population, console::BaselineSet(edits), edit);
        // Bounded: a long session's edits undone and made again are found again when asked for.
        if (found->size() >= kEffectsKept) found->clear();
        if (!effect.empty()) (*found)[key] = effect;
        return effect;
    };
}

// The console's state: the edits' store and the population that follows it.
console::ConsoleState HeldState(const FleetOptions& options, console::EditState& edits, console::Population& population) {
    console::ConsoleState state;
    state.Version = [&edits] { return console::EditVersion(edits); };
    auto change = [&edits, &population](const std::function<bool(std::string*)>& make, std::string* why) {
        OverrideSet before = console::EditedSet(edits);
        if (!make(why)) return console::JournalFailed(edits) ? Outcome::Failed : Outcome::Refused;
        return Regrade(population, edits, before, why);
    };
    state.Edit = [&edits, change](const console::EntryEdit& edit, std::string* why) {
        return change([&](std::string* refusal) { return console::ApplyEdit(edits, edit, refusal); }, why);
    };
    state.Undo = [&edits, change](std::string* why) {
        return change([&](std::string* refusal) { return console::Undo(edits, refusal); }, why);
    };
    state.Redo = [&edits, change](std::string* why) {
        return change([&](std::string* refusal) { return console::Redo(edits, refusal); }, why);
    };
    state.Save = [&edits](std::vector<console::SavedFile>* written, std::string* why) {
        return console::Save(edits, written, why) ? Outcome::Done : Outcome::Failed;
    };
    state.Pending = [&edits] { return console::PendingEdits(edits); };
    std::string before = options.OverrideFolder, after = options.EditsFolder;
    // Every client of a state asks for the same reports: each is made once for the version of
    // the edits it reports, and kept until the edits change. The baseline's boards never do.
    auto kept = std::make_shared<KeptReports>();
    auto current = [&edits, kept]() -> KeptReports& {
        if (kept->Version != console::EditVersion(edits)) {
            *kept = KeptReports();
            kept->Version = console::EditVersion(edits);
        }
        return *kept;
    };
    state.CompareJson = [&population, before, after, current](size_t list) {
        return Kept(SlotOf(current().Compare, list), [&] { return console::CompareJson(population, before, after, list); });
    };
    state.BoardsJson = [&population, after, current] {
        return Kept(current().Boards, [&] { return console::BoardsJson(population, after); });
    };
    auto baselineBoards = std::make_shared<std::string>();
    state.BaselineBoardsJson = [&population, before, baselineBoards] {
        return Kept(*baselineBoards, [&] { return console::BaselineBoardsJson(population, before); });
    };
    state.EffectAlone = EffectAlone(edits, population);
    std::vector<std::string> inputs = options.Inputs;
    state.CompareView = [&population, before, after, inputs, current](size_t list, std::string* html, std::string* why) {
        std::string& view = SlotOf(current().Views, list);
        if (view.empty() &&
            !console::CompareView(console::CompareJson(population, before, after, list), inputs, &view, why))
            return (view.clear(), false);
        *html = view;
        return true;
    };
    state.BoardJson = [&population](const BoardKey& board, size_t examples) {
        return console::BoardJson(population, board, examples);
    };
    return state;
}

// Serves until SIGINT or SIGTERM: a watcher turns the signal, which only sets a flag, into a
// stop of the server.
int Serve(const FleetOptions& options, console::ConsoleRoutes& routes) {
    console::HttpServer* server = nullptr;
    int port = 0;
    std::string error;
    auto handler = [&routes](const console::HttpRequest& request) { return console::Route(request, routes); };
    if (!console::OpenServer(options.ListenAddress, options.ListenPort, console::ServerLimits(), handler, &server, &port,
                             &error))
        return Fail(error);
    routes.Door.Hosts = console::AdmittedHosts(options.ListenAddress, port);
    std::string warning = console::ListenWarning(options.ListenAddress);
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
    std::string host = options.ListenAddress.find(':') != std::string::npos ? "[" + options.ListenAddress + "]"
                                                                            : options.ListenAddress;
    bool printed = std::printf("Serving http://%s:%d/?token=%s\n", host.c_str(), port, routes.Door.Token.c_str()) > 0;
    if (std::fflush(stdout) != 0 || !printed) {
        console::CloseServer(server);
        return Fail("cannot write the server's address to standard output");
    }
    struct sigaction stop = {};
    stop.sa_handler = AskStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!stopAsked && !done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        console::StopServer(*server);
    });
    bool served = console::RunServer(*server);
    done = true;
    watcher.join();
    console::CloseServer(server);
    return served || stopAsked ? 0 : Fail("the server stopped");
}

}  // namespace

int RunServe(const FleetOptions& options) {
    std::string error;
    console::ConsoleRoutes routes;
    if (!console::NewToken(&routes.Door.Token, &error)) return Fail(error);
    console::EditState* edits = nullptr;
    if (!console::OpenEdits(options.OverrideFolder, options.EditsFolder, &edits, &error)) return Fail(error);
    console::Population* population = nullptr;
    if (!console::LoadPopulation(options, console::BaselineSet(*edits), &population, &error)) {
        console::CloseEdits(edits);
        return Fail(error);
    }
    int status = 0;
    // The journal's edits, when there are any, are put in use before the first request.
    if (Regrade(*population, *edits, console::BaselineSet(*edits), &error) != Outcome::Done) status = Fail(error);
    if (status == 0) {
        routes.State = HeldState(options, *edits, *population);
        status = Serve(options, routes);
    }
    console::ClosePopulation(population);
    console::CloseEdits(edits);
    return status;
}

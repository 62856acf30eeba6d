// The population read as compare reads it and graded under the baseline, each PC kept by the
// worker that graded it.
#include <algorithm>
#include <deque>
#include <set>

#include "commands/finish.h"
#include "commands/pc_run.h"
#include "console/population_holder.h"
#include "console/population_state.h"
#include "console/population_wire.h"
#include "tallies/board_names.h"

namespace console {

namespace {

// Batches as compare's workers get them, so that a PC costs the pipes a small share of a
// system call; two a worker in flight, so that none waits for work and the pipes never fill.
const size_t kPcsPerBatch = 128;
const size_t kBatchBytes = 256 * 1024;
const size_t kBatchesPerWorker = 2;

// Takes the answers to one batch, in order: refusals said and kept for the list, the graded
// PCs counted by kind and their NVIDIA names by board.
bool TakeBatch(Population& population, BoardsTally& names, const std::string& batch, ProgressLine& progress,
               bool* tooManyBoards) {
    WireReader answers(batch);
    std::string_view answer;
    while (!answers.AtEnd()) {
        if (!answers.Bytes(&answer)) return false;
        progress.Done();
        WireReader wire(answer);
        uint32_t kind;
        Refusal refusal;
        if (!ReadAnswerKind(wire, &kind, &refusal)) return false;
        if (kind == kRefused) {
            ReportRefusal(refusal, progress);
            ++population.Refused;
            ListRefusal(refusal, kMaxListed, &population.FirstRefused);
            continue;
        }
        std::string pcKind, nvidiaName;
        if (kind != kGraded || !wire.Bytes(&pcKind) || !wire.Bytes(&nvidiaName) || !wire.AtEnd() ||
            !CountKind(population, pcKind, 1))
            return false;
        if (!CountBoardPc(names, population.Kinds[pcKind].Now, nvidiaName)) *tooManyBoards = true;
    }
    return true;
}

// The next batch of tasks as a Hold request; false when the input has no more.
bool NextBatch(FleetInput& input, ProgressLine& progress, uint32_t number, std::string* request) {
    request->clear();
    PutNumber(request, kHold);
    PutNumber(request, number);
    size_t pcs = 0, start = request->size();
    InputPiece piece;
    while (pcs < kPcsPerBatch && request->size() - start < kBatchBytes && input.Next(&piece)) {
        PutBytes(request, EncodeInputPiece(piece));
        pcs += PcsIn(piece);
    }
    progress.Handed(pcs);
    return request->size() > start;
}

bool HoldAll(const FleetOptions& options, FleetInput& input, Population& population, BoardsTally& names,
             std::string* error) {
    ProgressLine progress(ShowProgress(options), input);
    std::deque<size_t> inFlight;  // the worker of each batch sent, oldest first
    std::vector<size_t> sent(population.Workers.size(), 0);
    std::string request, answer;
    uint32_t number = 0;
    bool more = true, tooManyBoards = false;
    size_t next = 0;
    while (!tooManyBoards) {
        while (more && sent[next] < kBatchesPerWorker) {
            if (!(more = NextBatch(input, progress, number, &request))) break;
            if (!SendRequest(population.Workers[next], request)) return (*error = "a worker process stopped", false);
            ++number;
            ++sent[next];
            inFlight.push_back(next);
            next = (next + 1) % population.Workers.size();
        }
        if (inFlight.empty()) break;
        // Each worker answers in the order it was asked, so the oldest batch's answer comes first.
        size_t worker = inFlight.front();
        inFlight.pop_front();
        --sent[worker];
        if (!ReceiveAnswer(population.Workers[worker], &answer))
            return (*error = "a worker process stopped before its work was done", false);
        if (!TakeBatch(population, names, answer, progress, &tooManyBoards))
            return (*error = "a worker's answer was damaged", false);
    }
    progress.Clear();
    if (tooManyBoards) return (*error = TooManyBoards(), false);
    return true;
}

// Every worker told that the input is all held (kSettle), and its answer awaited.
bool Settle(Population& population, std::string* error) {
    std::string request, answer;
    PutNumber(&request, kSettle);
    for (HeldWorker& worker : population.Workers)
        if (!SendRequest(worker, request)) return (*error = "a worker failed after the input was read", false);
    for (HeldWorker& worker : population.Workers) {
        if (!ReceiveAnswer(worker, &answer)) return (*error = "a worker failed after the input was read", false);
        WireReader wire(answer);
        uint32_t kind = 0;
        if (!wire.Number(&kind) || kind != kSettle || !wire.AtEnd())
            return (*error = "a worker failed after the input was read", false);
    }
    return true;
}

}  // namespace

bool LoadPopulation(const FleetOptions& options, const OverrideSet& baseline, Population** population,
                    std::string* error) {
    // As compare opens its run, but the workers, which live apart, always read the files.
    FleetInput input;
    if ((!options.PciIds.empty() && !PciIdsReadable(options.PciIds, error)) || !input.Open(options.Inputs, true, error))
        return false;
    Population* loaded = new Population();
    loaded->Baseline = loaded->Edited = baseline;
    loaded->Inputs = options.Inputs;
    const OverrideSet* held = &loaded->Baseline;
    AnswerRequest serve = [held](std::string_view request, std::string* answer) {
        AnswerHolderRequest(*held, request, answer);
    };
    BoardsTally names;
    if (!StartHeldWorkers(std::max(1, JobsFor(options)), serve, &loaded->Workers, error) ||
        !HoldAll(options, input, *loaded, names, error)) {
        ClosePopulation(loaded);
        return false;
    }
    if (!Settle(*loaded, error)) {
        ClosePopulation(loaded);
        return false;
    }
    std::set<BoardKey> boards;
    for (const auto& board : names.Boards) {
        boards.insert(board.first);
        if (!board.second.NvidiaNames.empty()) loaded->NvidiaNames[board.first] = board.second.NvidiaNames;
    }
    loaded->DatabaseNames = NamesOf(options, boards);
    loaded->BaselineKinds = loaded->Kinds;
    *population = loaded;
    return true;
}

}  // namespace console

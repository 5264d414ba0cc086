// Starting the editor: `korvane-skin-editor --screenshot` as a whole process, until it has saved
// its first painted window, against a bare Qt program with the same menu and six tabs that grabs
// itself the same way. Each run starts both, one after the other, so a change in the machine's
// load hits both sides alike.
#include <benchmark/benchmark.h>

#if defined(KV_EDITOR_PATH) && defined(KV_START_FLOOR_PATH)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ratio.h"

extern char** environ;

namespace {

// Runs the program with the screenshot arguments; the seconds it took, or -1 on failure.
double RunOnce(const char* program, bool isEditor) {
    const std::string out = "/tmp/kv_bench_start_" + std::to_string(::getpid()) + ".png";
    std::string arg0 = program, flag = "--screenshot", path = out;
    char* editorArgs[] = {arg0.data(), flag.data(), path.data(), nullptr};
    char* floorArgs[] = {arg0.data(), path.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, isEditor ? editorArgs : floorArgs,
                      environ) != 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ::unlink(out.c_str());
    return took.count();
}

// The floor's times of the pairs BM_EditorStart ran, in its order. The floor benchmark reports
// these rather than starting programs of its own: both medians then come from the same pairs,
// seconds apart at most, whatever the machine does in between. So it must run right after
// BM_EditorStart, with as many runs and no warm-up (as `make bench` runs them).
std::vector<double>& PairedFloorTimes() {
    static std::vector<double> times;
    return times;
}

void BM_EditorStart(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (auto _ : state) {
        // Which program goes first alternates too, so neither always finds the other's files
        // freshly read.
        const bool editorFirst = PairedFloorTimes().size() % 2 == 0;
        double editor = -1, floor = -1;
        if (editorFirst) editor = RunOnce(KV_EDITOR_PATH, true);
        floor = RunOnce(KV_START_FLOOR_PATH, false);
        if (!editorFirst) editor = RunOnce(KV_EDITOR_PATH, true);
        if (editor < 0 || floor < 0) {
            state.SkipWithError("a program did not start or failed");
            break;
        }
        PairedFloorTimes().push_back(floor);
        state.SetIterationTime(editor);
    }
}

void BM_EditorStartFloor(benchmark::State& state) {
    static size_t next = 0;
    for (auto _ : state) {
        if (next >= PairedFloorTimes().size()) {
            state.SkipWithError("runs only after BM_EditorStart, whose pairs it reports");
            break;
        }
        state.SetIterationTime(PairedFloorTimes()[next++]);
    }
}

}  // namespace

// One pair per run, and the median of the runs: a start that the machine happens to slow down
// moves a median far less than a mean.
BENCHMARK(BM_EditorStart)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStartFloor)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);

// Manual-time runs carry their settings in their names.
KV_BENCH_RATIO(editor_start, "BM_EditorStart/iterations:1/repeats:15/manual_time",
               "BM_EditorStartFloor/iterations:1/repeats:15/manual_time", 1.25);

#endif

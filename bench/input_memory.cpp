// Peak memory and time of `check` and `compile` against the size of hostile
// input: lines of junk, one enormous line, and one record repeated. Each
// benchmark runs the command as the program does (the documents on a disk,
// read by the command, checked with the default cap of 100 messages) and
// reports the process's peak resident memory (getrusage's ru_maxrss) beside
// the input's size. The peak is the process's: run one shape a process to
// read it (bench/input_memory.sh does).
//
//   input_memory_benchmarks [--lines N] [--line-bytes N] [--records N] [benchmark flags]
//
// --lines is the short junk shape (the long one has ten times as many),
// --line-bytes the one line, --records the repeated record; the defaults
// are a tenth of the sizes docs/internals.md gives figures for.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/memory_disk.h"
#include "tool/check_command.h"
#include "tool/compile_command.h"

namespace {

size_t junk_lines = 100000;
size_t line_bytes = 10000000;
size_t repeated_records = 100000;

double peak_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

using command = int (*)(int, char**, runtime::disk&, std::ostream&, std::ostream&);

// Runs `name` of the tool on the two documents, as the program would.
void run_command(benchmark::State& state, command run, const char* name, const std::string& line,
                 const std::string& train) {
  test_support::memory_disk d;
  d.files["/w/l_linea.txt"] = line;
  d.files["/w/l_1-.txt"] = train;
  d.directories.insert("/out");
  for (auto _ : state) {
    std::vector<std::string> args = {"scenario-tool",  name,      "--line",
                                     "/w/l_linea.txt", "--train", "/w/l_1-.txt"};
    if (std::strcmp(name, "compile") == 0) args.insert(args.end(), {"--out", "/out"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    benchmark::DoNotOptimize(run(static_cast<int>(argv.size()), argv.data(), d, out, err));
  }
  const double input_mib = static_cast<double>(line.size() + train.size()) / (1024.0 * 1024.0);
  state.counters["input_MiB"] = input_mib;
  state.counters["peak_MiB"] = peak_mib();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(line.size() + train.size()));
}

// A line description of 20 000 m with nothing on it, and a train document
// with its header values and `records`.
std::string line_description() {
  return "[generale]\r\nlunghezza percorso,    20000\r\n"
         "progressiva chilometrica uno,    0,    0,    1\r\n"
         "progressiva chilometrica due,    0,    0,    0\r\n"
         "progressiva chilometrica tre,    0,    0,    0\r\n"
         "sfondo uno,    1\r\nsfondo due,    0\r\nsfondo tre,    0\r\n"
         "ripetizione segnali 4 codici,    0,    0\r\n[tracciato]\r\npendenza,    0,    0\r\n"
         "[fine]\r\n";
}
std::string train_document(const std::string& records = "") {
  return "[generale]\r\npercentuale massa frenata,    120\r\nnumero vetture,    5\r\n"
         "orologio,    8,    0,    0\r\nsabbia,    1\r\nvelocita,    0,    100\r\n"
         "aderenza,    0,    8\r\n" +
         records + "[fine]\r\n";
}

std::string junk_train(size_t lines) {
  return "[generale]\r\n" + repeated("xx\n", lines) + "[fine]\r\n";
}

void BM_CheckJunkLines(benchmark::State& state) {
  run_command(state, tool::check_command, "check", line_description(), junk_train(junk_lines));
}
void BM_CheckTenTimesTheJunkLines(benchmark::State& state) {
  run_command(state, tool::check_command, "check", line_description(), junk_train(junk_lines * 10));
}
void BM_CompileJunkLines(benchmark::State& state) {
  run_command(state, tool::compile_command, "compile", line_description(), junk_train(junk_lines));
}
void BM_CheckOneLineDescriptionLine(benchmark::State& state) {
  run_command(state, tool::check_command, "check",
              "[generale]\r\n" + std::string(line_bytes, 'a') + "\r\n[fine]\r\n", train_document());
}
void BM_CheckOneTrainDocumentLine(benchmark::State& state) {
  run_command(state, tool::check_command, "check", line_description(),
              "[generale]\r\n" + std::string(line_bytes, 'a') + "\r\n[fine]\r\n");
}
void BM_CheckRepeatedSignals(benchmark::State& state) {
  run_command(state, tool::check_command, "check", line_description(),
              train_document(repeated("segnale,  1000,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0\n",
                                      repeated_records)));
}

// Takes the size arguments out of argv, leaving the benchmark's own.
void take_sizes(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    size_t* size = std::strcmp(argv[i], "--lines") == 0        ? &junk_lines
                   : std::strcmp(argv[i], "--line-bytes") == 0 ? &line_bytes
                   : std::strcmp(argv[i], "--records") == 0    ? &repeated_records
                                                               : nullptr;
    if (size && i + 1 < *argc) {
      *size = std::strtoull(argv[++i], nullptr, 10);
      continue;
    }
    argv[kept++] = argv[i];
  }
  *argc = kept;
}

}  // namespace

BENCHMARK(BM_CheckJunkLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckTenTimesTheJunkLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CompileJunkLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckOneLineDescriptionLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckOneTrainDocumentLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckRepeatedSignals)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  take_sizes(&argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// scriptfuzz Trova.exe CORPUS_FOLDER [--runs N] [--seed S] [--workers W] [--timeout SECONDS]
//            [--budget SECONDS] [--keep FOLDER] [--only INDEX]
// Mutates the project's own test scripts (tests/scripts) and plays each mutant in the
// real Trova.exe with message boxes turned into lines (TROVA_TEST_NOBOX=1) and a
// timeout. A run must end in a clean error (non-zero exit with a reported error) or a
// clean run; it fails the fuzz run when it crashes (non-zero exit without a reported
// error, or a fault text of the platform or of Trova's fault report) or shows a box.
// A run that does not end in time is counted as a hang and listed with its mutations:
// the mutant's own endless loop. Run N is the same mutant for the same seed; --only N
// plays that one again and keeps it. With --budget no run starts once that many seconds
// have passed, so that the whole run ends within the budget plus one timeout on a slow
// machine (the runs not started are counted). Exit code 0 when nothing crashed.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/driver/gui_driver.h"
#include "tests/fuzz/script_mutator.h"
#include "tests/runner/script_files.h"
#include "tests/runner/trova_launcher.h"

using namespace trova::fuzz;
using guidriver::ToUtf8;
using trova::scripttest::CollectScripts;
using trova::scripttest::TRunResult;
using trova::scripttest::TTrovaLauncher;
using trova::scripttest::WindowsPath;

namespace {

struct TOptions {
  std::wstring trova;
  std::wstring corpus;
  size_t runs = 200;
  uint64_t seed = 12;
  size_t workers = 3;
  int timeoutSeconds = 10;
  int budgetSeconds = 0;  // 0: no budget
  std::wstring keep;
  long long only = -1;
};

struct TSeedScript {
  std::wstring name;
  std::vector<std::string> lines;
};

enum class TOutcome { CleanRun, CleanError, Hang, Crash, Box, NoStart };

struct TRunRecord {
  size_t index = 0;
  TOutcome outcome = TOutcome::CleanRun;
  std::wstring seedName;
  std::vector<std::string> steps;
  std::wstring detail;
};

std::mutex g_printLock;

void Print(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_printLock);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Scripts that need the runner's timing, or whose builtins reach outside the test
// (programs, files, keys, the mouse, power, sound and speech devices, sensors), are no
// seeds: a mutation could set them off unguarded.
bool UsableSeed(const std::string& text) {
  static const char* const kDirectives[] = {"// SKIP:", "// PRESS STOP:", "// TIMEOUT:", "// SCRIPT:"};
  static const char* const kReaching[] = {"POFF",     "DOSCMD",   "EXEC",    "POWERSHELL", "DELETEFILE", "FDELLINE",
                                          "WRITEINI", "DELETEINI", "SCKEY",  "KBD",        "BTN",        "MMV",
                                          "LOCKHARD", "SENDSTR",  "CTRLWIN", "CLKITEM",    "FPUT",       "FOPEN",
                                          "SETHOTKEY", "SOUND",   "DROPFILE", "CREATEOLEOBJ", "DEF_DLL", "SPEAK",
                                          "RECOSTATE", "DICTATE", "SENSOR"};
  const std::string upper = Upper(text);
  for (const char* d : kDirectives)
    if (upper.find(d) != std::string::npos) return false;
  for (const char* word : kReaching)
    if (upper.find(word) != std::string::npos) return false;
  return true;
}

void CollectSeeds(const std::wstring& folder, std::vector<TSeedScript>& seeds) {
  std::vector<std::wstring> scripts;
  CollectScripts(folder, scripts);
  for (const std::wstring& path : scripts) {
    std::ifstream in(path.c_str(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (!UsableSeed(text)) continue;
    TSeedScript seed{path.substr(path.find_last_of(L'\\') + 1), {}};
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      seed.lines.push_back(std::move(line));
      start = end + 1;
    }
    seeds.push_back(std::move(seed));
  }
}

// Texts that only a crash leaves on standard error: the platform's, or the fault
// report's line.
bool ShowsFault(const std::wstring& stream) {
  static const wchar_t* const kFaultTexts[] = {L"nhandled exception", L"nhandled page fault", L"stack overflow",
                                               L"unexpected fault", L"terminate called"};
  for (const wchar_t* t : kFaultTexts)
    if (stream.find(t) != std::wstring::npos) return true;
  return false;
}

// setsExitCode: the mutant holds EXITEXIT, which ends a run with any code it likes.
TOutcome Classify(const TRunResult& run, const std::wstring& errorStream, bool setsExitCode,
                  std::wstring& detail) {
  if (run.abortReason.rfind(L"a message box", 0) == 0) return detail = run.abortReason, TOutcome::Box;
  if (run.abortReason.rfind(L"no end after", 0) == 0) return TOutcome::Hang;
  if (!run.abortReason.empty()) return detail = run.abortReason, TOutcome::NoStart;
  if (ShowsFault(errorStream)) return detail = errorStream, TOutcome::Crash;
  if (run.exitCode != 0 && run.boxes.empty() && !setsExitCode) {
    detail = L"exit code " + std::to_wstring(run.exitCode) + L" without a reported error";
    return TOutcome::Crash;
  }
  return run.exitCode != 0 ? TOutcome::CleanError : TOutcome::CleanRun;
}

bool WriteLines(const std::wstring& path, const std::vector<std::string>& lines) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  return bool(out);
}

class TFuzzRun {
 public:
  TFuzzRun(const TOptions& options, const std::vector<TSeedScript>& seeds)
      : options_(options), seeds_(seeds), startedAt_(GetTickCount64()) {}

  // Plays the runs on the workers; false when a worker could not start.
  bool Play() {
    std::vector<std::thread> workers;
    const size_t count = options_.only >= 0 ? 1 : std::max<size_t>(1, options_.workers);
    for (size_t w = 0; w < count; ++w) workers.emplace_back([this, w] { Work(w); });
    for (std::thread& t : workers) t.join();
    return !workerFailed_;
  }

  const std::vector<TRunRecord>& Records() const { return records_; }
  bool BudgetSpent() const { return budgetSpent_; }

 private:
  bool OverBudget() const {
    return options_.budgetSeconds > 0 &&
           GetTickCount64() - startedAt_ >= static_cast<ULONGLONG>(options_.budgetSeconds) * 1000;
  }

  void Work(size_t worker) {
    TTrovaLauncher launcher;
    std::wstring error;
    if (!launcher.Prepare(options_.trova, error, L"_fz" + std::to_wstring(worker))) {
      Print("worker " + std::to_string(worker) + " cannot start: " + ToUtf8(error));
      workerFailed_ = true;
      return;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"TrovaFuzz" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(worker);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (;;) {
      const size_t index = options_.only >= 0 ? size_t(options_.only) : next_++;
      if (options_.only < 0 && index >= options_.runs) break;
      if (options_.only < 0 && OverBudget()) {
        budgetSpent_ = true;
        break;
      }
      RunOne(launcher, folder, index);
      if (options_.only >= 0) break;
    }
  }

  void RunOne(TTrovaLauncher& launcher, const std::wstring& folder, size_t index) {
    TRandom random(options_.seed * 0x9E3779B97F4A7C15ull + index);
    const TSeedScript& seed = seeds_[random.Below(seeds_.size())];
    const std::string name = "fuzz_" + std::to_string(index) + ".tqv";
    const TMutant mutant = Mutate(seed.lines, random, name);
    const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end());
    TRunRecord record{index, TOutcome::NoStart, seed.name, mutant.steps, L""};
    if (!WriteLines(path, mutant.lines)) {
      record.detail = L"cannot write " + path;
    } else {
      const TRunResult run = launcher.Run(path, L"", options_.timeoutSeconds);
      bool setsExitCode = false;
      for (const std::string& line : mutant.lines)
        setsExitCode = setsExitCode || Upper(line).find("EXITEXIT") != std::string::npos;
      record.outcome = Classify(run, launcher.LastErrorStream(), setsExitCode, record.detail);
    }
    const bool interesting = record.outcome != TOutcome::CleanRun && record.outcome != TOutcome::CleanError;
    if (interesting || options_.only >= 0) Keep(path, name);
    DeleteFileW(path.c_str());
    std::lock_guard<std::mutex> lock(recordLock_);
    records_.push_back(std::move(record));
  }

  void Keep(const std::wstring& path, const std::string& name) {
    if (options_.keep.empty()) return;
    CreateDirectoryW(options_.keep.c_str(), nullptr);
    CopyFileW(path.c_str(), (options_.keep + L"\\" + std::wstring(name.begin(), name.end())).c_str(), FALSE);
  }

  const TOptions& options_;
  const std::vector<TSeedScript>& seeds_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> workerFailed_{false};
  std::atomic<bool> budgetSpent_{false};
  const ULONGLONG startedAt_;
  std::mutex recordLock_;
  std::vector<TRunRecord> records_;
};

const char* OutcomeName(TOutcome o) {
  switch (o) {
    case TOutcome::CleanRun: return "clean run";
    case TOutcome::CleanError: return "clean error";
    case TOutcome::Hang: return "HANG";
    case TOutcome::Crash: return "CRASH";
    case TOutcome::Box: return "BOX SHOWN";
    default: return "NOT PLAYED";
  }
}

bool ParseOptions(int argc, wchar_t** argv, TOptions& o) {
  if (argc < 3) return false;
  o.trova = argv[1];
  o.corpus = WindowsPath(argv[2]);
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::wstring key = argv[i], value = argv[i + 1];
    if (key == L"--runs") o.runs = size_t(_wtoi64(value.c_str()));
    else if (key == L"--seed") o.seed = uint64_t(_wtoi64(value.c_str()));
    else if (key == L"--workers") o.workers = size_t(_wtoi(value.c_str()));
    else if (key == L"--timeout") o.timeoutSeconds = _wtoi(value.c_str());
    else if (key == L"--budget") o.budgetSeconds = _wtoi(value.c_str());
    else if (key == L"--keep") o.keep = WindowsPath(value);
    else if (key == L"--only") o.only = _wtoi64(value.c_str());
    else return false;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    Print("usage: scriptfuzz Trova.exe CORPUS_FOLDER [--runs N] [--seed S] [--workers W] [--timeout SECONDS] "
          "[--budget SECONDS] [--keep FOLDER] [--only INDEX]");
    return 2;
  }
  std::vector<TSeedScript> seeds;
  CollectSeeds(options.corpus, seeds);
  if (seeds.empty()) {
    Print("no seed scripts in " + ToUtf8(options.corpus));
    return 2;
  }
  const ULONGLONG started = GetTickCount64();
  TFuzzRun fuzz(options, seeds);
  const bool played = fuzz.Play();
  std::vector<TRunRecord> records = fuzz.Records();
  std::sort(records.begin(), records.end(), [](const TRunRecord& a, const TRunRecord& b) { return a.index < b.index; });
  size_t counts[6] = {};
  for (const TRunRecord& r : records) {
    ++counts[size_t(r.outcome)];
    if (r.outcome == TOutcome::CleanRun || r.outcome == TOutcome::CleanError) {
      if (options.only < 0) continue;
    }
    std::string steps;
    for (const std::string& s : r.steps) steps += (steps.empty() ? "" : "; ") + s;
    Print(std::string(OutcomeName(r.outcome)) + ": run " + std::to_string(r.index) + " from " + ToUtf8(r.seedName) +
          " (" + steps + ")" + (r.detail.empty() ? "" : ": " + ToUtf8(r.detail)));
  }
  Print("fuzz: " + std::to_string(records.size()) + " scripts from " + std::to_string(seeds.size()) +
        " seeds (seed " + std::to_string(options.seed) + "): " + std::to_string(counts[size_t(TOutcome::CleanError)]) +
        " clean errors, " + std::to_string(counts[size_t(TOutcome::CleanRun)]) + " clean runs, " +
        std::to_string(counts[size_t(TOutcome::Crash)]) + " crashes, " + std::to_string(counts[size_t(TOutcome::Hang)]) +
        " hangs, " + std::to_string(counts[size_t(TOutcome::Box)]) + " boxes shown, " +
        std::to_string(counts[size_t(TOutcome::NoStart)]) + " not played" +
        (fuzz.BudgetSpent() ? ", " + std::to_string(options.runs - records.size()) + " not started (budget of " +
                                  std::to_string(options.budgetSeconds) + " s spent)"
                            : std::string()) +
        ", " + std::to_string((GetTickCount64() - started) / 1000) + " s");
  const bool failed = !played || counts[size_t(TOutcome::Crash)] > 0 || counts[size_t(TOutcome::Box)] > 0 ||
                      counts[size_t(TOutcome::NoStart)] > 0;
  return failed ? 1 : 0;
}

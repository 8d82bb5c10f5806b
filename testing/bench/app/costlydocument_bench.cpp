// The program's window answering its user while the page viewer draws an
// outside document that costs more than the viewer allows, in the real
// program as a user runs it: the documents are the user's own commands of
// the Help menu (USER_ACTIONS in the personal data folder), chosen there
// with the mouse, and while one is worked on the benchmark opens the Help
// menu by its key (Alt+H) and closes it with Escape again and again, each
// a round trip through the program's event loop: the key until the server
// shows the menu drawn, or gone. The costly inputs are the fuzzing seeds
// (HTML tables around nested lists, chains of tables, a cell spanning
// millions of columns; a PDF page of forms each drawing the one below ten
// times, an image of ten billion pixels; an SVG whose groups each use the
// one below ten times), beside a small page and the same answers with
// nothing drawn (Idle).
//
// Goal: every answer within 100 ms while the document is worked on, and
// the document shown or refused within 2 s at under 200 MB above the
// program's own use. The time of a run is the choice of the document until
// the viewer shows its page or the message that it cannot be shown (seen
// between two answers, so up to one answer late). Counters: answer_ms_max
// and answer_ms_median over the answers while the document was worked on
// (answers: how many), answer_ms_first the longest first answer after the
// choice (it waits for what the window does with the document before it
// hands it to the drawing thread), drawn (1 for a page, 0 for the message),
// program_mb (the program's resident memory at most, above what it held
// before the choice), helper_mb (the drawing helpers' peak resident
// memory) and memory_mb, their sum; memory is read from /proc every
// millisecond, so a peak between two reads is missed. An answer holds the
// benchmark's own looks at the server too: Idle gives that floor.
//
// Runs on the server with a window manager that SG_TEST_WM_DISPLAY names,
// as the program-level tests do, and takes the server's turn from them;
// the user, the sample unit and a small library are the benchmark's own,
// made with the real tools.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "testing/bench/fixediterations.h"

namespace costlydocument_bench {

using programdriver::STopLevel;
using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "Sorrelgate Library";
// A document not shown or refused by then counts as hanging.
constexpr auto kGiveUp = std::chrono::seconds(30);
// How long one answer may take before the benchmark stops waiting for it.
constexpr auto kAnswerGiveUp = std::chrono::seconds(10);

struct SDocument {
  const char* command;  // the command's name in the Help menu
  const char* seed;     // the fuzzing seed it opens
};
// In the Help menu's order, after its two entries of its own. The page
// shown between two runs comes first.
constexpr SDocument kDocuments[] = {
    {"Notes between runs", nullptr},
    {"Small page", "htmlpage/plain-page"},
    {"Tables around lists", "htmlpage/tables-around-lists"},
    {"Table chains", "htmlpage/table-chains"},
    {"Colspan millions", "htmlpage/colspan-millions"},
    {"Forms drawn tenfold", "pdfpage/forms-drawn-tenfold.pdf"},
    {"Image of billions", "pdfpage/image-of-billions.pdf"},
    {"Uses tenfold", "svgpicture/uses-tenfold.svg"},
};
constexpr size_t kBetweenRuns = 0;
constexpr size_t kHelpEntries = 2;
// The answers of a run with nothing drawn.
constexpr int kIdleAnswers = 10;
// The drawing helper's process name.
constexpr char kHelperName[] = "sgrenderhelper";

constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n"
    "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n";

bool IsDark(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100;
}

// The resident memory of a process, and its peak, in bytes (zero for a
// process gone).
struct SMemory {
  uint64_t resident = 0;
  uint64_t peak = 0;
};
SMemory MemoryOf(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  SMemory memory;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    uint64_t kilobytes = 0;
    fields >> name >> kilobytes;
    if (name == "VmRSS:") memory.resident = kilobytes << 10;
    if (name == "VmHWM:") memory.peak = kilobytes << 10;
  }
  return memory;
}

// The drawing helpers that a process's threads started and that still
// run. A child counts once it runs the helper: until then (between its
// fork and its exec) it shares the program's memory, and reads as large.
std::vector<std::string> HelpersOf(const std::string& pid) {
  std::vector<std::string> helpers;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/" + pid + "/task", error), end;
       !error && task != end; task.increment(error)) {
    std::ifstream list(task->path() / "children");
    for (std::string child; list >> child;) {
      std::string name;
      std::getline(std::ifstream("/proc/" + child + "/comm"), name);
      if (name == kHelperName) helpers.push_back(child);
    }
  }
  return helpers;
}

// Reads the program's and its drawing helpers' memory every millisecond
// on a thread of its own while it lives: the program's resident memory at
// most, and the largest peak of a helper (a helper is read until it ends;
// what it took after the last read is missed).
class CMemoryWatch {
 public:
  explicit CMemoryWatch(uint32_t pid)
      : m_pid(std::to_string(pid)), m_thread([this](std::stop_token stop) { Watch(stop); }) {}
  uint64_t ProgramMost() const { return m_programMost; }
  uint64_t HelperMost() const { return m_helperMost; }

 private:
  void Watch(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      m_programMost = std::max<uint64_t>(m_programMost, MemoryOf(m_pid).resident);
      for (const std::string& child : HelpersOf(m_pid))
        m_helperMost = std::max<uint64_t>(m_helperMost, MemoryOf(child).peak);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string m_pid;
  std::atomic<uint64_t> m_programMost{0};
  std::atomic<uint64_t> m_helperMost{0};
  std::jthread m_thread;
};

// The program started for a user of the benchmark's own, its workbench
// window shown, on first use; killed when the process ends.
class CSession {
 public:
  static CSession& Get() {
    static CSession session;
    return session;
  }
  const std::string& Error() const { return m_error; }

  // Opens the page between runs, then the document (their rows of the Help
  // menu), and answers until the viewer shows the document or refuses it.
  // False, with Error(), when something the run needs does not happen.
  struct SRun {
    double seconds = 0;  // the choice until the page or the message shows
    bool drawn = false;
    std::vector<double> answers;  // milliseconds
    uint64_t programGrowth = 0;   // bytes
    uint64_t helperPeak = 0;      // bytes
  };
  bool Run(size_t document, SRun& run) {
    return Open(kBetweenRuns, nullptr) && Open(document, &run);
  }
  // The same answers with the page between runs shown and nothing drawn.
  bool Idle(SRun& run) {
    if (!Open(kBetweenRuns, nullptr)) return false;
    for (int i = 0; i < kIdleAnswers; ++i) {
      if (!Answer(&run)) return false;
    }
    return true;
  }

 private:
  CSession() : m_display(testsupport::Desktop::kWithWindowManager) {
    if (m_display.GetName().empty()) {
      m_error = "no display";
      return;
    }
    if (!m_display.Open()) {
      m_error = "cannot open the display " + m_display.GetName();
      return;
    }
    m_user = std::make_unique<programdriver::CProgramUser>(m_display.GetName(), "costly-bench");
    // Sound goes nowhere.
    m_user->SetVariable("SG_WAVE_OUT", "null");
    std::string report;
    if (!m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                   {{"KJV.txt", kBible}}, &report)) {
      m_error = "the sample library was not made: " + report;
      return;
    }
    if (!PrepareUserActions()) return;
    m_view = std::make_unique<programdriver::COutsideView>(m_display.GetName());
    m_program = std::make_unique<programdriver::CProgram>(
        SG_PROGRAM_PATH, std::vector<std::string>{}, m_user->Environment());
    if (!m_view->IsConnected() || !m_program->Started()) {
      m_error = "cannot start the program";
      return;
    }
    if (!programdriver::WaitFor([&] {
          m_window = m_view->WindowOf(m_program->Pid(), kTitle);
          return (m_window.has_value() && m_program->Said("Showing \"")) || m_program->Ended();
        }) ||
        !m_window.has_value()) {
      m_error = "no workbench window: " + m_program->Output();
      return;
    }
    m_view->SettledPixels(m_window->id);
    if (!FindHelpMenu()) return;
  }

  // The user's commands, one for each document, with the documents put
  // into the user's folder, and the personal data folder that holds them
  // named in the user's settings.
  bool PrepareUserActions() {
    const testenvironment::CTemporaryFolder& folder = m_user->Folder();
    std::string actions = "# the reader's own commands\n";
    for (const SDocument& document : kDocuments) {
      std::string path;
      if (document.seed == nullptr) {
        path = "documents/notes.html";
        folder.Put(path,
                   "<html><body><h1>Notes on the library</h1><p>Written by the reader beside "
                   "the Bible.</p><h1>More notes</h1><p>Dark ink on white, across the "
                   "page.</p></body></html>");
      } else {
        std::ifstream in(std::filesystem::path(SG_FUZZ_CORPUS) / document.seed, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.empty()) {
          m_error = std::string("no seed ") + document.seed;
          return false;
        }
        const std::string file = std::filesystem::path(document.seed).filename().string();
        // A page's seed may start with its fuzz target's width byte.
        const bool page = file.find('.') == std::string::npos;
        path = "documents/" + file + (page ? ".html" : "");
        folder.Put(path, page && bytes[0] != '<' ? bytes.substr(1) : bytes);
      }
      actions += std::string("url\tall\tcostly\t") + document.command + "\tfile://" +
                 folder.Native(path).string() + "\n";
    }
    folder.Put("personal/USER_ACTIONS", actions);
    m_error = m_user->NamePersonalFolder();
    return m_error.empty();
  }

  // The workbench window where it is now (a window manager may have moved
  // or maximized it).
  bool FindWindow() {
    m_window = m_view->WindowOf(m_program->Pid(), kTitle);
    if (!m_window.has_value()) m_error = "the workbench window is gone: " + m_program->Output();
    return m_window.has_value();
  }

  // The rows of the Help menu.
  bool FindHelpMenu() {
    if (!FindWindow()) return false;
    if (!m_view->Focus(m_window->id)) {
      m_error = "the workbench window takes no keys";
      return false;
    }
    std::optional<STopLevel> menu;
    if (!OpenHelp() || !(menu = WaitForMenu(true))) return false;
    const std::vector<int32_t> rows = programdriver::MenuTextRows(m_view->Pixels(menu->id));
    if (rows.size() != kHelpEntries + std::size(kDocuments)) {
      m_error = "the Help menu shows " + std::to_string(rows.size()) + " rows";
      return false;
    }
    for (const int32_t row : rows) {
      m_rows.push_back({menu->x + static_cast<int32_t>(menu->width) / 2 - m_window->x,
                        menu->y + row - m_window->y});
    }
    return programdriver::PressKeys({programdriver::kEscape}) && WaitForMenu(false).has_value();
  }

  // Alt+H, the Help menu's mnemonic.
  bool OpenHelp() {
    if (programdriver::PressKeys({programdriver::kAlt, 'h'})) return true;
    m_error = "the server takes no input";
    return false;
  }

  // The program's pop-up menu once it is drawn (`open`), or the workbench
  // window once no other window of the program is viewable; nothing, with
  // Error(), when that does not come.
  std::optional<STopLevel> WaitForMenu(bool open) {
    const auto start = Clock::now();
    while (Clock::now() - start < kAnswerGiveUp && !m_program->Ended()) {
      std::optional<STopLevel> popup;
      for (const STopLevel& each : m_view->WindowsOf(m_program->Pid())) {
        if (each.id != m_window->id) popup = each;
      }
      if (!open && !popup.has_value()) return m_window;
      if (open && popup.has_value() &&
          programdriver::IsMostly(m_view->Pixels(popup->id), programdriver::kMenuGround))
        return popup;
      usleep(200);
    }
    m_error = open ? "the Help menu did not open: " : "the Help menu did not close: ";
    m_error += m_program->Output();
    return std::nullopt;
  }

  // The viewer's part of the window as shown: right of the bar between the
  // navigation pane and the viewer (along the middle row, the first pixels
  // that are not white after white ones), between the bars above and
  // below. Looked at with no menu open.
  platform::Image Viewer() {
    const platform::Image window = m_view->Pixels(m_window->id);
    platform::Image part;
    if (window.width < 200 || window.height < 200) return part;
    const uint32_t middle = window.height / 2;
    const auto white = [&](uint32_t x) { return (window.At(x, middle) & 0xFFFFFF) == 0xFFFFFF; };
    uint32_t left = window.width / 10;
    while (left < window.width / 2 && !white(left)) ++left;
    while (left < window.width / 2 && white(left)) ++left;
    while (left < window.width / 2 && !white(left)) ++left;
    part.width = window.width - 20 - left;
    part.height = window.height - 120;
    part.pixels.reserve(size_t{part.width} * part.height);
    for (uint32_t y = 80; y < 80 + part.height; ++y) {
      for (uint32_t x = left; x < left + part.width; ++x) part.pixels.push_back(window.At(x, y));
    }
    return part;
  }

  // Whether the picture holds a single line of dark text across its middle:
  // the message of a document that cannot be shown.
  static bool IsMessage(const platform::Image& part) {
    uint32_t top = part.height;
    uint32_t bottom = 0;
    for (uint32_t y = 0; y < part.height; ++y) {
      for (uint32_t x = 0; x < part.width; ++x) {
        if (IsDark(part.At(x, y))) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return top <= bottom && bottom - top < 30 && top < part.height / 2 + 30 &&
           bottom + 30 > part.height / 2;
  }

  // Opens the Help menu by its key and closes it with Escape, each until
  // the server shows it done; the two times go into `run` when given.
  bool Answer(SRun* run) {
    const auto asked = Clock::now();
    if (!OpenHelp() || !WaitForMenu(true)) return false;
    const auto opened = Clock::now();
    if (!programdriver::PressKeys({programdriver::kEscape}) || !WaitForMenu(false)) return false;
    const auto closed = Clock::now();
    if (run != nullptr) {
      run->answers.push_back(std::chrono::duration<double, std::milli>(opened - asked).count());
      run->answers.push_back(std::chrono::duration<double, std::milli>(closed - opened).count());
    }
    return true;
  }

  // Chooses the document in the Help menu and, while it is worked on,
  // opens and closes the menu (answers into `run` when given) until the
  // viewer's picture is another than before and stays so for two looks,
  // and it is not blank.
  bool Open(size_t document, SRun* run) {
    if (!FindWindow()) return false;
    // The page between runs may be shown already.
    if (run == nullptr && m_window->name.find(kDocuments[document].command) != std::string::npos)
      return true;
    const platform::Image before = Viewer();
    const auto [rowX, rowY] = m_rows[kHelpEntries + document];
    if (!OpenHelp() || !WaitForMenu(true)) return false;
    const uint64_t resident = MemoryOf(std::to_string(m_program->Pid())).resident;
    std::optional<CMemoryWatch> memory;
    if (run != nullptr) memory.emplace(m_program->Pid());
    const auto start = Clock::now();
    if (!programdriver::ClickAt(m_window->x + rowX, m_window->y + rowY)) return false;
    platform::Image last;
    for (;;) {
      if (Clock::now() - start > kGiveUp) {
        m_error = std::string(kDocuments[document].command) + " was neither shown nor refused";
        return false;
      }
      const auto looked = Clock::now();
      if (!Answer(run)) return false;
      const std::optional<STopLevel> window = m_view->WindowOf(m_program->Pid(), kTitle);
      if (!window.has_value() ||
          window->name.find(kDocuments[document].command) == std::string::npos)
        continue;
      const platform::Image now = Viewer();
      const bool blank = std::none_of(now.pixels.begin(), now.pixels.end(), IsDark);
      const bool settled = !blank && now.pixels == last.pixels && now.pixels != before.pixels;
      last = now;
      if (!settled) continue;
      if (run != nullptr) {
        // The picture was there at the look before.
        run->seconds = std::chrono::duration<double>(looked - start).count();
        run->drawn = !IsMessage(now);
        run->programGrowth =
            memory->ProgramMost() > resident ? memory->ProgramMost() - resident : 0;
        run->helperPeak = memory->HelperMost();
      }
      return true;
    }
  }

  testsupport::CTestDisplay m_display;
  std::unique_ptr<programdriver::CProgramUser> m_user;
  std::unique_ptr<programdriver::COutsideView> m_view;
  std::unique_ptr<programdriver::CProgram> m_program;
  std::optional<STopLevel> m_window;
  // The Help menu's rows, in the workbench window.
  std::vector<std::pair<int32_t, int32_t>> m_rows;
  std::string m_error;
};

void Report(benchmark::State& state, std::vector<double> answers, double first,
            uint64_t programGrowth, uint64_t helperPeak, bool drawn) {
  std::sort(answers.begin(), answers.end());
  constexpr double kMegabyte = 1 << 20;
  state.counters["answer_ms_first"] = first;
  state.counters["answer_ms_max"] = answers.empty() ? 0 : answers.back();
  state.counters["answer_ms_median"] = answers.empty() ? 0 : answers[answers.size() / 2];
  state.counters["answers"] = static_cast<double>(answers.size());
  state.counters["drawn"] = drawn ? 1 : 0;
  state.counters["program_mb"] = static_cast<double>(programGrowth) / kMegabyte;
  state.counters["helper_mb"] = static_cast<double>(helperPeak) / kMegabyte;
  state.counters["memory_mb"] = static_cast<double>(programGrowth + helperPeak) / kMegabyte;
}

void Answer(benchmark::State& state, size_t document) {
  CSession& session = CSession::Get();
  if (!session.Error().empty()) {
    state.SkipWithError(session.Error().c_str());
    return;
  }
  std::vector<double> answers;
  double first = 0;
  uint64_t programGrowth = 0;
  uint64_t helperPeak = 0;
  bool drawn = false;
  for (auto _ : state) {
    CSession::SRun run;
    if (!session.Run(document, run)) {
      state.SkipWithError(session.Error().c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    if (!run.answers.empty()) first = std::max(first, run.answers.front());
    answers.insert(answers.end(), run.answers.begin(), run.answers.end());
    programGrowth = std::max(programGrowth, run.programGrowth);
    helperPeak = std::max(helperPeak, run.helperPeak);
    drawn = run.drawn;
  }
  Report(state, std::move(answers), first, programGrowth, helperPeak, drawn);
}

// The answers with nothing drawn, beside: the time of a run is an answer's
// on average.
void Idle(benchmark::State& state) {
  CSession& session = CSession::Get();
  if (!session.Error().empty()) {
    state.SkipWithError(session.Error().c_str());
    return;
  }
  std::vector<double> answers;
  double first = 0;
  for (auto _ : state) {
    CSession::SRun run;
    if (!session.Idle(run)) {
      state.SkipWithError(session.Error().c_str());
      return;
    }
    double total = 0;
    for (const double answer : run.answers) total += answer;
    state.SetIterationTime(total / 1000 / static_cast<double>(run.answers.size()));
    first = std::max(first, run.answers.front());
    answers.insert(answers.end(), run.answers.begin(), run.answers.end());
  }
  Report(state, std::move(answers), first, 0, 0, true);
}

void Runs(benchmark::internal::Benchmark* bench) {
  bench->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(benchsupport::FixedIterations(3));
}

BENCHMARK_CAPTURE(Answer, TableChains, size_t{3})->Apply(Runs);
BENCHMARK_CAPTURE(Answer, TablesAroundLists, size_t{2})->Apply(Runs);
BENCHMARK_CAPTURE(Answer, ColspanMillions, size_t{4})->Apply(Runs);
BENCHMARK_CAPTURE(Answer, FormsDrawnTenfold, size_t{5})->Apply(Runs);
BENCHMARK_CAPTURE(Answer, ImageOfBillions, size_t{6})->Apply(Runs);
BENCHMARK_CAPTURE(Answer, UsesTenfold, size_t{7})->Apply(Runs);
BENCHMARK_CAPTURE(Answer, SmallPage, size_t{1})->Apply(Runs);
BENCHMARK(Idle)->Apply(Runs);

}  // namespace costlydocument_bench

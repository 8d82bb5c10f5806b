#pragma once
// Printers: a device context whose pages become a PDF document, kept as a
// file ("print to file", and what the tests read) or handed to a CUPS queue
// when the job ends. Lines, fills and pictures are drawn on the page's
// pixels at the printer's resolution; text stays text (vector glyphs that
// a PDF reader can search and copy). Paper codes map to sizes by one
// table. A printer belongs to one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/devicecontext.h"

namespace platform {

// A paper code, its size in tenths of a millimetre (portrait) and the
// media name a print server gives it.
struct PaperSize {
  int16_t code = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view media;
};
// The size of a paper code; letter for a code the table does not know.
PaperSize FindPaperSize(int16_t code);
// The paper code of a media name (its short name, such as "A4", or the
// full one); 0 for a name the table does not know.
int16_t FindPaperCode(std::string_view media);

inline constexpr int16_t kPaperLetter = 1;
inline constexpr int16_t kPaperLegal = 5;
inline constexpr int16_t kPaperA4 = 9;
inline constexpr int16_t kPaperA5 = 11;
inline constexpr int16_t kPaperA6 = 70;
inline constexpr int16_t kOrientationPortrait = 1;
inline constexpr int16_t kOrientationLandscape = 2;
inline constexpr int16_t kDuplexSimplex = 1;
inline constexpr int16_t kDuplexLongEdge = 2;
inline constexpr int16_t kDuplexShortEdge = 3;

struct PrinterSettings {
  // A CUPS queue; empty for the file printer, which writes `outputFile`.
  std::string queue;
  std::string outputFile;
  int16_t paperSize = kPaperLetter;
  int16_t orientation = kOrientationPortrait;
  int16_t copies = 1;
  bool collate = false;
  int16_t duplex = kDuplexSimplex;
  uint32_t pixelsPerInch = 150;
};

// The CUPS queues this user can print to, the default one first; empty
// when CUPS answers nothing.
std::vector<std::string> ListPrinterQueues();
// The default queue with its paper, orientation and sides; false (settings
// untouched) when there is no default queue. With the variable
// SG_DEFAULT_PRINTER set to "file:" and a path, the default is the file
// printer writing that path (paper and orientation untouched) and CUPS is
// not asked.
inline constexpr const char* kDefaultPrinterVariable = "SG_DEFAULT_PRINTER";
bool GetDefaultPrinterSettings(PrinterSettings& settings);
// Starts loading the print server's client and its libraries on a thread
// of its own and returns at once, so that a program which asks for the
// default printer while it starts need not load them on its own thread.
// The loader's lock is held meanwhile: the program's thread still waits
// wherever it needs the loader (a thread-local object's first use among
// others). Nothing is loaded when a file printer is named.
void PreloadPrintServer();
// The files in which CUPS keeps the user's and the system's default queue
// and options (lpoptions) and the local scheduler its queues and its
// default (printers.conf): a change of any may change the default.
std::vector<std::u16string> GetPrinterDefaultsFiles();
// One option of a queue ("media", "orientation-requested", "sides") over
// the settings; other options, and media the paper table does not know,
// change nothing.
void ApplyQueueOption(std::string_view name, std::string_view value, PrinterSettings& settings);

// The job calls are virtual so that tests can stand in a printer that
// records or refuses them.
class Printer {
 public:
  explicit Printer(PrinterSettings settings);
  virtual ~Printer();  // aborts a job that is still open
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  const PrinterSettings& GetSettings() const { return m_settings; }
  // The context of the current page (physical size, no unprintable offset).
  DeviceContext& GetContext() { return *m_context; }

  // The job calls answer as the spooler's do: StartDoc a job id above 0 or
  // 0 on failure; the page and end calls a positive value or -1.
  // A PDF file or queue refuses a page that cannot be written at the
  // latest when the job ends.
  virtual int StartDoc(std::u16string_view documentName);
  virtual int StartPage();
  virtual int EndPage();
  virtual int EndDoc();
  virtual int AbortDoc();
  // The CUPS job id of the last job ended on a queue (0 for the file).
  int GetQueuedJob() const { return m_queuedJob; }
  int GetPagesPrinted() const { return m_pages; }

 private:
  class PdfWriter;
  void NewPage();

  PrinterSettings m_settings;
  std::unique_ptr<DeviceContext> m_context;
  std::unique_ptr<PdfWriter> m_writer;
  // The file being written, and whether it is the output itself.
  std::string m_partFile;
  bool m_direct = false;
  std::string m_title;
  bool m_inPage = false;
  int m_pages = 0;
  int m_queuedJob = 0;
};

}  // namespace platform

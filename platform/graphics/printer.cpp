#include "platform/graphics/printer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fribidi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/files/filesystem.h"
#include "platform/graphics/font.h"
#include "platform/graphics/textlayout.h"
#include "platform/internal/backendmodule.h"
#include "platform/internal/printserverbackend.h"
#include "platform/system/utf.h"

namespace platform {
namespace {

constexpr PaperSize kPaperSizes[] = {
    {kPaperLetter, 2159, 2794, "na_letter_8.5x11in"},
    {2, 2159, 2794, ""},
    {3, 2794, 4318, "na_ledger_11x17in"},
    {4, 4318, 2794, ""},
    {kPaperLegal, 2159, 3556, "na_legal_8.5x14in"},
    {6, 1397, 2159, "na_invoice_5.5x8.5in"},
    {7, 1842, 2667, "na_executive_7.25x10.5in"},
    {8, 2970, 4200, "iso_a3_297x420mm"},
    {kPaperA4, 2100, 2970, "iso_a4_210x297mm"},
    {10, 2100, 2970, ""},
    {kPaperA5, 1480, 2100, "iso_a5_148x210mm"},
    {12, 2500, 3540, "jis_b4_257x364mm"},
    {13, 1820, 2570, "jis_b5_182x257mm"},
    {14, 2159, 3302, "na_foolscap_8.5x13in"},
    {20, 1048, 2413, "na_number-10_4.125x9.5in"},
    {27, 1100, 2200, "iso_dl_110x220mm"},
    {28, 1620, 2290, "iso_c5_162x229mm"},
    {kPaperA6, 1050, 1480, "iso_a6_105x148mm"},
};

// Tenths of a millimetre to pixels at a resolution.
int32_t ToPixels(int32_t tenthsOfMillimetre, uint32_t pixelsPerInch) {
  return static_cast<int32_t>(double(tenthsOfMillimetre) * pixelsPerInch / 254.0 + 0.5);
}

// The file printer named in the environment, which stands in for the print
// server's default (a machine without one, or one whose queues a run must
// not reach); empty when none is named.
std::string_view FilePrinterFromEnvironment() {
  const char* value = std::getenv(kDefaultPrinterVariable);
  if (value == nullptr) return {};
  const std::string_view text = value;
  return text.starts_with("file:") && text.size() > 5 ? text.substr(5) : std::string_view();
}

// The print server's client, loaded on first use; null (after a line on
// the standard error stream) when its module cannot be loaded, which ends
// every call as a print server that answers nothing would.
const internal::PrintServerCalls* PrintServer() {
  return internal::LoadBackend<internal::PrintServerCalls>(internal::kPrintServerModule,
                                                           internal::kPrintServerEntry);
}

}  // namespace

PaperSize FindPaperSize(int16_t code) {
  for (const PaperSize& paper : kPaperSizes) {
    if (paper.code == code) return paper;
  }
  return kPaperSizes[0];
}

int16_t FindPaperCode(std::string_view media) {
  auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
  };
  const std::string name = lower(media);
  if (name.empty()) return 0;
  for (const PaperSize& paper : kPaperSizes) {
    if (paper.media.empty()) continue;
    // The short name is the part between the first and the second '_'.
    const size_t first = paper.media.find('_');
    const size_t second = paper.media.find('_', first + 1);
    const std::string_view shortName = paper.media.substr(first + 1, second - first - 1);
    if (name == paper.media || name == lower(shortName)) return paper.code;
  }
  return 0;
}

void ApplyQueueOption(std::string_view name, std::string_view value, PrinterSettings& settings) {
  if (name == "media") {
    if (const int16_t code = FindPaperCode(value); code != 0) settings.paperSize = code;
  } else if (name == "orientation-requested") {
    settings.orientation = value == "4" ? kOrientationLandscape : kOrientationPortrait;
  } else if (name == "sides") {
    settings.duplex = value == "two-sided-long-edge"    ? kDuplexLongEdge
                      : value == "two-sided-short-edge" ? kDuplexShortEdge
                                                        : kDuplexSimplex;
  }
}

void PreloadPrintServer() {
  if (!FilePrinterFromEnvironment().empty()) return;
  // Detached: the loader's state outlives every thread, and a process that
  // ends while the libraries load ends the load with it.
  std::thread([] { PrintServer(); }).detach();
}

bool GetDefaultPrinterSettings(PrinterSettings& settings) {
  if (const std::string_view file = FilePrinterFromEnvironment(); !file.empty()) {
    settings.queue.clear();
    settings.outputFile = std::string(file);
    return true;
  }
  const internal::PrintServerCalls* server = PrintServer();
  if (server == nullptr) return false;
  cups_dest_t* destinations = nullptr;
  const int count = server->getDests(&destinations);
  const cups_dest_t* chosen = server->getDest(nullptr, nullptr, count, destinations);
  if (chosen != nullptr) {
    settings.queue = chosen->name;
    settings.outputFile.clear();
    for (int i = 0; i < chosen->num_options; ++i) {
      const cups_option_t& option = chosen->options[i];
      if (option.name != nullptr && option.value != nullptr)
        ApplyQueueOption(option.name, option.value, settings);
    }
  }
  server->freeDests(count, destinations);
  return chosen != nullptr;
}

std::vector<std::u16string> GetPrinterDefaultsFiles() {
  std::vector<std::u16string> files;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    files.push_back(FromNativePath(std::string(home) + "/.cups/lpoptions"));
  }
  const char* serverRoot = std::getenv("CUPS_SERVERROOT");
  const std::string root = serverRoot != nullptr && *serverRoot != '\0' ? serverRoot : "/etc/cups";
  files.push_back(FromNativePath(root + "/lpoptions"));
  // The local scheduler's queues, its default among them: a printer that
  // the administrator adds or makes the default is written there.
  files.push_back(FromNativePath(root + "/printers.conf"));
  return files;
}

std::vector<std::string> ListPrinterQueues() {
  std::vector<std::string> queues;
  const internal::PrintServerCalls* server = PrintServer();
  if (server == nullptr) return queues;
  cups_dest_t* destinations = nullptr;
  const int count = server->getDests(&destinations);
  for (int i = 0; i < count; ++i) {
    if (destinations[i].instance != nullptr) continue;
    if (destinations[i].is_default != 0) {
      queues.insert(queues.begin(), destinations[i].name);
    } else {
      queues.emplace_back(destinations[i].name);
    }
  }
  server->freeDests(count, destinations);
  return queues;
}

// The PDF of one job, written to a file descriptor; a failed write is kept
// and answered by Failed().
class Printer::PdfWriter : public TextSink {
 public:
  // The job's name becomes the document's title, where a reader of a
  // printed-to file finds what was printed.
  PdfWriter(int descriptor, double widthPoints, double heightPoints, const std::string& title)
      : m_descriptor(descriptor) {
    m_surface =
        cairo_pdf_surface_create_for_stream(&PdfWriter::Write, this, widthPoints, heightPoints);
    if (!title.empty())
      cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    m_cairo = cairo_create(m_surface);
  }
  ~PdfWriter() override {
    cairo_destroy(m_cairo);
    for (const auto& [key, face] : m_faces) cairo_font_face_destroy(face);
    cairo_surface_destroy(m_surface);
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void PutRun(const TextRun& run) override {
    if (run.font == nullptr || run.clusters.empty()) return;
    Piece piece;
    Run& kept = piece.run;
    kept.face = FaceOf(*run.font);
    if (kept.face == nullptr) return;
    kept.emX = double(run.font->GetEmWidth());
    kept.emY = double(run.font->GetEmHeight());
    kept.color = run.color;
    kept.rightToLeft = run.rightToLeft;
    kept.left = run.left;
    kept.right = run.right;
    kept.baseline = run.baseline;
    for (const TextRun::Cluster& cluster : run.clusters) {
      const std::string bytes = ToUtf8(cluster.text);
      if (bytes.empty() || cluster.glyphs.empty()) continue;
      kept.text += bytes;
      kept.clusters.push_back(
          {static_cast<int>(bytes.size()), static_cast<int>(cluster.glyphs.size())});
      for (const TextRun::Glyph& glyph : cluster.glyphs)
        kept.glyphs.push_back({glyph.index, glyph.x, glyph.y});
      piece.texts.push_back(cluster.text);
    }
    if (kept.clusters.empty()) return;
    // A right-to-left line is drawn a piece at a time from its right
    // edge, each piece left of the one before, its left-to-right stretches
    // (digits, Latin words) too: the pieces are gathered and written as
    // one line, so that a reader gets it whole and in its logical order.
    if (!m_line.empty()) {
      const Run& last = m_line.back().run;
      const double gap = last.left - kept.right;
      if (last.color == kept.color && std::abs(last.baseline - kept.baseline) < 0.5 && gap > -1.0 &&
          gap < kept.emX) {
        m_line.push_back(std::move(piece));
        return;
      }
    }
    EndLine();
    m_line.push_back(std::move(piece));
  }

  // The page's pixels (only when something but white was drawn) and then
  // its text, at `scale` PDF points per pixel.
  bool WritePage(const Image& page, double scale) {
    EndLine();
    cairo_save(m_cairo);
    cairo_scale(m_cairo, scale, scale);
    const bool blank = std::all_of(page.pixels.begin(), page.pixels.end(),
                                   [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; });
    if (!blank) {
      cairo_surface_t* image = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(page.pixels.data())),
          CAIRO_FORMAT_RGB24, static_cast<int>(page.width), static_cast<int>(page.height),
          static_cast<int>(page.width * 4));
      cairo_set_source_surface(m_cairo, image, 0, 0);
      cairo_paint(m_cairo);
      cairo_surface_destroy(image);
    }
    // Each run with its text and clusters, so that a reader extracts the
    // words in their logical order.
    for (const Run& run : m_runs) {
      cairo_set_font_face(m_cairo, run.face);
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, run.emX > 0 ? run.emX : 1.0, run.emY > 0 ? run.emY : 1.0);
      cairo_set_font_matrix(m_cairo, &matrix);
      cairo_set_source_rgb(m_cairo, (run.color & 0xFF) / 255.0, ((run.color >> 8) & 0xFF) / 255.0,
                           ((run.color >> 16) & 0xFF) / 255.0);
      // A line with right-to-left letters is one cluster (extractors take
      // right-to-left glyphs of separate clusters one by one, each a line
      // of its own); other runs keep their clusters.
      const cairo_text_cluster_t whole{static_cast<int>(run.text.size()),
                                       static_cast<int>(run.glyphs.size())};
      cairo_show_text_glyphs(
          m_cairo, run.text.data(), static_cast<int>(run.text.size()), run.glyphs.data(),
          static_cast<int>(run.glyphs.size()), run.whole ? &whole : run.clusters.data(),
          run.whole ? 1 : static_cast<int>(run.clusters.size()), cairo_text_cluster_flags_t(0));
    }
    m_runs.clear();
    cairo_restore(m_cairo);
    cairo_show_page(m_cairo);
    cairo_surface_flush(m_surface);
    return !Failed();
  }
  bool Finish() {
    cairo_surface_finish(m_surface);
    return !Failed();
  }
  bool Failed() const {
    return m_failed || cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS;
  }

 private:
  struct Run {
    cairo_font_face_t* face = nullptr;
    double emX = 0;
    double emY = 0;
    ColorRef color = 0;
    bool rightToLeft = false;
    double left = 0;
    double right = 0;
    double baseline = 0;
    std::string text;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    // All glyphs make one cluster of `text`, which is written as it
    // stands (it may be empty: glyphs whose text another run carries).
    bool whole = false;
  };

  // A run as drawn, with its clusters' texts in their logical order.
  struct Piece {
    Run run;
    std::vector<std::u16string> texts;
  };

  // The pieces of the line drawn so far become the page's runs.
  void EndLine() {
    if (m_line.empty()) return;
    const bool rightToLeft = std::any_of(m_line.begin(), m_line.end(),
                                         [](const Piece& piece) { return piece.run.rightToLeft; });
    if (!rightToLeft) {
      // Left-to-right pieces alone read left to right, as shown.
      for (auto piece = m_line.rbegin(); piece != m_line.rend(); ++piece)
        m_runs.push_back(std::move(piece->run));
      m_line.clear();
      return;
    }
    // The line's text goes with the glyphs of its first face; the glyphs
    // of other faces (a Latin face beside a Hebrew one) carry none.
    const std::string text = ToUtf8(ExtractorText(LogicalText(m_line)));
    std::vector<Run> faces;
    for (Piece& piece : m_line) {
      Run& run = piece.run;
      auto same = std::find_if(faces.begin(), faces.end(), [&run](const Run& face) {
        return face.face == run.face && face.emX == run.emX && face.emY == run.emY;
      });
      if (same == faces.end()) {
        same = faces.insert(faces.end(), run);
        same->glyphs.clear();
        same->text.clear();
        same->clusters.clear();
        same->rightToLeft = false;
        same->whole = true;
      }
      same->glyphs.insert(same->glyphs.end(), run.glyphs.begin(), run.glyphs.end());
    }
    faces.front().text = text;
    for (Run& run : faces) m_runs.push_back(std::move(run));
    m_line.clear();
  }

  // The text of a line of pieces drawn from the right, in its logical
  // order: the clusters as shown from left to right (a blank where pieces
  // stand apart), ordered again by the bidirectional levels that this
  // shown order has in a right-to-left paragraph, which for the text of a
  // line gives back the order it was laid out from.
  static std::u16string LogicalText(const std::vector<Piece>& line) {
    std::vector<std::u16string> shown;
    for (size_t i = line.size(); i-- > 0;) {
      const Piece& piece = line[i];
      if (i + 1 < line.size() &&
          line[i].run.left - line[i + 1].run.right > line[i + 1].run.emX * 0.15) {
        shown.push_back(u" ");
      }
      if (piece.run.rightToLeft) {
        shown.insert(shown.end(), piece.texts.rbegin(), piece.texts.rend());
      } else {
        shown.insert(shown.end(), piece.texts.begin(), piece.texts.end());
      }
    }
    std::u16string joined;
    std::vector<size_t> starts;
    for (const std::u16string& cluster : shown) {
      starts.push_back(joined.size());
      joined += cluster;
    }
    const std::vector<uint8_t> units = GetBidiLevels(joined, true);
    std::vector<uint8_t> levels;
    for (const size_t start : starts) levels.push_back(units[start]);
    std::vector<size_t> order(shown.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const uint8_t highest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    for (uint8_t level = highest; level >= 1; --level) {
      for (size_t i = 0; i < order.size();) {
        if (levels[order[i]] < level) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < order.size() && levels[order[end]] >= level) ++end;
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                     order.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
      }
    }
    std::u16string logical;
    for (const size_t i : order) logical += shown[i];
    return logical;
  }

  // The text in the form extractors turn into the logical text: they keep
  // stretches without right-to-left letters as they stand and turn each
  // right-to-left stretch (its letters and the neutral characters after
  // them up to the next left-to-right letter or digit) around. Each
  // right-to-left stretch is therefore given turned around, ended at its
  // last right-to-left letter, and the neutral characters after it (a
  // blank before digits, a closing bracket) are held apart from it by a
  // left-to-right mark, which would otherwise go round with it.
  static std::u16string ExtractorText(const std::u16string& logical) {
    enum class EKind { kRightToLeft, kStrong, kNeutral };
    std::vector<std::pair<char32_t, EKind>> points;
    for (size_t i = 0; i < logical.size(); ++i) {
      char32_t point = logical[i];
      if (point >= 0xD800 && point < 0xDC00 && i + 1 < logical.size() && logical[i + 1] >= 0xDC00 &&
          logical[i + 1] < 0xE000) {
        point = 0x10000 + ((point - 0xD800) << 10) + (logical[++i] - 0xDC00);
      }
      const FriBidiCharType type = fribidi_get_bidi_type(point);
      EKind kind = EKind::kNeutral;
      if (FRIBIDI_IS_RTL(type) && FRIBIDI_IS_LETTER(type)) {
        kind = EKind::kRightToLeft;
      } else if (FRIBIDI_IS_LETTER(type) || FRIBIDI_IS_NUMBER(type)) {
        kind = EKind::kStrong;
      } else if (type == FRIBIDI_TYPE_NSM && !points.empty()) {
        // A mark goes with its letter.
        kind = points.back().second;
      }
      points.emplace_back(point, kind);
    }
    std::u16string text;
    const auto append = [&text](char32_t point) {
      if (point >= 0x10000) {
        text.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
      } else {
        text.push_back(static_cast<char16_t>(point));
      }
    };
    size_t i = 0;
    while (i < points.size()) {
      if (points[i].second != EKind::kRightToLeft) {
        append(points[i++].first);
        continue;
      }
      size_t end = i;  // past the stretch's last right-to-left letter
      size_t scan = i;
      while (scan < points.size() && points[scan].second != EKind::kStrong) {
        if (points[scan].second == EKind::kRightToLeft) end = scan + 1;
        ++scan;
      }
      for (size_t k = end; k-- > i;) append(points[k].first);
      if (end < points.size() && points[end].second == EKind::kNeutral) text.push_back(u'\u200E');
      i = end;
    }
    return text;
  }

  // A cairo face over a FreeType face of its own for the font's file, so
  // that cairo's sizing never touches the font's face; kept for the job.
  cairo_font_face_t* FaceOf(const Font& font) {
    const auto key = std::make_pair(font.GetFile(), font.GetFaceIndex());
    if (const auto known = m_faces.find(key); known != m_faces.end()) return known->second;
    static FT_Library library = [] {
      FT_Library made = nullptr;
      return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, key.first.c_str(), key.second, &face) != 0)
      return nullptr;
    cairo_font_face_t* made = cairo_ft_font_face_create_for_ft_face(face, 0);
    static cairo_user_data_key_t owner;
    if (cairo_font_face_set_user_data(made, &owner, face, [](void* data) {
          FT_Done_Face(static_cast<FT_Face>(data));
        }) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(made);
      FT_Done_Face(face);
      return nullptr;
    }
    m_faces.emplace(key, made);
    return made;
  }

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfWriter*>(closure);
    while (length > 0 && !self->m_failed) {
      const ssize_t written = ::write(self->m_descriptor, data, length);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        self->m_failed = true;
        break;
      }
      data += written;
      length -= static_cast<unsigned int>(written);
    }
    return self->m_failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
  }

  int m_descriptor;
  bool m_failed = false;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cairo = nullptr;
  // The page's text, written at its end.
  std::vector<Run> m_runs;
  // The pieces of a line drawn from the right, in the order drawn.
  std::vector<Piece> m_line;
  std::map<std::pair<std::string, int>, cairo_font_face_t*> m_faces;
};

Printer::Printer(PrinterSettings settings) : m_settings(std::move(settings)) {
  if (m_settings.pixelsPerInch == 0) m_settings.pixelsPerInch = 150;
  NewPage();
}

Printer::~Printer() {
  if (m_writer != nullptr) Printer::AbortDoc();
}

void Printer::NewPage() {
  // Graphics made over the context live across pages: the page is made
  // white again, the context object stays.
  if (m_context != nullptr) {
    std::fill(m_context->surface.pixels.begin(), m_context->surface.pixels.end(), 0xFFFFFFFFu);
    m_context->textSink = m_writer.get();
    return;
  }
  const PaperSize paper = FindPaperSize(m_settings.paperSize);
  const bool landscape = m_settings.orientation == kOrientationLandscape;
  const uint32_t ppi = m_settings.pixelsPerInch;
  int32_t width = ToPixels(paper.width, ppi);
  int32_t height = ToPixels(paper.height, ppi);
  if (landscape) std::swap(width, height);
  m_context = std::make_unique<DeviceContext>(width, height, ppi);
  m_context->technology = kDtRasPrinter;
  m_context->physicalWidth = width;
  m_context->physicalHeight = height;
  m_context->textSink = m_writer.get();
  m_context->printer = this;
}

int Printer::StartDoc(std::u16string_view documentName) {
  if (m_writer != nullptr) return 0;
  int descriptor = -1;
  if (m_settings.queue.empty()) {
    if (m_settings.outputFile.empty()) return 0;
    // A file is written beside its place and put there when the job ends,
    // so that a failed job leaves no half document; a device or pipe is
    // written directly.
    struct stat status {};
    const bool special =
        ::stat(m_settings.outputFile.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
    m_direct = special;
    m_partFile = special ? m_settings.outputFile : m_settings.outputFile + ".part";
    descriptor =
        ::open(m_partFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (special ? 0 : O_TRUNC), 0644);
  } else {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/sgprintXXXXXX";
    descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    m_direct = false;
    m_partFile = pattern;
  }
  if (descriptor < 0) {
    m_partFile.clear();
    return 0;
  }
  const double width = double(m_context->physicalWidth) * 72.0 / m_settings.pixelsPerInch;
  const double height = double(m_context->physicalHeight) * 72.0 / m_settings.pixelsPerInch;
  m_title = ToUtf8(documentName);
  m_writer = std::make_unique<PdfWriter>(descriptor, width, height, m_title);
  m_pages = 0;
  m_queuedJob = 0;
  m_inPage = false;
  m_context->textSink = m_writer.get();
  return 1;
}

int Printer::StartPage() {
  if (m_writer == nullptr) return -1;
  NewPage();
  m_inPage = true;
  return 1;
}

int Printer::EndPage() {
  if (m_writer == nullptr || !m_inPage) return -1;
  m_inPage = false;
  if (!m_writer->WritePage(m_context->surface, 72.0 / m_settings.pixelsPerInch)) return -1;
  ++m_pages;
  return 1;
}

int Printer::EndDoc() {
  if (m_writer == nullptr) return -1;
  const bool written = m_writer->Finish();
  m_writer.reset();
  m_context->textSink = nullptr;
  bool done = written;
  if (m_direct) {
    m_partFile.clear();
    return done ? 1 : -1;
  }
  if (done && m_settings.queue.empty()) {
    done = std::rename(m_partFile.c_str(), m_settings.outputFile.c_str()) == 0;
  } else if (done && PrintServer() == nullptr) {
    done = false;
  } else if (done) {
    const internal::PrintServerCalls& server = *PrintServer();
    cups_option_t* options = nullptr;
    int count = server.addOption("copies", "1", 0, &options);
    const char* sides = m_settings.duplex == kDuplexLongEdge    ? "two-sided-long-edge"
                        : m_settings.duplex == kDuplexShortEdge ? "two-sided-short-edge"
                                                                : "one-sided";
    count = server.addOption("sides", sides, count, &options);
    m_queuedJob = server.printFile(m_settings.queue.c_str(), m_partFile.c_str(),
                                   m_title.empty() ? "Document" : m_title.c_str(), count, options);
    server.freeOptions(count, options);
    done = m_queuedJob > 0;
  }
  if (!m_settings.queue.empty() || !done) std::remove(m_partFile.c_str());
  m_partFile.clear();
  return done ? 1 : -1;
}

int Printer::AbortDoc() {
  if (m_writer == nullptr) return -1;
  m_writer.reset();
  m_context->textSink = nullptr;
  if (!m_direct) std::remove(m_partFile.c_str());
  m_partFile.clear();
  m_inPage = false;
  return 1;
}

}  // namespace platform

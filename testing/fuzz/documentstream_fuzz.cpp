// Reads any bytes as a FENK document, with its header and without, through
// the document stream and every area reader: the text, the language and
// level, both paragraph tables, the edit history, the string data, the
// rulers, the editor styles, the automarkup table (asked for replacements
// at the ends of the document's own text) and the page layout. A document
// that opens is then edited (an area replaced, a string entry, a title and
// the page layout changed) and flushed; it must open again afterwards. The
// same bytes are also parsed as string data in the text form. Bad data must
// end in an exception of the family, never in a crash or a hang.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/document/documentautomarkup.h"
#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/styles/documentrulers.h"
#include "fenkbase/styles/documentstyleparser.h"
#include "fenkbase/styles/pagelayoutstyleinfo.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"

namespace {

using CStream = fenk::TDocumentStream<fenk::IDocumentStream>;

// Keeps one run short on tables that claim very many entries.
constexpr uint32_t kMaxItems = 512;

volatile uint32_t g_sink = 0;

template <class Read>
void Try(Read&& read) {
  try {
    read();
  } catch (const sgutil::CException&) {
  }
}

void ReadParagraphs(fenk::IDocumentEParagraph& table, uint32_t textLength) {
  for (uint32_t i = 0; i < table.GetParagraphCount() && i < kMaxItems; ++i) {
    g_sink = g_sink + table.GetParagraphStart(i) + table.GetParagraphLength(i) +
             table.GetParagraphStyle(i);
    for (uint32_t line = 0; line < table.GetLineCount(i) && line < 8; ++line) {
      Try([&] { g_sink = g_sink + table.GetFirstLineArrayValue(i, line); });
      Try([&] { g_sink = g_sink + table.GetSecondLineArrayValue(i, line); });
    }
  }
  for (uint32_t position = 0; position <= textLength; position += textLength / 7 + 1) {
    Try([&] { g_sink = g_sink + table.FindParagraph(position); });
  }
}

void ReadStyles(CStream& stream) {
  g_sink = g_sink + stream.GetStyleCount();
  for (int32_t number = 0; number <= fenk::kLastParagraphStyleNumber; ++number) {
    if (!stream.HasStyle(number)) continue;
    const fenk::CDocumentStyleData& data = stream.GetStyle(number).GetStyleData();
    g_sink = g_sink + static_cast<uint32_t>(data.Get(fenk::EStyleValue::Value02)) +
             data.HasFontScriptMap();
  }
  for (auto style = stream.BeginStyles(); style != stream.EndStyles(); ++style) {
    g_sink = g_sink + static_cast<uint32_t>(style->GetStyleData().GetStyleNumber());
  }
}

// Asks for a replacement at every end of the first codes of the text, with
// the plain text made by the table and, once, given as the text itself.
void ReadAutomarkup(CStream& stream) {
  fenk::IDocumentAutomarkup& table = stream.GetAutomarkup();
  g_sink = g_sink + table.GetHeaderWord16() + table.GetHeaderWord17() + table.GetHeaderWord19();
  std::vector<char16_t> text(std::min<uint32_t>(stream.GetLength() / 2, 48));
  stream.SeekToBegin();
  stream.Read(reinterpret_cast<char*>(text.data()), static_cast<uint32_t>(2 * text.size()));
  for (uint32_t end = 0; end <= text.size(); ++end) {
    uint32_t replaced = 0;
    fenk::CFENKString replacement;
    if (table.FindReplacement(text.data(), end, nullptr, 0, replaced, replacement)) {
      g_sink = g_sink + replaced + static_cast<uint32_t>(replacement.size());
    }
  }
  uint32_t replaced = 0;
  fenk::CFENKString replacement;
  const auto length = static_cast<uint32_t>(text.size());
  g_sink = g_sink +
           table.FindReplacement(text.data(), length, text.data(), length, replaced, replacement);
  table.ResetNumbering();
}

void ReadPageLayout(fenk::IPageLayoutStyleInfo& layout) {
  g_sink = g_sink + layout.GetCutOffLength() + layout.GetCutOffThickness() +
           layout.GetScriptNumber() + layout.GetUsedScriptCount();
  for (uint32_t number = 0; number < fenk::IPageLayoutStyleInfo::kStyleIdCount; ++number) {
    const auto style = layout.GetStyle(number);
    if (style == nullptr) continue;
    g_sink = g_sink + style->GetFontSet()->GetTypeface(0, 0) +
             static_cast<uint32_t>(style->GetFontSet()->GetName().size());
  }
}

void ReadEverything(CStream& stream) {
  char piece[4096];
  stream.SeekToBegin();
  while (stream.Read(piece, sizeof piece) > 0) g_sink = g_sink + static_cast<uint8_t>(piece[0]);
  g_sink = g_sink + stream.GetLanguage() + static_cast<uint32_t>(stream.GetLevel());
  Try([&] { ReadParagraphs(stream.GetParagraphsOfArea0(), stream.GetLength()); });
  Try([&] { ReadParagraphs(stream.GetParagraphsOfArea3(), stream.GetLength()); });
  Try([&] {
    fenk::IDocumentEHistory& history = stream.GetEditHistory();
    g_sink = g_sink +
             static_cast<uint32_t>(history.GetTitle().size() + history.GetFileID().size() +
                                   history.GetLanguageSymbol().size()) +
             history.IsReadOnly();
  });
  Try([&] {
    fenk::IDocumentStringData& data = stream.GetStringData();
    g_sink = g_sink + data.GetMaxEntryLength();
    for (uint32_t i = 0; i < data.GetEntryCount() && i < kMaxItems; ++i) {
      g_sink = g_sink + data.HasEntry(i);
      Try([&] { g_sink = g_sink + static_cast<uint32_t>(data.GetEntry(i).size()); });
    }
  });
  Try([&] { g_sink = g_sink + stream.GetRulers().GetWord10(); });
  Try([&] { ReadStyles(stream); });
  Try([&] { ReadAutomarkup(stream); });
  Try([&] { ReadPageLayout(*stream.GetPageLayoutStyleInfo()); });
}

void Edit(CStream& stream) {
  sgutil::TMemStream<char> area;
  area.Write("0123456789", 10);
  stream.ReplaceArea(area, 5);
  Try([&] { stream.GetStringData().SetEntry(3, u"\x0800\x08FC\xFB68"); });
  Try([&] { stream.GetEditHistory().SetTitle(u"\x0801"); });
  stream.SetLanguage(7);
  // Saved as the stream closes, when the page layout loaded.
  Try([&] {
    fenk::IPageLayoutStyleInfo& layout = *stream.GetPageLayoutStyleInfo();
    layout.SetCutOffLength(layout.GetCutOffLength() == 0 ? 5 : 0);
    layout.MoveScript(2, 5);
  });
  stream.Seek(0, sgutil::kSeekFromEnd);
  stream.Write("\x6A\xFB", 2);
  Try([&] { stream.Flush(); });
}

void FuzzDocument(const uint8_t* data, std::size_t size, bool readHeader) {
  sgutil::TMemStream<char> storage;
  if (size > 0) storage.Write(data, static_cast<uint32_t>(size));
  {
    std::unique_ptr<CStream> stream;
    try {
      stream = std::make_unique<CStream>(storage, 512, readHeader, 0);
    } catch (const fenk::CFENKInvalidHeaderFormatException&) {
      return;
    } catch (const fenk::CDocumentStreamCorruptException&) {
      return;
    }
    ReadEverything(*stream);
    Edit(*stream);
  }
  // What the stream wrote is a document again: this must not throw.
  CStream reopened(storage, 512, readHeader, 0);
  ReadEverything(reopened);
}

void FuzzStringDataText(const uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, 2 * text.size());
  sgutil::TMemStream<char> out;
  Try([&] { fenk::EncodeStringDataText(text, out); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  // The scripts of the standard unit tell the automarkup rules which codes
  // are diacritics and numeric, and size the font-to-script maps. Started
  // once and kept for the whole run.
  [[maybe_unused]] static const auto* const standard = new fenksystem::CStandardFENKSystem();
  FuzzDocument(data, size, true);
  FuzzDocument(data, size, false);
  FuzzStringDataText(data, size);
  return 0;
}

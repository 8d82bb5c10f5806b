#pragma once
// CMultimediaLink: one multimedia item (picture, audio, video), named by
// research configuration, collection, multimedia symbol, language and item
// id or index, with an optional file path and the item's map indexes. Its
// text form is "mmlink:<path>?rsconfigid=...&mmsymbol=...&mmid=...": links
// are written when copied and parsed back when a user follows one found in a
// document or in multimedia data.
//
// A plain value. Formatting and parsing a language read the default
// session's languages; any thread may call.

#include <cstdint>
#include <string>
#include <vector>

namespace ure {

class CMultimediaLink {
 public:
  CMultimediaLink() = default;
  CMultimediaLink(const CMultimediaLink&) = default;
  CMultimediaLink& operator=(const CMultimediaLink&) = default;
  virtual ~CMultimediaLink();

  // The item's language; 0xFFFF for none.
  virtual uint16_t GetLanguage() const { return static_cast<uint16_t>(m_language); }
  virtual void SetLanguage(uint16_t language) { m_language = language; }
  virtual std::u16string GetMultimediaSymbol() const { return m_multimediaSymbol; }
  virtual void SetMultimediaSymbol(const std::u16string& symbol) { m_multimediaSymbol = symbol; }
  virtual std::u16string GetCollection() const { return m_collection; }
  virtual void SetCollection(const std::u16string& collection) { m_collection = collection; }
  virtual std::u16string GetResearchConfigurationId() const { return m_researchConfigurationId; }
  virtual void SetResearchConfigurationId(const std::u16string& id) {
    m_researchConfigurationId = id;
  }
  // The item's file location. Formatting writes it in URL form; the parser
  // stores the text before "?" as it stands (still in URL form).
  virtual std::u16string GetPath() const { return m_path; }
  virtual void SetPath(const std::u16string& path) { m_path = path; }
  // Called when a derived link may refresh itself; does nothing here.
  virtual void Update() {}

  // -1 when unset.
  int32_t GetMultimediaId() const { return m_multimediaId; }
  void SetMultimediaId(int32_t id) { m_multimediaId = id; }
  // The item's index within the data set that the symbol or path names;
  // -1 when unset.
  int32_t GetMultimediaIndex() const { return m_multimediaIndex; }
  void SetMultimediaIndex(int32_t index) { m_multimediaIndex = index; }
  std::vector<int32_t> GetMapIndexes() const { return m_mapIndexes; }
  void SetMapIndexes(const std::vector<int32_t>& indexes) { m_mapIndexes = indexes; }

 private:
  int32_t m_multimediaId = -1;
  int32_t m_multimediaIndex = -1;
  int32_t m_language = -1;
  std::u16string m_multimediaSymbol;
  std::u16string m_collection;
  std::u16string m_researchConfigurationId;
  std::u16string m_path;
  std::vector<int32_t> m_mapIndexes;
};

// The most map indexes a parsed link may carry; a list that expands to more
// makes ParseMultimediaLink fail rather than build a vector of any size.
constexpr std::size_t kMaxMultimediaMapIndexes = 65536;

// The link's text: "mmlink:", the path in URL form (none when empty), "?",
// then the parameters that are set, joined by "&". Strings are
// percent-encoded as in FormatResearchLink; map indexes are written as a
// range list ("1-3,7,9,10") that parses back to exactly the stored values.
std::u16string FormatMultimediaLink(const CMultimediaLink& link);

// Fills the link from a text and returns true when the text is a complete
// multimedia link: it begins with "mmlink:", has a query after "?", and names
// an item by id, or by index with a symbol or path. Parameter names compare
// without regard to case; values are URL-decoded, so links written without
// escapes read as before. On false the link keeps the fields set so far (a
// text with a path but no query leaves a fresh link holding only the path).
// Throws the languages information's CLanguageSymbolNotFoundException for an
// unknown language symbol, and fenk::CNumberRangeException for a malformed
// map-index list.
bool ParseMultimediaLink(const std::u16string& text, CMultimediaLink& link);

}  // namespace ure

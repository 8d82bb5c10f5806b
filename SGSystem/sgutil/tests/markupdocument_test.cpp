/*
 * Checks how XML-like text becomes a tree of config entries, and how predefined entities are
 * decoded. Most tests pass a document through a string buffer to the reader and flatten the
 * resulting tree into one canonical line, so an expected tree is a short string. A document that
 * cannot be read still yields a root, but an empty one, which flattens to ""; too few bytes or
 * malformed UTF-8 throw instead. Further tests cover cut-off input, the limits on depth and
 * attributes, and the position at which the source is left.
 */
#include "sgutil/text/markupdocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/tests/shortreadbuffer.h"

namespace {

using sgutil::IConfigEntry;
using sgutil::ReadMarkupDocument;

// Printable ASCII; anything else as \uXXXX.
std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      // A backslash, the u, four hex digits and the terminator take 7 of the 8 bytes; a char16_t
      // cannot need more digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

// A canonical text of a tree: name[attribute=value,...]="value"{child child},
// each part only where there is something; an empty entry gives "".
std::string Dump(const IConfigEntry& entry) {
  std::string out = Printable(entry.GetName());
  if (entry.GetAttributeCount() > 0) {
    out += "[";
    for (std::size_t i = 0; i < entry.GetAttributeCount(); ++i) {
      std::u16string name, value;
      entry.GetAttribute(i, name, value);
      out += (i > 0 ? "," : "") + Printable(name) + "=" + Printable(value);
    }
    out += "]";
  }
  // An empty value prints nothing, so the dump cannot tell an element with empty text from one
  // without text.
  if (!entry.GetValue().empty()) out += "=\"" + Printable(entry.GetValue()) + "\"";
  if (entry.HasChildren()) {
    out += "{";
    for (std::size_t i = 0; i < entry.GetChildCount(); ++i) {
      const sgutil::TMngPointer<IConfigEntry> child = entry.GetChild(i);
      // The way down also checks each back link to the parent. EXPECT is needed here, because the
      // ASSERT macros return without a value and do not compile in a function that returns a
      // string.
      EXPECT_EQ(child->GetParent(), &entry);
      out += (i > 0 ? " " : "") + Dump(*child);
    }
    out += "}";
  }
  return out;
}

// Takes the document by value so that the buffer has a modifiable string that lives until the dump
// is made. Returns "" when reading failed, because the root is then present but empty.
std::string ReadDump(std::string document) {
  sgutil::TBasicStringStreamBuffer<char> buffer(document);
  const sgutil::TMngPointer<sgutil::CConfigEntry> root = ReadMarkupDocument(buffer);
  EXPECT_FALSE(root->HasParent());
  return Dump(*root);
}

// Builds levels elements inside one another: Nested(2) gives "<e><e></e></e>".
std::string Nested(int levels) {
  std::string document;
  for (int i = 0; i < levels; ++i) document += "<e>";
  for (int i = 0; i < levels; ++i) document += "</e>";
  return document;
}

TEST(ReadMarkupDocument, ReadsTheScriptsExample) {
  std::string document =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!-- scripts of the system -->\r\n"
      "<Scripts x=\"1\" y='a&amp;b'><Scripts_TEXT>v&amp;w</Scripts_TEXT>"
      "<Script id='\xC3\xA9'/></Scripts>";
  sgutil::TBasicStringStreamBuffer<char> buffer(document);
  const sgutil::TMngPointer<sgutil::CConfigEntry> root = ReadMarkupDocument(buffer);

  EXPECT_EQ(root->GetName(), u"Scripts");
  std::u16string value;
  ASSERT_TRUE(root->GetAttribute(u"x", value));
  EXPECT_EQ(value, u"1");
  ASSERT_TRUE(root->GetAttribute(u"y", value));
  EXPECT_EQ(value, u"a&b");
  // The text of Scripts_TEXT becomes the value of Scripts undecoded, while the same kind of
  // reference in attribute y was decoded to '&'. That element is not counted as a child either,
  // which leaves Script as the only one.
  EXPECT_EQ(root->GetValue(), u"v&amp;w");
  ASSERT_EQ(root->GetChildCount(), 1u);
  const sgutil::TMngPointer<IConfigEntry> script = root->GetChild(0);
  EXPECT_EQ(script->GetName(), u"Script");
  ASSERT_TRUE(script->GetAttribute(u"id", value));
  EXPECT_EQ(value, u"\u00E9");
  EXPECT_EQ(script->GetParent(), root.Get());

  // The closing tag names Script where Scripts is open, so even the parts already read are
  // dropped.
  EXPECT_EQ(ReadDump("<Scripts x=\"1\"><Script/></Script>"), "");
}

// One row of the table: the bytes to read and the tree they should give. The document is a
// std::string so that it can hold zero bytes.
struct DocumentCase {
  const char* description;
  std::string document;
  std::string tree;  // Dump of the root; "" for a document that cannot be read
};

// GoogleTest finds this function by argument-dependent lookup and prints the description instead
// of the raw bytes of the struct.
void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.description; }

class ReadMarkupDocumentTable : public testing::TestWithParam<DocumentCase> {};

TEST_P(ReadMarkupDocumentTable, GivesTheTree) {
  EXPECT_EQ(ReadDump(GetParam().document), GetParam().tree);
}

// Descriptions become test names once everything but letters and digits is removed, so they must
// still differ after that. Documents with a zero byte give their length of 10 explicitly, since a
// plain literal would end at that byte. In the group that cannot be read, "" as the tree means
// that nothing is kept, not even the elements before the error.
const DocumentCase kDocuments[] = {
    // Elements, attributes, text.
    {"attributes and decoded text", "<a x='1' y='2'>t&amp;u</a>", "a[x=1,y=2]=\"t&u\""},
    {"double quotes", "<a x=\"1\" y=\"2\">t&amp;u</a>", "a[x=1,y=2]=\"t&u\""},
    {"_TEXT child gives the value", "<a><a_TEXT>v</a_TEXT><b/></a>", "a=\"v\"{b}"},
    {"_TEXT value is not decoded", "<a><a_TEXT>&lt;</a_TEXT></a>", "a=\"&lt;\""},
    {"_TEXT between children", "<a><b/><a_TEXT>v</a_TEXT><c/></a>", "a=\"v\"{b c}"},
    {"other _TEXT names are children", "<a><b_TEXT>v</b_TEXT></a>", "a{b_TEXT=\"v\"}"},
    {"parent with children keeps no text", "<a>t<b/>u</a>", "a{b}"},
    {"text is not trimmed", "<a>\n  hi\n</a>", "a=\"\\u000A  hi\\u000A\""},
    {"empty element", "<a/>", "a"},
    {"empty element with attribute", "<a x='1'/>", "a[x=1]"},
    {"nested elements", "<a><b><c k='v'>t</c></b><d/></a>", "a{b{c[k=v]=\"t\"} d}"},
    {"name characters", "<_:a-1.b/>", "_:a-1.b"},
    {"whitespace inside tags", "<a \t x \r\n= \n 'v'\n/>", "a[x=v]"},
    {"whitespace around = and before >", "<a x = 'v' ></a >", "a[x=v]"},
    {"repeated attribute keeps the first", "<a x='1' x='2'/>", "a[x=1]"},
    {"whitespace in a value becomes spaces", "<a x='p\tq\nr'/>", "a[x=p q r]"},
    {"the other quote is a character", "<a x=\"it's\" y='say \"hi\"'/>", "a[x=it's,y=say \"hi\"]"},
    {"entities in attribute values", "<a x='&lt;&gt;&quot;&apos;'/>", "a[x=<>\"']"},
    {"UTF-8 text", "<a>\xE2\x82\xAC\xF0\x9F\x98\x80</a>", "a=\"\\u20AC\\uD83D\\uDE00\""},
    {"what follows the root is not read", "<a/>junk<", "a"},
    // Prolog.
    {"byte-order mark", "\xEF\xBB\xBF<a/>", "a"},
    {"processing instruction and comment", "<?xml version='1.0'?>\n<!-- c -->\n<a/>", "a"},
    {"comment with hyphens and brackets", "<!-- a - b [ --><a/>", "a"},
    {"empty comment", "<!----><a/>", "a"},
    {"declaration", "<!DOCTYPE a><a/>", "a"},
    {"single hyphen declaration", "<!-x><a/>", "a"},
    {"bracketed section", "<![x[y>z]]><a/>", "a"},
    {"CDATA in content is skipped", "<a><![CDATA[<b/>]]><c/></a>", "a{c}"},
    {"comment in content", "<a><!-- c --> <b/></a>", "a{b}"},
    // Documents that cannot be read.
    {"closing tag of another name", "<a></b>", ""},
    {"closing tag differing in case", "<a></A>", ""},
    {"missing closing tag", "<a><b/>", ""},
    {"unquoted attribute value", "<a x=1/>", ""},
    {"attributes not separated", "<a x='1'y='2'/>", ""},
    {"'<' in an attribute value", "<a x='<'/>", ""},
    {"attribute without value", "<a x/>", ""},
    {"'/' not followed by '>'", "<a/ >", ""},
    {"text before the root", "x<a/>", ""},
    {"name starting with a digit", "<1a/>", ""},
    {"non-ASCII name", "<\xC3\xA9/>", ""},
    {"end tag instead of a root", "</a>", ""},
    {"comment not closed by -->", "<!-- a -- b --><a/>", ""},
    {"comment in content followed by text", "<a><!-- c -->t</a>", ""},
    {"unclosed processing instruction", "<?xml <a/>", ""},
    {"zero byte in text", std::string("<a>x\0y</a>", 10), ""},
    {"zero byte in an attribute value", std::string("<a x='\0'/>", 10), ""},
    {"only whitespace", "   \n", ""},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "_TEXT child
// gives the value" turns into "TEXTchildgivesthevalue".
INSTANTIATE_TEST_SUITE_P(Documents, ReadMarkupDocumentTable, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                           std::string name;
                           for (const char* p = info.param.description; *p != 0; ++p) {
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
                           }
                           return name;
                         });

TEST(ReadMarkupDocument, EveryTruncationLeavesTheRootEmpty) {
  const std::string document =
      "\xEF\xBB\xBF<?pi?><!--c--><a x='1'>t&amp;u<b y=\"2\"/><![CDATA[z]]><c>v</c></a>";
  // Proves that the whole document is readable; without this the empty results below could come
  // from a mistake in the document itself.
  ASSERT_NE(ReadDump(document), "");
  // Starts at 3, the byte-order mark alone, because shorter sources throw instead of giving an
  // empty root. The last length tried lacks just the final '>'.
  for (std::size_t length = 3; length < document.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(ReadDump(document.substr(0, length)), "");
  }
}

TEST(ReadMarkupDocument, SourcesShorterThanAMarkThrow) {
  for (std::string document : {"", "<", "<a"}) {
    SCOPED_TRACE(document);
    sgutil::TBasicStringStreamBuffer<char> buffer(document);
    EXPECT_THROW(ReadMarkupDocument(buffer), sgutil::CStreamSeekOutOfBoundsException);
  }
}

TEST(ReadMarkupDocument, MalformedUtf8Throws) {
  // Covers a lead byte without its continuation in text, in an attribute and in text that a
  // following child would drop from the tree, then a stray continuation byte and an encoded
  // surrogate, U+D800. Bad encoding throws, unlike bad markup, which gives an empty root.
  for (const char* document : {"<a>\xC3</a>", "<a x='\xC3'/>", "<a>\xC3<b/></a>",
                               "<a><a_TEXT>\x80</a_TEXT></a>", "<a><b>\xED\xA0\x80</b></a>"}) {
    SCOPED_TRACE(document);
    std::string bytes = document;
    sgutil::TBasicStringStreamBuffer<char> buffer(bytes);
    EXPECT_THROW(ReadMarkupDocument(buffer), sgutil::CFormatException);
  }
}

TEST(ReadMarkupDocument, NestingIsLimited) {
  EXPECT_EQ(ReadDump("<e><e></e></e>"), "e{e}");
  // The limit itself is still accepted; one level more loses the whole tree, not just the
  // innermost element.
  EXPECT_NE(ReadDump(Nested(sgutil::kMarkupMaxDepth)), "");
  EXPECT_EQ(ReadDump(Nested(sgutil::kMarkupMaxDepth + 1)), "");
  // Far deeper than any stack would take.
  EXPECT_EQ(ReadDump(Nested(1000000)), "");
  // A second '<' cannot start a name, so this fails at once however long the input is.
  std::string unclosed(1000000, '<');
  EXPECT_EQ(ReadDump(unclosed), "");
}

TEST(ReadMarkupDocument, AttributesPerElementAreLimited) {
  for (std::size_t count : {sgutil::kMarkupMaxAttributes, sgutil::kMarkupMaxAttributes + 1}) {
    SCOPED_TRACE(count);
    std::string document = "<a";
    // The names n0, n1 and so on must differ, because a repeated attribute keeps only its first
    // value and would not raise the count.
    for (std::size_t i = 0; i < count; ++i) document += " n" + std::to_string(i) + "=''";
    document += "/>";
    sgutil::TBasicStringStreamBuffer<char> buffer(document);
    const auto root = ReadMarkupDocument(buffer);
    // One attribute too many empties the root, so the count drops to 0 instead of stopping at the
    // limit.
    EXPECT_EQ(root->GetAttributeCount(), count <= sgutil::kMarkupMaxAttributes ? count : 0u);
  }
}

// The source ends where reading byte by byte would leave it, whatever
// pieces it reads in.
TEST(ReadMarkupDocument, LeavesTheSourceWhereReadingStopped) {
  // The end positions count from the start of the buffer. "<a><b/></a>" is 11 bytes, so the tail
  // stays unread; a mark of 3 and "<a/>" of 4 give 7. After an error the position is just past the
  // offending byte or tag: "<a x=1" is 6 and "<a>x</b>" is 8. The long text gives 3 + 10000 + 4 =
  // 10007.
  const struct {
    std::string document;
    uint32_t start;
    std::string tree;
    uint32_t end;
  } cases[] = {
      {"<a><b/></a>  tail", 0, "a{b}", 11},
      {"\xEF\xBB\xBF<a/><b/>", 0, "a", 7},
      {"junk<a/>", 4, "a", 8},
      {"<a>x</b>rest", 0, "", 8},
      {"<a x=1>", 0, "", 6},
      {"<a>" + std::string(10000, 'x') + "</a>tail", 0, "a=\"" + std::string(10000, 'x') + "\"",
       10007},
  };
  for (const auto& c : cases) {
    // A piece size of 1 is reading byte by byte, 3 splits tags across reads, and 100000 is more
    // than the longest document, so one read can take in the tail as well and the position must
    // still come out the same.
    for (uint32_t maxRead : {1u, 3u, 100000u}) {
      SCOPED_TRACE(c.document.substr(0, 20) + " read by " + std::to_string(maxRead));
      sgutil::tests::CShortReadBuffer buffer(c.document, maxRead);
      buffer.Seek(static_cast<int32_t>(c.start), sgutil::kSeekFromBegin);
      EXPECT_EQ(Dump(*ReadMarkupDocument(buffer)), c.tree);
      EXPECT_EQ(buffer.GetPosition(), c.end);
    }
  }
}

TEST(ReadMarkupDocument, DataEndingBeforeTheLengthLeavesTheRootEmpty) {
  const std::string document = "<a><b/></a>";
  // The first 9 of these 11 bytes stop after "</", inside the root's closing tag.
  sgutil::tests::CShortReadBuffer buffer(document, 4, 9);
  EXPECT_EQ(Dump(*ReadMarkupDocument(buffer)), "");
}

TEST(DecodeXmlEntities, ReplacesThePredefinedReferences) {
  // An '&' is matched with the next ';', and an unknown reference is kept whole, with scanning
  // resumed behind it. Hence "&unknown;&lt;" still decodes its second part, while in "&&lt;" the
  // first '&' claims the ';' and nothing changes.
  const struct {
    std::u16string text;
    std::u16string decoded;
  } cases[] = {
      {u"", u""},
      {u"plain", u"plain"},
      {u"&lt;&gt;&amp;&quot;&apos;", u"<>&\"'"},
      {u"a&amp;b", u"a&b"},
      {u"&amp;lt;", u"&lt;"},  // no second pass
      {u"&amp;amp;", u"&amp;"},
      {u"&AMP;&Amp;", u"&AMP;&Amp;"},
      {u"&#65;&#x41;&nbsp;&;", u"&#65;&#x41;&nbsp;&;"},
      {u"&unknown;&lt;", u"&unknown;<"},
      {u"a & b &amp; c", u"a & b &amp; c"},  // '&' pairs with the next ';'
      {u"&lt", u"&lt"},
      {u"x&lt;y&", u"x<y&"},
      {u"&&lt;", u"&&lt;"},
      {u"\u00E9&gt;\U0001F600", u"\u00E9>\U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    // Decoding works in place, so it gets a copy and the original stays available for comparison.
    std::u16string text = c.text;
    // The result tells whether anything was replaced, so it must be false for text that comes back
    // unchanged.
    EXPECT_EQ(sgutil::DecodeXmlEntities(text), c.decoded != c.text);
    EXPECT_EQ(text, c.decoded);
  }
}

}  // namespace

// The fenk-xml reader: the parser's trees and errors, entity decoding, the
// FENK document form and the name conversions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fenkbase/xml/fenkminixmlparser.h"
#include "fenkbase/xml/fenkxmldocumentnodeutil.h"
#include "fenkbase/xml/fenkxmlexception.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkdocument/fenkxmltext.h"

namespace fenkxml_test {

using fenk::CFENKString;
using fenk::CFENKXMLNode;
using fenkdocument::FENKXMLText;
namespace parser = fenk::FENKMiniXMLParser;
namespace util = fenk::FENKXMLUtil;

// Test inputs are written in ASCII and converted here, because the parser and the entity functions
// take FENK codes in a CFENKString, not Unicode.
CFENKString X(std::string_view ascii) { return FENKXMLText(ascii); }

// A canonical text of a tree: elements as name[attribute=value ...](children),
// texts in quotes, both in ASCII.
std::string Describe(const CFENKXMLNode& node) {
  // Narrows each UTF-16 unit to one char, which keeps the text only for ASCII. A test with other
  // letters would compare cut values.
  const auto ascii = [](const std::u16string& text) {
    return std::string(text.begin(), text.end());
  };
  std::string text;
  // A text node returns at once, so it prints quotes and no parentheses. That keeps a text apart
  // from an element of the same name.
  if (node.GetType() == CFENKXMLNode::kTextNode) {
    return "\"" + ascii(util::FENKXMLToUnicode(node.GetValue())) + "\"";
  }
  // A node that is neither text nor element, such as the document node, skips this and prints only
  // its children in parentheses. So the document "<a/>" reads "(a())", with the outer pair
  // standing for the document.
  if (node.GetType() == CFENKXMLNode::kElementNode) {
    text = ascii(node.GetName());
    for (const auto& [name, value] : node.GetAttributes()) {
      text += "[" + ascii(name) + "=" + ascii(util::FENKXMLToUnicode(value)) + "]";
    }
  }
  text += "(";
  for (const CFENKXMLNode* child = node.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    text += Describe(*child);
  }
  return text + ")";
}

// The managed pointer is a temporary that lives until the end of the full expression, so the tree
// is still there while Describe walks it. Passing false lets the parser shorten runs of blanks.
std::string Document(std::string_view ascii) {
  return Describe(*parser::ParseDocument(X(ascii), false));
}
std::string Fragment(std::string_view ascii) {
  return Describe(*parser::ParseFragment(X(ascii), false));
}

TEST(FENKMiniXMLParser, BuildsTreesOfElementsAndTexts) {
  // In the second row the blank between the end of b and the start of c becomes a text node of its
  // own, so a has three children. An attribute without a value reads as empty, and the later of
  // two equal names wins.
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"<?fenk-xml encoding=\"common\"?><!-- note --><a x=\"1\"/>", "(a[x=1]())"},
      {"<a><b>text</b> <c y='2' z=\"q\"/></a>", "(a(b(\"text\")\" \"c[y=2][z=q]()))"},
      // Never closed: the tree ends there.
      {"<a>open", "(a(\"open\"))"},
      {"<a >x</a>", "(a(\"x\"))"},
      {"<>x", "((\"x\"))"},
      {"<a x/>", "(a[x=]())"},
      {"<a x=\"1\" x=\"2\"/>", "(a[x=2]())"},
      // Runs of blanks are cut to their first code.
      {"<a>b   c\n\nd</a>", "(a(\"b c\nd\"))"},
      {"<a>&lt;&amp;lt;&gt;&quot;&apos;</a>", "(a(\"<&lt;>\"'\"))"},
      {"<a v=\"&quot;x'\"/>", "(a[v=\"x']())"},
      // The two codes after the comment mark need not be dashes.
      {"<!ab c--><a/>", "(a())"},
      {"\n <a/> \n", "(\"\n\"a()\" \")"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(Document(test.text), test.tree);
  }
  // With true the two blanks survive. The same input with false would give "b c", as in the table
  // above.
  EXPECT_EQ(Describe(*parser::ParseDocument(X("<a>b  c</a>"), true)), "(a(\"b  c\"))");
}

TEST(FENKMiniXMLParser, RefusesMalformedDocuments) {
  // Some refusals sit close to accepted forms: a blank may follow the name in a start tag but not
  // in an end tag, and an element may stay open at the end of the text while a tag may not.
  // Numeric references are refused even when they are well formed.
  const char* const cases[] = {
      "",
      "text<a/>",
      "<a/>text",
      "<a></b>",
      "<a></a >",
      "<a",
      "<a x",
      "<a x=\"1",
      "<a x=\"1\"",
      "<a/x",
      "<a></a",
      "<a></>",
      "<a></a/>",
      "<",
      "<?x?><a/>",
      "<!- --<a/>",
      "<!-- x -- ><a/>",
      "<!-- x",
      "<a>x&</a>",
      "<a>&#60;</a>",
      "<a>&quott;</a>",
      "<a>&unknown;</a>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parser::ParseDocument(X(text), false), sgutil::CException);
  }
  // A text right after an attribute code cannot end at markup.
  CFENKString marked = X("<a>x");
  marked.push_back(0xFC41);
  marked += X("</a>");
  EXPECT_THROW(parser::ParseDocument(marked, false), sgutil::CException);
  // Nor may an element name hold a control code.
  CFENKString controlled = X("<a");
  controlled.push_back(0xFA10);
  controlled += X("/>");
  EXPECT_THROW(parser::ParseDocument(controlled, false), sgutil::CException);
}

TEST(FENKMiniXMLParser, SaysWhereAnAttributeValueOrAnEndTagIsWrong) {
  // Counting codes from 0, "<" is 0, "a" 1, the blank 2, "x" 3 and "=" 4. Offset 5 is therefore
  // the unquoted 1, where a quote was needed.
  EXPECT_THAT([] { parser::ParseDocument(X("<a x=1/>"), false); },
              testing::Throws<fenk::CFENKXMLException>(testing::AllOf(
                  testing::Property(&fenk::CFENKXMLException::GetErrorCode, 2),
                  testing::Property(&fenk::CFENKXMLException::GetOffset, 5),
                  testing::Property(&fenk::CFENKXMLException::GetMessage,
                                    std::u16string(u"bad attribute value at offset 5")))));
  // The offset and length mark the whole wrong end tag: "</b>" starts after the three codes of
  // "<a>" and is four codes long.
  EXPECT_THAT([] { parser::ParseFragment(X("<a></b>"), false); },
              testing::Throws<fenk::CFENKXMLException>(testing::AllOf(
                  testing::Property(&fenk::CFENKXMLException::GetErrorCode, 1),
                  testing::Property(&fenk::CFENKXMLException::GetErrorType, 1),
                  testing::Property(&fenk::CFENKXMLException::GetOffset, 3),
                  testing::Property(&fenk::CFENKXMLException::GetLength, 4),
                  testing::Property(&fenk::CFENKXMLException::GetMessage,
                                    std::u16string(u"mismatched element at offset 3")))));
  // The same input given to ParseDocument must raise an sgutil::CException that is not a
  // CFENKXMLException. EXPECT_THROW could not tell the two apart, so the narrower handler stands
  // first and fails the test.
  try {
    parser::ParseDocument(X("<a></b>"), false);
    ADD_FAILURE() << "no exception";
  } catch (const fenk::CFENKXMLException&) {
    ADD_FAILURE() << "a document reports a plain error";
  } catch (const sgutil::CException&) {
  }
  // An error code without a message of its own still gives a readable text with its offset.
  EXPECT_EQ(fenk::CFENKXMLException(7, 7, 1, 1).GetMessage(),
            u"(unrecognized error code) at offset 1");
}

TEST(FENKMiniXMLParser, TakesAnyTextAsAFragment) {
  // An empty fragment is a root without children, while ParseDocument refuses the same text. Text
  // may also stand beside elements at the top level here.
  EXPECT_EQ(Fragment(""), "()");
  EXPECT_EQ(Fragment("so <b>bold</b> text"), "(\"so \"b(\"bold\")\" text\")");
}

TEST(FENKMiniXMLParser, RefusesElementsNestedTooDeeply) {
  std::string deep;
  // The tags are left open on purpose: the parser accepts unclosed elements, so only the depth can
  // raise the error. Exactly kMaxDepth levels pass and one more throws.
  for (uint32_t i = 0; i < parser::kMaxDepth; ++i) deep += "<a>";
  EXPECT_NO_THROW(parser::ParseDocument(X(deep), false));
  EXPECT_THROW(parser::ParseDocument(X(deep + "<a>"), false), sgutil::CException);
}

TEST(FENKXMLNode, NavigatesItsTree) {
  // The leading blank makes a text node the first child of the document, so GetFirstElement has to
  // step over it to reach r.
  const auto document = parser::ParseDocument(X(" <r><a/>t<b/></r>"), false);
  const CFENKXMLNode* root = fenk::FENKXMLDocumentNodeUtil::GetFirstElement(*document);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), u"r");
  EXPECT_EQ(root->GetParent(), document.Get());
  // The children are a, the text "t" and b, at indexes 0 to 2. GetChildIndex answers -1 for a node
  // that is not among them, even for the node itself.
  EXPECT_EQ(root->GetChildCount(), 3u);
  EXPECT_EQ(root->GetChildIndex(root->GetChild(2)), 2);
  EXPECT_EQ(root->GetChildIndex(root), -1);
  EXPECT_EQ(root->GetChild(2)->GetNextSibling(), nullptr);
  EXPECT_EQ(document->GetNextSibling(), nullptr);
  EXPECT_EQ(fenk::FENKXMLDocumentNodeUtil::GetFirstElement(*root->GetChild(0)), nullptr);
  // An index one past the last child throws instead of giving null, and the test fixes the exact
  // message as well.
  EXPECT_THAT([&] { root->GetChild(3); },
              testing::ThrowsMessage<std::out_of_range>("invalid vector<T> subscript"));

  // A node kept after its tree is released has no parent left.
  sgutil::TMngPointer<CFENKXMLNode> kept(new CFENKXMLNode(1, u"k", {}, {}));
  {
    sgutil::TMngPointer<CFENKXMLNode> parent(new CFENKXMLNode(1, u"p", {}, {}));
    // The parent is held only by the pointer of this block, while the child is also held outside
    // it. When the block ends the parent goes, and the child's link to it must read as null and
    // not dangle.
    parent->AddChild(kept);
    EXPECT_EQ(kept->GetParent(), parent.Get());
  }
  EXPECT_EQ(kept->GetParent(), nullptr);
  // The next sibling is null too, so asking a node without a parent is allowed.
  EXPECT_EQ(kept->GetNextSibling(), nullptr);

  CFENKXMLNode odd(9, u"", {}, {});
  odd.AddChild(sgutil::TMngPointer<CFENKXMLNode>(new CFENKXMLNode(9, u"", {}, {})));
  // GetFirstElement throws for these nodes of type 9, where an element without children simply
  // gives null.
  EXPECT_THROW(fenk::FENKXMLDocumentNodeUtil::GetFirstElement(odd), sgutil::CException);
}

TEST(FENKXMLUtil, DecodesEntitiesInOnePass) {
  // The "&" made from "&amp;" is not read again together with the "lt;" behind it. A second pass
  // would turn the result into "<" and change the meaning of escaped text.
  EXPECT_EQ(util::DecodeEntities(X("&amp;lt;")), X("&lt;"));
  EXPECT_EQ(util::DecodeEntities(X("a&gt;b")), X("a>b"));
  EXPECT_EQ(util::DecodeEntities(X("plain")), X("plain"));
  // An entity needs its semicolon, its exact name and lower case. Everything else that starts with
  // "&" throws instead of being copied through.
  for (const char* bad : {"&", "&lt", "&#60;", "&quott;", "&;", "x&LT;"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(util::DecodeEntities(X(bad)), sgutil::CException);
  }
}

TEST(FENKXMLUtil, TurnsDocumentTextIntoXMLText) {
  // In the document form square brackets delimit tags, so a plain "<" is text and comes out as
  // "&lt;". The entities "&lt;" and "&gt;" stand for literal brackets there, so they become "["
  // and "]". A kept declaration is written anew, whatever it said, and the flag does not touch
  // other instructions such as pi.
  const struct {
    const char* document;
    bool keepDeclaration;
    const char* xml;
  } cases[] = {
      {"[?fenk-xml encoding=\"common\"?][a]1 < 2[/a]", false, "<a>1 &lt; 2</a>"},
      {"[?fenk-xml x?][a/]", true, "<?fenk-xml encoding=\"common\"?><a/>"},
      {"[?pi data?][a/]", false, "<?pi data?><a/>"},
      {"&lt;&gt;>", false, "[]&gt;"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.document);
    EXPECT_EQ(util::ToXMLText(X(test.document), test.keepDeclaration), X(test.xml));
  }
  // A declaration that never ends throws; it is not taken as text.
  EXPECT_THROW(util::ToXMLText(X("[?fenk-xml"), false), sgutil::CException);
}

TEST(FENKXMLUtil, TellsTheFormOfAText) {
  // The answer depends on which comes first, "<" or "[". In "<[a/]" the "<" leads, so it is true,
  // and in "[a/]<" it is false. A text with neither counts as true.
  EXPECT_TRUE(util::IsMarkerBeforeMarkup(X("<a/>")));
  EXPECT_TRUE(util::IsMarkerBeforeMarkup(X("text")));
  EXPECT_TRUE(util::IsMarkerBeforeMarkup(X("<[a/]")));
  EXPECT_FALSE(util::IsMarkerBeforeMarkup(X("[a/]<")));
  EXPECT_FALSE(util::IsMarkerBeforeMarkup(X("[a/]")));
}

TEST(FENKXMLUtil, ConvertsMarkupCharactersBothWays) {
  // Quotes, the equals sign, the angle brackets and the line end have to survive the conversion,
  // since the parser's syntax is built from them.
  EXPECT_EQ(util::FENKXMLToUnicode(X("<a x=\"'-'\">")), u"<a x=\"'-'\">");
  EXPECT_EQ(util::UnicodeToFENKXML(u"<a x=\"1\">\n"), X("<a x=\"1\">\n"));
}

}  // namespace fenkxml_test

/*
 * Checks the cursor that walks the documents of one classification, using a fake section that
 * holds three documents and keeps a position of its own. The cursor selects its classification
 * when it is built and starts on no document; a first, last or direct move must succeed before
 * next and previous can work. References that it returns combine the section's publication and
 * document with the collection number given to the cursor. The fake counts the moves it receives,
 * which lets a test prove that the cursor refused one by itself.
 */
#include "ure/library/documentclassificationcursor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"

namespace ure::tests {
namespace {

// A section whose classification 4 holds the listed (publication, document)
// pairs and every other classification nothing; it counts the walk's calls.
class CFakeSection : public IIndexedDocumentClassificationInfo {
 public:
  // The order of the pairs is the order of the walk. Publication comes first here, while
  // CDocumentReference takes the document first.
  std::vector<std::pair<uint32_t, uint32_t>> documents{{0, 2}, {0, 3}, {2, 7}};
  int calls = 0;
  uint32_t selected = 0;
  // The position in documents; -1 before the first, size() past the last.
  int position = -1;

  uint32_t GetClass(uint32_t, uint32_t) override { return 0; }
  // A new selection forgets the old position, so a walk has to begin again with First, Last or
  // MoveTo.
  bool SelectClass(uint32_t documentClass) override {
    selected = documentClass;
    position = -1;
    return documentClass == 4;
  }
  bool First(uint32_t& p, uint32_t& d) override { return At(0, p, d); }
  bool Last(uint32_t& p, uint32_t& d) override { return At(Size() - 1, p, d); }
  bool Next(uint32_t& p, uint32_t& d) override { return At(position + 1, p, d); }
  bool Previous(uint32_t& p, uint32_t& d) override { return At(position - 1, p, d); }
  // A search without a match leaves position alone, so a walk can go on from where it was.
  bool MoveTo(uint32_t p, uint32_t d) override {
    ++calls;
    for (int i = 0; i < Size(); ++i) {
      if (documents[i] == std::pair{p, d}) {
        position = i;
        return true;
      }
    }
    return false;
  }

 private:
  // Any classification but 4 has size 0, which makes First, Last and MoveTo fail without a case of
  // their own.
  int Size() const { return selected == 4 ? static_cast<int>(documents.size()) : 0; }
  bool At(int index, uint32_t& p, uint32_t& d) {
    ++calls;
    // The clamp keeps repeated steps past an end from drifting away. With three documents, Next at
    // 3 asks for index 4 but stays at 3, so one Previous gets back to index 2. On failure p and d
    // keep their values.
    position = std::clamp(index, -1, Size());
    if (index < 0 || index >= Size()) return false;
    std::tie(p, d) = documents[index];
    return true;
  }
};

struct SCursor {
  // The managed pointer in the next member takes this object over, so nothing deletes it here. The
  // section must be declared before the cursor, because members are initialized in that order and
  // the cursor is built from this pointer.
  CFakeSection* section = new CFakeSection;
  CDocumentClassificationCursor cursor{
      sgutil::TMngPointer<IIndexedDocumentClassificationInfo>(section), 4, 17};
};

void ExpectOn(IDocumentClassificationCursor& cursor, int32_t publication, int32_t document) {
  EXPECT_EQ(cursor.GetReference(), CDocumentReference(document, publication, 17));
}

TEST(DocumentClassificationCursor, StartsOffTheDocumentsAndWalksBothWays) {
  SCursor c;
  EXPECT_EQ(c.section->selected, 4u);
  EXPECT_FALSE(c.cursor.IsValid());
  ExpectOn(c.cursor, -1, -1);
  EXPECT_FALSE(c.cursor.MoveNext());
  EXPECT_FALSE(c.cursor.MovePrevious());
  // Steps without a current document are refused before they reach the section.
  EXPECT_EQ(c.section->calls, 0);

  ASSERT_TRUE(c.cursor.MoveFirst());
  ExpectOn(c.cursor, 0, 2);
  ASSERT_TRUE(c.cursor.MoveNext());
  ASSERT_TRUE(c.cursor.MoveNext());
  ExpectOn(c.cursor, 2, 7);
  // Past the end the cursor is off the documents and stays there.
  EXPECT_FALSE(c.cursor.MoveNext());
  EXPECT_FALSE(c.cursor.IsValid());
  ExpectOn(c.cursor, -1, -1);
  // The fake stands at 3 and would return its last document here, so the refusal must come from
  // the cursor.
  EXPECT_FALSE(c.cursor.MovePrevious());

  ASSERT_TRUE(c.cursor.MoveLast());
  ASSERT_TRUE(c.cursor.MovePrevious());
  ExpectOn(c.cursor, 0, 3);
}

TEST(DocumentClassificationCursor, MovesOnlyToDocumentsOfItsClassification) {
  SCursor c;
  EXPECT_TRUE(c.cursor.MoveTo(CDocumentReference(3, 0, 99)));
  // The reference carries the cursor's collection, not the one asked with.
  ExpectOn(c.cursor, 0, 3);
  // Failed moves do not disturb the cursor: it still stands on (0, 3), and the next step leads to
  // (2, 7).
  EXPECT_FALSE(c.cursor.MoveTo(CDocumentReference(4, 0)));
  EXPECT_FALSE(c.cursor.MoveTo(CDocumentReference(-1, -1)));
  ExpectOn(c.cursor, 0, 3);
  ASSERT_TRUE(c.cursor.MoveNext());
  ExpectOn(c.cursor, 2, 7);
}

TEST(DocumentClassificationCursor, AnEmptyClassificationHasNoDocuments) {
  // SelectClass returns false for 5. The cursor can still be built, and it simply finds nothing.
  CFakeSection* section = new CFakeSection;
  CDocumentClassificationCursor cursor(
      sgutil::TMngPointer<IIndexedDocumentClassificationInfo>(section), 5, 17);
  EXPECT_FALSE(cursor.MoveFirst());
  EXPECT_FALSE(cursor.MoveLast());
  EXPECT_FALSE(cursor.IsValid());
}

}  // namespace
}  // namespace ure::tests

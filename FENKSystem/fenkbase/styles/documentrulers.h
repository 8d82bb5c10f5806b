#pragma once
// The rulers record of a FENK document (area 10): 108 bytes of 16-bit
// words, read once when the object is made. The operations are named after
// the byte offset of the word they return; the ones named Unused always
// answer 0. An empty area reads as 108 zero bytes.
//
// The document stream makes the rulers when it first needs them (its
// editor styles fall back on the word at byte 10) and owns them. Used by
// one thread at a time.

#include <array>
#include <cstdint>

#include "sgutil/core/exception.h"

namespace fenk {

class IDocumentAreaManager;

// Area 10 holds fewer than 108 bytes, or cannot be read.
SG_DECLARE_EXCEPTION(CDocumentRulersInvalidException, sgutil::CFormatException);

class IDocumentRulers {
 public:
  virtual ~IDocumentRulers() = default;

  virtual bool IsWord22Set() = 0;
  virtual uint32_t GetWord0() = 0;
  virtual uint32_t GetWord2() = 0;
  virtual uint32_t GetWord4() = 0;
  virtual uint32_t GetWord6() = 0;
  virtual uint32_t GetWord10() = 0;
  virtual uint32_t GetWord12() = 0;
  virtual uint32_t GetWord20() = 0;
  virtual uint32_t GetWord8() = 0;
  virtual bool IsWord8Set() = 0;
  virtual uint32_t GetWord26() = 0;
  virtual uint32_t GetUnused12() = 0;
  virtual uint32_t GetWord40() = 0;
  virtual uint32_t GetUnused14() = 0;
  virtual uint32_t GetUnused15() = 0;
  virtual uint32_t GetUnused16() = 0;
  virtual uint32_t GetUnused17() = 0;
  virtual uint32_t GetUnused18() = 0;
  virtual uint32_t GetUnused19() = 0;
  virtual uint32_t GetWord32() = 0;
  virtual uint32_t GetWord34() = 0;
  virtual uint32_t GetWord16() = 0;
  virtual uint32_t GetWord14() = 0;
  virtual uint32_t GetWord38() = 0;
  virtual uint32_t GetWord18() = 0;
  virtual uint32_t GetWord36() = 0;
  virtual uint32_t GetWord28() = 0;
  virtual uint32_t GetUnused28() = 0;
};

class CDocumentRulers : public IDocumentRulers {
 public:
  static constexpr uint32_t kRecordSize = 108;

  // Reads area 10; throws CDocumentRulersInvalidException when it holds
  // data but fewer than 108 bytes (more are allowed; only the first 108 are
  // used).
  explicit CDocumentRulers(IDocumentAreaManager& areas);
  CDocumentRulers(const CDocumentRulers&) = delete;
  CDocumentRulers& operator=(const CDocumentRulers&) = delete;

  bool IsWord22Set() override { return Word(22) != 0; }
  uint32_t GetWord0() override { return Word(0); }
  uint32_t GetWord2() override { return Word(2); }
  uint32_t GetWord4() override { return Word(4); }
  uint32_t GetWord6() override { return Word(6); }
  uint32_t GetWord10() override { return Word(10); }
  uint32_t GetWord12() override { return Word(12); }
  uint32_t GetWord20() override { return Word(20); }
  uint32_t GetWord8() override { return Word(8); }
  bool IsWord8Set() override { return Word(8) != 0; }
  uint32_t GetWord26() override { return Word(26); }
  uint32_t GetUnused12() override { return 0; }
  uint32_t GetWord40() override { return Word(40); }
  uint32_t GetUnused14() override { return 0; }
  uint32_t GetUnused15() override { return 0; }
  uint32_t GetUnused16() override { return 0; }
  uint32_t GetUnused17() override { return 0; }
  uint32_t GetUnused18() override { return 0; }
  uint32_t GetUnused19() override { return 0; }
  uint32_t GetWord32() override { return Word(32); }
  uint32_t GetWord34() override { return Word(34); }
  uint32_t GetWord16() override { return Word(16); }
  uint32_t GetWord14() override { return Word(14); }
  uint32_t GetWord38() override { return Word(38); }
  uint32_t GetWord18() override { return Word(18); }
  uint32_t GetWord36() override { return Word(36); }
  uint32_t GetWord28() override { return Word(28); }
  uint32_t GetUnused28() override { return 0; }

 private:
  uint32_t Word(uint32_t offset) const {
    return uint32_t{m_record[offset]} | uint32_t{m_record[offset + 1]} << 8;
  }

  std::array<unsigned char, kRecordSize> m_record{};
};

}  // namespace fenk

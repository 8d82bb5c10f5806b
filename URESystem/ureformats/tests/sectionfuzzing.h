#pragma once
// The bodies of the fuzz targets (testing/fuzz/) over the library index sections
// that describe publications and documents, and over the library
// information file, shared with the test that replays the inputs they
// found. Format exceptions are the expected outcome of bad data and are
// swallowed; anything else ends the process.

#include <cstddef>
#include <cstdint>
#include <string>

#include "librarywriter/streams.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"
#include "ureformats/libraryindex/indexeddocumentidinfo.h"
#include "ureformats/libraryindex/indexeddocumentinfo.h"
#include "ureformats/libraryindex/indexedpublicationset.h"
#include "ureformats/libraryindex/indexedsectioninfoset.h"
#include "ureformats/libraryindex/indexedtitles.h"
#include "ureformats/tests/formatfuzzing.h"

namespace ure::fuzzing {

// The codec services that the titles' codec context needs: a session of
// the fuzz target's own, unless the program already has a default session.
inline void EnsureCodecSession() {
  static const bool ready = [] {
    sgutil::CSessionManager& manager = sgutil::CSessionManager::GetInstance();
    if (!manager.HasDefaultSession()) {
      sgutil::CSession* session = manager.GetSession(u"section fuzzing");
      sgcodec::InitializeCodecServices(u"", session);
      manager.SetDefaultSession(session);
    }
    return true;
  }();
  static_cast<void>(ready);
}

// The first byte picks the section's decoder (document information,
// identifiers, section classes, classification, titles, publication set),
// the rest is the section (for
// the identifier tables: section 10 up to the first byte 0xA5 after 8 bytes,
// then section 16). Every look-up answers or throws a format exception.
inline void FuzzIndexSections(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return;
  EnsureCodecSession();
  const uint8_t which = data[0] % 6;
  // The section at position 1, after the selector byte.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto buffer = librarywriter::BufferOver(bytes);
  const uint32_t length = static_cast<uint32_t>(size - 1);
  try {
    if (which == 0) {
      CIndexedDocumentInfo info(*buffer, 1, length);
      for (uint32_t p = 0; p < 8; ++p) {
        for (uint32_t d : {0u, 1u, 2u, 7u, 100u, 0xFFFFFFFFu}) {
          uint32_t a = 0;
          uint32_t b = 0;
          uint32_t c = 0;
          info.GetValue0(p, d, a);
          info.GetDate(p, d, a, b, c);
          Check(info.GetRange(p, d, a, b) || (a == 0 && b == 0));
          info.GetValue9(p, d);
        }
      }
    } else if (which == 1) {
      size_t split = size;
      for (size_t k = 9; k < size; ++k) {
        if (data[k] == 0xA5) {
          split = k;
          break;
        }
      }
      const uint32_t length10 = static_cast<uint32_t>(split - 1);
      const uint32_t length16 = static_cast<uint32_t>(size - split);
      CIndexedDocumentIDInfo info(*buffer, 1, length10, *buffer, static_cast<uint32_t>(split),
                                  length16);
      for (uint32_t x = 0; x < 2000; x += 3) {
        uint32_t p = 0;
        uint32_t d = 0;
        uint32_t id = 0;
        try {
          if (info.FindDocument(x, p, d)) {
            // What the library maps an identifier to, it maps back (unless
            // two runs claim one place, which a damaged section can do).
            info.FindDocumentID(p, d, id);
          }
          info.FindDocumentID(x % 7, x, id);
        } catch (const sgutil::CFormatException&) {
        }
        // Asked on its own, so that a look-up that failed above does not
        // keep the fuzzer from it.
        try {
          uint32_t count = 0;
          if (info.HoldsPublication(x % 11, count)) Check(count != 0);
          if (count != 0 && info.FindDocumentID(x % 11, count, id)) Check(false);
        } catch (const sgutil::CFormatException&) {
        }
      }
    } else if (which == 2) {
      const CIndexedSectionInfoSet set(*buffer, 1, length);
      for (uint32_t p = 0; p < 4; ++p) {
        for (uint32_t d = 0; d < 70; d += 3) {
          for (uint32_t s = 0; s < 40; s += 5) {
            uint32_t sectionClass = 0;
            try {
              if (!set.GetSectionClass(p, d, s, sectionClass)) Check(sectionClass == 7);
            } catch (const sgutil::CFormatException&) {
            }
          }
        }
      }
    } else if (which == 3) {
      CIndexedDocumentClassificationInfo info(*buffer, 1, length);
      for (uint32_t p = 0; p < 4; ++p) {
        for (uint32_t d = 0; d < 100; d += 7) {
          try {
            info.GetClass(p, d);
          } catch (const sgutil::CFormatException&) {
          }
        }
      }
      for (uint32_t c = 0; c < 4; ++c) {
        if (!info.SelectClass(c)) continue;
        uint32_t p = 0;
        uint32_t d = 0;
        int steps = 0;
        for (bool more = info.First(p, d); more && steps < 5000; more = info.Next(p, d)) {
          ++steps;
        }
        info.Last(p, d);
        info.Previous(p, d);
        info.MoveTo(p, d);
      }
    } else if (which == 4) {
      CIndexedTitles titles(*buffer, 1, length);
      for (uint32_t entry = 0; entry < 6; ++entry) {
        for (uint32_t title = 0; title < 12; ++title) {
          fenk::CFENKString text;
          try {
            titles.GetTitle(entry, title, text);
          } catch (const sgutil::CFormatException&) {
          }
        }
      }
    } else {
      const CIndexedPublicationSet set(*buffer, 1, length);
      for (uint32_t k = 0; k < 300; ++k) {
        try {
          Check(set.GetString(k).size() < 256);
        } catch (const sgutil::CFormatException&) {
          break;
        }
      }
    }
  } catch (const sgutil::CFormatException&) {
    // A damaged section.
  } catch (const sgutil::CResourceException&) {
    // A titles codec context that the codec services refuse, or a program
    // without them.
  }
}

// A library information file: every query of every entry, group and word
// table, and the rules of a range of keys.
inline void FuzzLibraryInformation(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return;
  const auto stream =
      librarywriter::StreamOver(std::string(reinterpret_cast<const char*>(data), size));
  uint32_t payload = 0;
  for (uint32_t id = 0; id < 8; ++id) {
    if (CLibraryInformation::FindChunk(id, *stream, 0, payload)) Check(payload <= size);
  }
  try {
    const CLibraryInformation info(*stream, 0);
    const uint32_t entries = info.GetEntryCount();
    Check(info.GetFurtherEntryCount() <= entries);
    for (uint32_t entry = 0; entry < entries && entry < 64; ++entry) {
      info.GetEntryDisplayTitle(entry);
      info.GetEntryYear(entry);
      info.GetEntryFirstCategory(entry);
      info.GetEntryLanguage(entry);
      info.GetEntryTextList(entry);
      info.GetEntryFirstName(entry);
      info.IsNamedEntry(entry);
    }
    for (uint32_t group = 0; group < info.GetGroupCount() && group < 64; ++group) {
      fenk::CFENKString name;
      fenk::CFENKString caption;
      info.GetGroup(group, name, caption);
      info.GetGroupNamedMembers(name);
    }
    for (const char16_t* word : {u"", u"a", u"Word", u"word", u"\xFB61"}) {
      try {
        bool ambiguous = false;
        info.FindEntriesExact(word, 0, 0);
        info.FindEntriesInTableC(word, 1);
        info.HasEntry(word, 2, 1, ambiguous);
        // Without a started FENK system only the words of a library that
        // names no language can be looked up in any letter case.
        if (info.GetLanguage() == CLibraryProperties::kNoLanguage) {
          Check(info.FindEntries(word, 1, 0).size() >= info.FindEntriesExact(word, 1, 0).size());
        }
      } catch (const sgutil::CFormatException&) {
      }
    }
    std::vector<CSynchronizationRule> rules;
    for (uint32_t key = 0; key < 64; ++key) {
      try {
        Check(info.GetRulesBySource(key, rules) == !rules.empty());
        info.GetRulesByTarget(key, rules);
      } catch (const sgutil::CFormatException&) {
      }
    }
  } catch (const sgutil::CFormatException&) {
    // A damaged file.
  }
}

}  // namespace ure::fuzzing

// Compiles the program's resources from their text form into a C++ source
// that registers them (sgutil/resources/applicationresources.h). The text
// form is described in docs/formats/resources.md. Usage:
//   gen_resources INPUT.sgrc OUTPUT.cpp [FUNCTION]
// Without FUNCTION the resources are registered before main (a program's
// own); with it, by the first call of `void FUNCTION()` (a library's, which
// the linker would otherwise leave out). Any error names the line and ends
// the build.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long kEnglish = 1033;

struct Resource {
  uint16_t kind = 0;
  std::string name;   // a number or a text
  long language = 0;  // 0 but for strings
  std::vector<uint8_t> bytes;
  int line = 0;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  std::exit(1);
}

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// UTF-8 to UTF-16 little-endian units, with the escapes \n, \t, \\ and \".
std::vector<uint8_t> Utf16Bytes(const std::string& text, const std::string& file, int line) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size();) {
    uint32_t c = static_cast<uint8_t>(text[i]);
    int more = 0;
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[i + 1];
      c = e == 'n' ? '\n' : e == 't' ? '\t' : static_cast<uint8_t>(e);
      i += 2;
    } else {
      if (c >= 0xF0) {
        c &= 0x07;
        more = 3;
      } else if (c >= 0xE0) {
        c &= 0x0F;
        more = 2;
      } else if (c >= 0xC0) {
        c &= 0x1F;
        more = 1;
      } else if (c >= 0x80)
        Fail(file, line, "bad UTF-8");
      ++i;
      for (; more > 0; --more, ++i) {
        if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) {
          Fail(file, line, "bad UTF-8");
        }
        c = (c << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
      }
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) Fail(file, line, "bad UTF-8");
    if (c >= 0x10000) {
      c -= 0x10000;
      Put16(out, 0xD800 + (c >> 10));
      Put16(out, 0xDC00 + (c & 0x3FF));
    } else {
      Put16(out, c);
    }
  }
  return out;
}

// The text between the first and the last quotation mark of the line.
std::string Quoted(const std::string& line, const std::string& file, int number) {
  const size_t first = line.find('"');
  const size_t last = line.rfind('"');
  if (first == std::string::npos || last == first) Fail(file, number, "a quoted text is missing");
  return line.substr(first + 1, last - first - 1);
}

// A BMP file (file header, 40-byte info header, colour table, rows bottom
// up padded to 4 bytes) of the rows, whose characters the palette maps to
// 0xRRGGBB colours.
std::vector<uint8_t> Bitmap(int bits, int width, const std::vector<std::string>& rows,
                            const std::vector<std::pair<char, uint32_t>>& palette,
                            const std::string& file, int line) {
  const int height = static_cast<int>(rows.size());
  const size_t tableEntries = bits <= 8 ? (size_t{1} << bits) : 0;
  if (palette.size() > (tableEntries == 0 ? 256 : tableEntries)) {
    Fail(file, line, "more colours than the depth holds");
  }
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const uint32_t offset = static_cast<uint32_t>(14 + 40 + 4 * tableEntries);
  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, offset + static_cast<uint32_t>(stride * height));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (size_t i = 0; i < tableEntries; ++i) {
    const uint32_t color = i < palette.size() ? palette[i].second : 0;
    out.push_back(color & 0xFF);
    out.push_back((color >> 8) & 0xFF);
    out.push_back((color >> 16) & 0xFF);
    out.push_back(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < width; ++x) {
      size_t index = palette.size();
      for (size_t p = 0; p < palette.size(); ++p) {
        if (palette[p].first == rows[y][x]) index = p;
      }
      if (index == palette.size())
        Fail(file, line, std::string("no colour for '") + rows[y][x] + "'");
      const uint32_t color = palette[index].second;
      const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const size_t bit = static_cast<size_t>(x) * bits;
          row[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
          break;
        }
        case 16: {
          const uint32_t value = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
          row[2 * x] = value & 0xFF;
          row[2 * x + 1] = static_cast<uint8_t>(value >> 8);
          break;
        }
        default: {
          const size_t size = bits / 8;
          row[size * x] = static_cast<uint8_t>(b);
          row[size * x + 1] = static_cast<uint8_t>(g);
          row[size * x + 2] = static_cast<uint8_t>(r);
          if (size == 4) row[size * x + 3] = 0xFF;
        }
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool IsNumber(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The name as the generated source writes it: a number in decimal without
// leading zeros (which C++ would read as octal), a text as it stands.
std::string CheckName(const std::string& name, const std::string& file, int line) {
  if (IsNumber(name)) {
    const size_t digits = name.find_first_not_of('0');
    if (digits == std::string::npos || name.size() - digits > 5 ||
        std::stoul(name.substr(digits)) > 0xFFFF) {
      Fail(file, line, "a numeric name lies in 1 to 65535");
    }
    return name.substr(digits);
  }
  if (name.empty() ||
      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
          std::string::npos) {
    Fail(file, line, "a name is a number or letters, digits and underscores");
  }
  return name;
}

// Names are found without regard to case.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A palette line "C #RRGGBB": its character and colour.
std::pair<char, uint32_t> Colour(const std::string& line, const std::string& file, int number) {
  if (line.size() != 9 ||
      line.find_first_not_of("0123456789abcdefABCDEF", 3) != std::string::npos) {
    Fail(file, number, "a colour is 'C #RRGGBB'");
  }
  return {line[0], static_cast<uint32_t>(std::stoul(line.substr(3), nullptr, 16))};
}

// A palette line of an icon or cursor, "C #RRGGBB" (opaque) or
// "C #AARRGGBB": its character and 0xAARRGGBB colour.
std::pair<char, uint32_t> AlphaColour(const std::string& line, const std::string& file,
                                      int number) {
  if ((line.size() != 9 && line.size() != 11) ||
      line.find_first_not_of("0123456789abcdefABCDEF", 3) != std::string::npos) {
    Fail(file, number, "a colour is 'C #RRGGBB' or 'C #AARRGGBB'");
  }
  const auto value = static_cast<uint32_t>(std::stoul(line.substr(3), nullptr, 16));
  return {line[0], line.size() == 9 ? 0xFF000000u | value : value};
}

// An icon's compiled form: u16 width, u16 height, then the pixels as
// 0xAARRGGBB words, rows top down, all little-endian.
std::vector<uint8_t> Icon(int width, const std::vector<std::string>& rows,
                          const std::vector<std::pair<char, uint32_t>>& palette,
                          const std::string& file, int line) {
  std::vector<uint8_t> out;
  Put16(out, static_cast<uint32_t>(width));
  Put16(out, static_cast<uint32_t>(rows.size()));
  for (const std::string& row : rows) {
    for (int x = 0; x < width; ++x) {
      const auto found = std::find_if(palette.begin(), palette.end(),
                                      [&](const auto& p) { return p.first == row[x]; });
      if (found == palette.end()) Fail(file, line, std::string("no colour for '") + row[x] + "'");
      Put32(out, found->second);
    }
  }
  return out;
}

std::vector<Resource> Parse(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail(file, 0, "cannot be read");
  std::vector<Resource> resources;
  std::string line;
  int number = 0;
  long language = kEnglish;  // of the strings that follow
  auto next = [&](const char* what) {
    for (;;) {
      if (!std::getline(in, line)) Fail(file, number, std::string("ends inside ") + what);
      ++number;
      const size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      const size_t end = line.find_last_not_of(" \t\r");
      line = line.substr(start, end - start + 1);
      return;
    }
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword) || keyword[0] == '#') continue;
    Resource resource;
    resource.line = number;
    if (keyword == "language") {
      std::string rest;
      if (!(words >> language) || language < 1 || language > 0xFFFF || (words >> rest)) {
        Fail(file, number, "language ID (a language identifier, 1 to 65535)");
      }
      continue;
    }
    if (keyword == "bitmap") {
      int bits = 0, width = 0, height = 0;
      if (!(words >> resource.name >> bits >> width >> height) || width <= 0 || height <= 0 ||
          width > 4096 || height > 4096 ||
          (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        Fail(file, number, "bitmap NAME BITS WIDTH HEIGHT (bits 1, 4, 8, 16, 24 or 32)");
      }
      resource.name = CheckName(resource.name, file, number);
      const int header = number;
      std::vector<std::pair<char, uint32_t>> palette;
      std::vector<std::string> rows;
      for (;;) {
        next("a bitmap");
        if (line == "end") break;
        if (line.size() > 2 && line[1] == ' ' && line[2] == '#') {
          palette.push_back(Colour(line, file, number));
        } else if (static_cast<int>(line.size()) == width) {
          rows.push_back(line);
        } else {
          Fail(file, number, "a row of the bitmap's width or a colour 'C #RRGGBB'");
        }
      }
      if (static_cast<int>(rows.size()) != height) Fail(file, header, "rows missing or too many");
      resource.kind = 2;
      resource.bytes = Bitmap(bits, width, rows, palette, file, header);
    } else if (keyword == "icon" || keyword == "cursor") {
      const bool cursor = keyword == "cursor";
      int width = 0, height = 0, hotX = 0, hotY = 0;
      if (!(words >> resource.name >> width >> height) || (cursor && !(words >> hotX >> hotY)) ||
          width <= 0 || height <= 0 || width > 256 || height > 256 || hotX < 0 || hotY < 0 ||
          hotX >= width || hotY >= height) {
        Fail(file, number,
             cursor ? "cursor NAME WIDTH HEIGHT HOTX HOTY (sizes up to 256, the hot spot inside)"
                    : "icon NAME WIDTH HEIGHT (sizes up to 256)");
      }
      resource.name = CheckName(resource.name, file, number);
      const int header = number;
      std::vector<std::pair<char, uint32_t>> palette;
      std::vector<std::string> rows;
      for (;;) {
        next(cursor ? "a cursor" : "an icon");
        if (line == "end") break;
        if (line.size() > 2 && line[1] == ' ' && line[2] == '#') {
          palette.push_back(AlphaColour(line, file, number));
        } else if (static_cast<int>(line.size()) == width) {
          rows.push_back(line);
        } else {
          Fail(file, number, "a row of the picture's width or a colour 'C #AARRGGBB'");
        }
      }
      if (static_cast<int>(rows.size()) != height) Fail(file, header, "rows missing or too many");
      resource.kind = cursor ? 1 : 3;
      if (cursor) {
        Put16(resource.bytes, static_cast<uint32_t>(hotX));
        Put16(resource.bytes, static_cast<uint32_t>(hotY));
      }
      const std::vector<uint8_t> picture = Icon(width, rows, palette, file, header);
      resource.bytes.insert(resource.bytes.end(), picture.begin(), picture.end());
    } else if (keyword == "toolbar") {
      int width = 0, height = 0;
      if (!(words >> resource.name >> width >> height) || width <= 0 || height <= 0 ||
          width > 4096 || height > 4096) {
        Fail(file, number, "toolbar NAME WIDTH HEIGHT");
      }
      resource.name = CheckName(resource.name, file, number);
      std::vector<uint32_t> ids;
      for (;;) {
        next("a tool bar");
        if (line == "end") break;
        std::istringstream idWords(line);
        long id = 0;
        while (idWords >> id) {
          if (id < 0 || id > 0xFFFF) Fail(file, number, "a command id lies in 0 to 65535");
          ids.push_back(static_cast<uint32_t>(id));
        }
        if (!idWords.eof()) Fail(file, number, "command ids are numbers");
      }
      if (ids.size() > 0xFFFF) Fail(file, number, "at most 65535 items");
      resource.kind = 241;
      Put16(resource.bytes, 1);
      Put16(resource.bytes, static_cast<uint32_t>(width));
      Put16(resource.bytes, static_cast<uint32_t>(height));
      Put16(resource.bytes, static_cast<uint32_t>(ids.size()));
      for (uint32_t id : ids) Put16(resource.bytes, id);
    } else if (keyword == "menu") {
      if (!(words >> resource.name)) Fail(file, number, "menu NAME");
      resource.name = CheckName(resource.name, file, number);
      resource.kind = 4;
      Put16(resource.bytes, 1);  // version
      // Records: flags (1 pop-up, 2 separator, 0x80 end of a level), the
      // command id, the text's length in units, the text.
      auto record = [&](uint32_t flags, uint32_t id, const std::vector<uint8_t>& text) {
        Put16(resource.bytes, flags);
        Put16(resource.bytes, id);
        Put16(resource.bytes, static_cast<uint32_t>(text.size() / 2));
        resource.bytes.insert(resource.bytes.end(), text.begin(), text.end());
      };
      int depth = 1;
      while (depth > 0) {
        next("a menu");
        std::istringstream item(line);
        std::string kind;
        item >> kind;
        if (kind == "end") {
          record(0x80, 0, {});
          --depth;
        } else if (kind == "separator") {
          record(2, 0, {});
        } else if (kind == "popup") {
          if (++depth > 8) Fail(file, number, "pop-ups nest at most 7 deep");
          const std::vector<uint8_t> text = Utf16Bytes(Quoted(line, file, number), file, number);
          if (text.size() / 2 > 0xFFFF) Fail(file, number, "a text of at most 65535 units");
          record(1, 0, text);
        } else if (kind == "item") {
          long id = -1;
          if (!(item >> id) || id < 1 || id > 0xFFFF)
            Fail(file, number, "item ID \"TEXT\" (ID 1 to 65535)");
          const std::vector<uint8_t> text = Utf16Bytes(Quoted(line, file, number), file, number);
          if (text.size() / 2 > 0xFFFF) Fail(file, number, "a text of at most 65535 units");
          record(0, static_cast<uint32_t>(id), text);
        } else {
          Fail(file, number, "popup \"TEXT\", item ID \"TEXT\", separator or end");
        }
      }
    } else if (keyword == "string") {
      if (!(words >> resource.name) || !IsNumber(resource.name))
        Fail(file, number, "string ID \"TEXT\"");
      resource.name = CheckName(resource.name, file, number);
      resource.kind = 6;
      resource.language = language;
      resource.bytes = Utf16Bytes(Quoted(line, file, number), file, number);
    } else {
      Fail(file, number, "unknown resource kind '" + keyword + "'");
    }
    for (const Resource& other : resources) {
      if (other.kind == resource.kind && other.language == resource.language &&
          SameName(other.name, resource.name)) {
        Fail(file, number,
             "a second resource of this kind named " + resource.name +
                 (resource.language != 0 ? " in language " + std::to_string(resource.language)
                                         : ""));
      }
    }
    resources.push_back(std::move(resource));
  }
  // English is what every lookup falls back on, so each string has it.
  for (const Resource& string : resources) {
    if (string.kind != 6 || string.language == kEnglish) continue;
    const bool english =
        std::any_of(resources.begin(), resources.end(), [&](const Resource& other) {
          return other.kind == 6 && other.language == kEnglish && other.name == string.name;
        });
    if (!english) Fail(file, string.line, "string " + string.name + " has no English (1033) text");
  }
  return resources;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: gen_resources INPUT.sgrc OUTPUT.cpp [FUNCTION]\n";
    return 2;
  }
  const std::vector<Resource> resources = Parse(argv[1]);
  std::ostringstream out;
  // The input by its file name alone: a path of the tree would make the
  // source differ between two clones, which then share no compile of it.
  out << "// Generated by gen_resources from " << std::filesystem::path(argv[1]).filename().string()
      << "; do not edit.\n"
      << "#include \"sgutil/resources/applicationresources.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    out << "const uint8_t kBytes" << i << "[] = {";
    for (size_t b = 0; b < resources[i].bytes.size(); ++b) {
      out << (b % 16 == 0 ? "\n   " : "") << " " << static_cast<int>(resources[i].bytes[b]) << ",";
    }
    if (resources[i].bytes.empty()) out << "0";
    out << "\n};\n";
  }
  out << "\nconst sgutil::SResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    out << "    {" << r.kind << ", " << (IsNumber(r.name) ? r.name : "0") << ", "
        << (IsNumber(r.name) ? std::string("nullptr") : "u\"" + r.name + "\"") << ", kBytes" << i
        << ", " << r.bytes.size() << ", " << r.language << "},\n";
  }
  if (resources.empty()) out << "    {0, 0, nullptr, nullptr, 0, 0},\n";
  out << "};\n\n";
  if (argc == 4) {
    out << "}  // namespace\n\nvoid " << argv[3] << "() {\n"
        << "  static const sgutil::CResourceRegistration registration{{kEntries, "
        << resources.size() << "}};\n}\n";
  } else {
    out << "const sgutil::CResourceRegistration kRegistration{{kEntries, " << resources.size()
        << "}};\n\n}  // namespace\n";
  }
  // Written only when changed, so that the build does not recompile it.
  std::ifstream old(argv[2], std::ios::binary);
  std::ostringstream previous;
  previous << old.rdbuf();
  if (old && previous.str() == out.str()) return 0;
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}

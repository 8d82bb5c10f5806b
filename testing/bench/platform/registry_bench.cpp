// The registry store beside SQLite: 10,000 values set in one key, one write
// each, then read back one by one. SQLite runs in WAL mode with one
// transaction per statement, at its default synchronous level (FULL: the
// log is flushed to the disk at every commit) and at NORMAL (flushed at
// checkpoints only, as the registry's journal is left to the system).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/registry.h"

namespace {

namespace fs = std::filesystem;

// Times a registry key and an SQLite table while they take and give back the same names and data.
// Both sides get them from ValueName and ValueData inside the timed loops, so the cost of building
// the strings weighs on each alike. A registry run points an environment variable at a new folder
// and only then opens its key; an SQLite run puts its database file in such a folder. The folders
// belong to one static object and pile up until the process ends.
constexpr int kValues = 10000;
constexpr char16_t kKey[] = u"Software\\Sorrelgate\\Bench";

// Pads the number to five digits, so 42 gives Value00042. The pad count is unsigned and would wrap
// for a number of six digits; kValues keeps the largest at 9999.
std::u16string ValueName(int i) {
  std::string digits = std::to_string(i);
  digits.insert(0, 5 - digits.size(), '0');
  return u"Value" + std::u16string(digits.begin(), digits.end());
}

// A string value: its UTF-16 units and a NUL.
std::vector<uint8_t> ValueData(int i) {
  const std::string text = "Text of value " + std::to_string(i);
  std::vector<uint8_t> data;
  // Each ASCII character becomes its code and a zero byte, which is little-endian UTF-16. Value
  // 9999 has 18 characters, so 38 bytes with the NUL, well within the 256-byte buffers of the
  // readers.
  for (char c : text) {
    data.push_back(static_cast<uint8_t>(c));
    data.push_back(0);
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// A fresh folder for each store, removed with the process.
class Folders {
 public:
  ~Folders() {
    for (const fs::path& folder : m_folders) fs::remove_all(folder);
  }
  fs::path Make() {
    // mkdtemp writes the real name over the six X's, so it needs a writable string, and the same
    // string is the path afterwards.
    std::string pattern = (fs::temp_directory_path() / "sgbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    m_folders.emplace_back(pattern);
    return pattern;
  }

 private:
  // Holds only folders that mkdtemp made, since the destructor deletes each of them with all its
  // content.
  std::vector<fs::path> m_folders;
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// Replaces the folder that an earlier benchmark or iteration set. Each caller does this before it
// opens a key.
void UseRegistryFolder(const fs::path& folder) {
  setenv(platform::kRegistryUserDirVariable, folder.c_str(), 1);
}

// Creates the key under the user root, so UseRegistryFolder has to come first.
platform::RegistryKey BenchKey() {
  platform::RegistryKey key;
  platform::RegistryKey::Root(platform::kRegistryUser).Create(kKey, platform::kKeyAllAccess, key);
  return key;
}

// Makes one SetValue call per value and stops at the first result other than 0.
bool SetAll(const platform::RegistryKey& key) {
  for (int i = 0; i < kValues; ++i) {
    if (key.SetValue(ValueName(i), platform::kRegSz, ValueData(i)) != 0) return false;
  }
  return true;
}

bool ReadAll(const platform::RegistryKey& key) {
  // One buffer serves the whole pass, so the reads are not charged with an allocation each.
  std::vector<uint8_t> buffer(256);
  for (int i = 0; i < kValues; ++i) {
    uint32_t type = 0;
    uint32_t size = 0;
    if (key.QueryValue(ValueName(i), type, buffer, size) != 0) return false;
    benchmark::DoNotOptimize(buffer.data());
  }
  return true;
}

void BM_RegistrySetValues(benchmark::State& state) {
  for (auto _ : state) {
    // A new folder for each iteration makes every pass insert values instead of replacing those of
    // the pass before. Making the folder and the key is not timed.
    state.PauseTiming();
    UseRegistryFolder(TheFolders().Make());
    const platform::RegistryKey key = BenchKey();
    state.ResumeTiming();
    if (!SetAll(key)) state.SkipWithError("SetValue failed");
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_RegistrySetValues)->Unit(benchmark::kMillisecond);

void BM_RegistryReadValues(benchmark::State& state) {
  UseRegistryFolder(TheFolders().Make());
  const platform::RegistryKey key = BenchKey();
  // The key is filled once and stays open for all iterations, so only repeated lookups are timed
  // here; opening a store is left to the next benchmark.
  if (!SetAll(key)) state.SkipWithError("SetValue failed");
  for (auto _ : state) {
    if (!ReadAll(key)) state.SkipWithError("QueryValue failed");
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_RegistryReadValues)->Unit(benchmark::kMillisecond);

// The first reads of a process: the store and its journal are read and
// parsed, then the values read back.
void BM_RegistryFirstReadValues(benchmark::State& state) {
  const fs::path written = TheFolders().Make();
  UseRegistryFolder(written);
  // The key is a temporary that is gone once the condition is evaluated, before the folder is
  // copied.
  if (!SetAll(BenchKey())) state.SkipWithError("SetValue failed");
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration reads from a path that the process has not used yet, so nothing loaded for an
    // earlier folder can answer for it.
    const fs::path copy = TheFolders().Make();
    fs::copy(written, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    UseRegistryFolder(copy);
    state.ResumeTiming();
    // Opening the key is timed along with the reads, so loading the store counts whether it
    // happens here or at the first query.
    platform::RegistryKey key;
    platform::RegistryKey::Root(platform::kRegistryUser).Open(kKey, platform::kKeyRead, key);
    if (!ReadAll(key)) state.SkipWithError("QueryValue failed");
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_RegistryFirstReadValues)->Unit(benchmark::kMillisecond);

// A table of values keyed by key path and name, as a registry would keep
// them in SQLite.
class SqliteStore {
 public:
  SqliteStore(const fs::path& file, bool normalSync) {
    sqlite3_open(file.c_str(), &m_db);
    Exec("PRAGMA journal_mode=WAL");
    if (normalSync) Exec("PRAGMA synchronous=NORMAL");
    // The table must exist before the statements are prepared, since SQLite resolves table names
    // while preparing. The primary key is what lets INSERT OR REPLACE find an earlier row, and
    // NOCASE makes names that differ only in ASCII case the same row.
    Exec(
        "CREATE TABLE IF NOT EXISTS registry (key TEXT NOT NULL, name TEXT NOT NULL COLLATE NOCASE,"
        " type INTEGER NOT NULL, data BLOB, PRIMARY KEY (key, name))");
    sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO registry VALUES (?1, ?2, ?3, ?4)", -1, &m_set,
                       nullptr);
    sqlite3_prepare_v2(m_db, "SELECT type, data FROM registry WHERE key = ?1 AND name = ?2", -1,
                       &m_get, nullptr);
  }
  ~SqliteStore() {
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    sqlite3_finalize(m_set);
    sqlite3_finalize(m_get);
    sqlite3_close(m_db);
  }

  // One transaction (the statement's own).
  bool Set(const std::u16string& name, const std::vector<uint8_t>& data) {
    // The key is a constant that outlives the statement, so SQLite may keep the pointer; the name
    // and the data belong to the caller and are copied.
    sqlite3_bind_text16(m_set, 1, kKey, -1, SQLITE_STATIC);
    sqlite3_bind_text16(m_set, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(m_set, 3, static_cast<int>(platform::kRegSz));
    sqlite3_bind_blob(m_set, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(m_set) == SQLITE_DONE;
    // Without the reset the next call could not bind new values to the statement.
    sqlite3_reset(m_set);
    return done;
  }

  bool Get(const std::u16string& name, std::vector<uint8_t>& buffer) {
    sqlite3_bind_text16(m_get, 1, kKey, -1, SQLITE_STATIC);
    sqlite3_bind_text16(m_get, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(m_get) == SQLITE_ROW;
    if (found) {
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_get, 1));
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(m_get, 1));
      // A value larger than the buffer counts as not found and leaves the buffer as it was.
      found = size <= buffer.size();
      if (found && size > 0) std::copy(bytes, bytes + size, buffer.begin());
    }
    // The blob's pointer is valid only until this reset, so the bytes are copied out before it.
    sqlite3_reset(m_get);
    return found;
  }

 private:
  void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_set = nullptr;
  sqlite3_stmt* m_get = nullptr;
};

// Argument: 0 for SQLite's default synchronous level, 1 for NORMAL.
void BM_SqliteSetValues(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The store is closed at the end of the loop body, while the clock runs, so the checkpoint
    // that SQLite makes when the last connection to a WAL database closes is part of the time.
    SqliteStore store(TheFolders().Make() / "registry.db", state.range(0) == 1);
    state.ResumeTiming();
    for (int i = 0; i < kValues; ++i) {
      if (!store.Set(ValueName(i), ValueData(i))) state.SkipWithError("INSERT failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SqliteSetValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SqliteReadValues(benchmark::State& state) {
  SqliteStore store(TheFolders().Make() / "registry.db", state.range(0) == 1);
  // Filling comes before the loop, so what the synchronous level costs at each commit stays out of
  // the read times.
  for (int i = 0; i < kValues; ++i) store.Set(ValueName(i), ValueData(i));
  std::vector<uint8_t> buffer(256);
  for (auto _ : state) {
    for (int i = 0; i < kValues; ++i) {
      if (!store.Get(ValueName(i), buffer)) state.SkipWithError("SELECT failed");
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_SqliteReadValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

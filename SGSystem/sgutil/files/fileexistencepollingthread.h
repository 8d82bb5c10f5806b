#pragma once
// CFileExistencePollingThread: answers whether a file exists from what a
// low-priority thread found at its last pass, so that a check of a slow or
// missing network path never blocks the caller. Each Start runs one pass
// over the files added so far; there is no interval: a caller that gets
// false and finds no pass running starts a new one, so that the next
// question gets a fresh answer.
//
// A question waits while a pass runs (both hold the mutex); AddFile cuts a
// running pass short, the files after that point counting as missing.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/bitvector.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/thread.h"

namespace sgutil {

class CFileExistencePollingThread : public CThread {
 public:
  CFileExistencePollingThread();
  ~CFileExistencePollingThread() override;

  virtual void AddFile(const std::u16string& path);
  // Whether the first path equal to this one (exactly) existed at the last
  // pass; false for a path that pass did not cover, and for unknown ones.
  virtual bool FileExists(const std::u16string& path);
  // One pass; returns 0.
  uint32_t Run() override;

 private:
  std::vector<std::u16string> m_paths;    // in the order added
  std::unique_ptr<CBitVector> m_results;  // bit i: path i existed at the last pass
  CMutex m_mutex{0};
  std::atomic<bool> m_adding{false};
};

}  // namespace sgutil

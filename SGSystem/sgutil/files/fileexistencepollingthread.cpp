/*
 * Answers from the bits stored by the last finished pass. One mutex guards both the paths and the
 * bits, and bit i belongs to path i.
 */
#include "sgutil/files/fileexistencepollingthread.h"

#include <algorithm>

#include "sgutil/files/filesystem.h"
#include "sgutil/threads/mutexlock.h"

namespace sgutil {

CFileExistencePollingThread::CFileExistencePollingThread() : CThread(0) {}

CFileExistencePollingThread::~CFileExistencePollingThread() = default;

void CFileExistencePollingThread::AddFile(const std::u16string& path) {
  // Set before the mutex is taken, because Run holds it for the whole pass and a later flag could
  // not cut that pass short.
  m_adding.store(true, std::memory_order_release);
  CMutexLock lock(m_mutex);
  m_paths.push_back(path);
  m_adding.store(false, std::memory_order_release);
}

bool CFileExistencePollingThread::FileExists(const std::u16string& path) {
  CMutexLock lock(m_mutex);
  const auto found = std::find(m_paths.begin(), m_paths.end(), path);
  if (found == m_paths.end() || !m_results) return false;
  const auto index = static_cast<uint32_t>(found - m_paths.begin());
  // Paths are only appended, so earlier bits keep their meaning. After a pass over three paths, a
  // fourth has index 3, past the last bit, and gives false.
  return index < m_results->GetBitCount() && m_results->Get(index);
}

uint32_t CFileExistencePollingThread::Run() {
  CMutexLock lock(m_mutex);
  if (m_paths.empty()) return 0;
  auto results = std::make_unique<CBitVector>(static_cast<uint32_t>(m_paths.size()));
  for (uint32_t i = 0; i < m_paths.size(); ++i) {
    // A waiting AddFile cuts the pass short: the rest count as missing.
    if (!m_adding.load(std::memory_order_acquire) && sgutil::FileExists(m_paths[i]))
      results->Set(i);
  }
  m_results = std::move(results);
  return 0;
}

}  // namespace sgutil

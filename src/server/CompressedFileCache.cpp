#include "CompressedFileCache.h"

#include <system_error>

#include "Gzip.h"

namespace ionhop::server {

std::shared_ptr<const std::string> CompressedFileCache::gzipOf(const std::string& file,
                                                               const std::string& bytes,
                                                               int level) {
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(file, ec);
  const bool known = !ec;
  {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(file);
    if (known && it != entries_.end() && it->second.size == bytes.size() &&
        it->second.modified == modified) {
      return it->second.gzip;
    }
  }
  auto gzip = std::make_shared<const std::string>(gzipParallel(bytes, 1, level));
  if (!known) return gzip;
  std::lock_guard lock(mutex_);
  auto it = entries_.find(file);
  if (it != entries_.end()) {
    keptBytes_ -= it->second.gzip->size();
    entries_.erase(it);
  }
  if (keptBytes_ + gzip->size() <= maxBytes_) {
    entries_[file] = Entry{bytes.size(), modified, gzip};
    keptBytes_ += gzip->size();
  }
  return gzip;
}

}  // namespace ionhop::server

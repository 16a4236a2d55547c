#pragma once

// The page's files gzip-compressed once: a file is compressed at its first
// request and the result kept while the file keeps its size and modification
// time. The kept bytes are bounded; past the bound a file is compressed for
// each request instead.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ionhop::server {

class CompressedFileCache {
 public:
  explicit CompressedFileCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}
  // The gzip member of bytes, the content of file as read now.
  std::shared_ptr<const std::string> gzipOf(const std::string& file, const std::string& bytes,
                                            int level);

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const std::string> gzip;
  };
  const std::size_t maxBytes_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::size_t keptBytes_ = 0;
};

}  // namespace ionhop::server

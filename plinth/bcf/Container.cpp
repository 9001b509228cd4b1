/*
 * Moves named byte strings between memory and a zip file through libzip. Reading bounds the entry
 * count, then walks the entries in archive order: names are checked first, unwanted entries are
 * skipped, and the others are inflated chunk by chunk under the size caps. The results gather in a
 * local map that reaches the caller only after the last entry has succeeded. Writing hands each
 * map entry to libzip as a buffer, and the file itself is produced when the archive is closed.
 */
#include "plinth/bcf/Container.h"

#include <zip.h>

#include <memory>

namespace plinth::bcf {

namespace {

// Discards rather than closes, because zip_close would write pending changes. An early return
// while writing therefore leaves the target file as it was.
struct ArchiveCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};

// Names that could leave the container when unpacked, or are not plain relative paths.
bool IsUnsafeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  if (name.find('\0') != std::string::npos) return true;
  std::size_t start = 0;
  // Tests each part between slashes of either kind: "a/../b" gives "a", then "..", and is refused,
  // while "a..b" is a single part and passes. The <= also admits the empty part after a trailing
  // slash, where compare still accepts a start equal to the size.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string ZipMessage(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string m = zip_error_strerror(&e);
  zip_error_fini(&e);
  return m;
}

}  // namespace

bool ReadContainer(const std::string& path, const std::function<bool(const std::string&)>& wanted,
                   ContainerEntries& entries, std::string& error, const ContainerLimits& limits) {
  entries.clear();
  int code = 0;
  Archive archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive) {
    error = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? "not a BCF file (not a zip container)"
                                                          : "cannot read: " + ZipMessage(code);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || static_cast<std::size_t>(count) > limits.MaxEntries) {
    error = "too many entries in the container";
    return false;
  }
  std::size_t total = 0;
  ContainerEntries read;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!raw) {
      error = "unreadable entry name";
      return false;
    }
    const std::string name = raw;
    if (IsUnsafeName(name)) {
      error = "unsafe entry name \"" + name + "\"";
      return false;
    }
    // The name check comes before this filter, so a bad name refuses the file even if the entry is
    // not wanted. It also rules out empty names, which back() relies on.
    if (name.back() == '/' || !wanted(name)) continue;
    if (read.count(name)) {
      error = "entry \"" + name + "\" appears twice";
      return false;
    }
    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (!file) {
      error = "cannot read entry \"" + name + "\": " + zip_strerror(archive.get());
      return false;
    }
    // Read at most one byte beyond the cap, so that a size the entry understates is caught.
    std::string bytes;
    char chunk[65536];
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
      if (n < 0) {
        error = "damaged entry \"" + name + "\"";
        return false;
      }
      if (n == 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
      // Tested after each chunk, so an oversized entry is refused before it is inflated in full.
      // An entry of exactly MaxEntrySize bytes still passes if the total allows it.
      if (bytes.size() > limits.MaxEntrySize || total + bytes.size() > limits.MaxTotalSize) {
        error = "entry \"" + name + "\" is too large";
        return false;
      }
    }
    total += bytes.size();
    read.emplace(name, std::move(bytes));
  }
  entries = std::move(read);
  return true;
}

bool WriteContainer(const std::string& path, const ContainerEntries& entries, std::string& error) {
  // libzip writes to a temporary file next to `path` and renames it into place on close.
  int code = 0;
  Archive archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    error = "cannot write " + path + ": " + ZipMessage(code);
    return false;
  }
  for (const auto& [name, bytes] : entries) {
    // libzip keeps the buffer until the archive is written; the map outlives that.
    zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
    if (!source) {
      error = "cannot write " + path + ": " + zip_strerror(archive.get());
      return false;
    }
    const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over the source only when the add succeeds, so after a failed add it
      // must be freed here.
      zip_source_free(source);
      error = "cannot write " + path + ": " + zip_strerror(archive.get());
      return false;
    }
    zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  // A failed zip_close leaves the archive allocated, and the Archive deleter then discards it.
  if (zip_close(archive.get()) != 0) {
    error = "cannot write " + path + ": " + zip_strerror(archive.get());
    return false;
  }
  archive.release();  // zip_close freed it
  return true;
}

}  // namespace plinth::bcf

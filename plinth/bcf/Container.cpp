#include "plinth/bcf/Container.h"

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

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

// A name as printable text: control characters as '?'.
std::string EscapeName(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return name;
}

// Whether the file begins (after a byte-order mark and blanks) with "<", as XML does.
bool LooksLikeXml(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[64] = {};
  in.read(head, sizeof head);
  std::string_view text(head, static_cast<std::size_t>(in.gcount()));
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

// The first name that the central directory of the zip file at `path` lists twice. Only for
// the message when libzip has refused the file; the directory is read within its own bounds.
std::optional<std::string> TwiceGivenName(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                                                  static_cast<unsigned char>(bytes[at + 1]) << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 22) return std::nullopt;
  std::size_t end = bytes.size() - 22;
  const std::size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
  while (bytes.compare(end, 4, "PK\x05\x06") != 0) {
    if (end == lowest) return std::nullopt;
    --end;
  }
  std::size_t at = u32(end + 16);
  const std::size_t count = u16(end + 10);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + 46 > bytes.size() || bytes.compare(at, 4, "PK\x01\x02") != 0) return std::nullopt;
    const std::size_t nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    if (at + 46 + nameLength > bytes.size()) return std::nullopt;
    std::string name = bytes.substr(at + 46, nameLength);
    if (!seen.insert(name).second) return name;
    at += 46 + nameLength + extra + comment;
  }
  return std::nullopt;
}

}  // namespace

bool ReadContainer(const std::string& path, const std::function<bool(const std::string&)>& wanted,
                   ContainerEntries& entries, std::string& error, const ContainerLimits& limits) {
  entries.clear();
  int code = 0;
  Archive archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive) {
    if (code == ZIP_ER_NOZIP && LooksLikeXml(path))
      error = "an XML file, not a BCF container";
    else if (code == ZIP_ER_EXISTS)  // libzip refuses a name given twice without naming it
      error = "the entry name \"" + EscapeName(TwiceGivenName(path).value_or("?")) + "\" is given twice";
    else
      error = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS ? "not a BCF file (not a zip container)"
                                                            : "cannot read: " + ZipMessage(code);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  const std::size_t maxEntries = limits.EntryCost ? limits.MaxTotalSize / limits.EntryCost : SIZE_MAX;
  if (count < 0 || static_cast<std::size_t>(count) > maxEntries) {
    error = "too many entries in the container (" + std::to_string(count) + "; at most " +
            std::to_string(maxEntries) + ")";
    return false;
  }
  std::size_t total = static_cast<std::size_t>(count) * limits.EntryCost;
  std::set<std::string> names;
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
    if (!names.insert(name).second) {
      error = "the entry name \"" + name + "\" is given twice";
      return false;
    }
    if (name.back() == '/' || !wanted(name)) continue;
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
      zip_source_free(source);
      error = "cannot write " + path + ": " + zip_strerror(archive.get());
      return false;
    }
    // Fixed method, level and date (DOS time 00:00, date 1980-01-01), whatever the clock says.
    constexpr zip_uint16_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;
    if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0 ||
        zip_file_set_dostime(archive.get(), static_cast<zip_uint64_t>(index), kDosTime, kDosDate, 0) != 0) {
      error = "cannot write " + path + ": " + zip_strerror(archive.get());
      return false;
    }
  }
  if (zip_close(archive.get()) != 0) {
    error = "cannot write " + path + ": " + zip_strerror(archive.get());
    return false;
  }
  archive.release();  // zip_close freed it
  return true;
}

}  // namespace plinth::bcf

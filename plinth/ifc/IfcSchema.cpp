/*
 * Gets the text of an IFC model from a plain file or a zip archive, and checks its frame and
 * schema without parsing the entities. ReadIfcText picks the way in from the first four bytes and
 * hands over to ReadPlain or ReadZip, which both count bytes as they arrive. CheckIfcText then
 * works on that text in memory, looking at its start, its header and its last bytes.
 */
#include "plinth/ifc/IfcSchema.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace plinth::ifc {

namespace {

// zip_discard closes the archive without writing anything back, which suits one that is only read.
struct ArchiveCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
// In ReadZip the member is declared after the archive, so it is destroyed first, while the archive
// it belongs to is still open.
struct FileCloser {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};

// Changes ASCII letters only and ignores the locale, so bytes of UTF-8 text pass through as they
// are.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool ReadPlain(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  text.clear();
  char chunk[1 << 16];
  // The last read normally comes up short and sets the stream's fail state, yet gcount still tells
  // how many bytes arrived. They are appended before the loop tests the stream again.
  while (in) {
    in.read(chunk, sizeof chunk);
    const auto n = static_cast<std::size_t>(in.gcount());
    // Tested before appending, so `text` never grows past the limit; a file of exactly `maxBytes`
    // is accepted.
    if (text.size() + n > maxBytes) {
      error = path + ": larger than the " + std::to_string(maxBytes >> 20) + " MB an IFC model may have";
      return false;
    }
    text.append(chunk, n);
  }
  // End of file sets eof and fail but not bad, so this catches real read errors alone.
  if (in.bad()) {
    error = path + ": cannot read";
    return false;
  }
  return true;
}

bool ReadZip(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
  int code = 0;
  // ZIP_CHECKCONS asks libzip for stricter consistency checks and makes the open fail when they
  // find a fault.
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive) {
    error = path + ": not a readable zip archive";
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  zip_int64_t found = -1;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    const std::string name = raw ? Upper(raw) : std::string();
    // The ending is compared in upper case, so "House.ifc" and "HOUSE.IFC" both match. A member
    // named just ".ifc" does not, as something must stand before the ending.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".IFC") == 0) {
      // The loop runs on after the first match so that a second model is refused and not silently
      // ignored.
      if (found >= 0) {
        error = path + ": the archive holds more than one .ifc model";
        return false;
      }
      found = i;
    }
  }
  if (found < 0) {
    error = path + ": the archive holds no .ifc model";
    return false;
  }
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(found), 0));
  if (!file) {
    error = path + ": cannot unpack the model: " + zip_strerror(archive.get());
    return false;
  }
  text.clear();
  char chunk[1 << 16];
  while (true) {
    const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
    if (n < 0) {
      error = path + ": cannot unpack the model: " + zip_file_strerror(file.get());
      return false;
    }
    if (n == 0) break;
    // The limit counts bytes as they are unpacked, not the size the archive declares, so a small
    // archive that expands enormously is stopped at the bound.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = path + ": the unpacked model is larger than the " + std::to_string(maxBytes >> 20) +
              " MB an IFC model may have";
      return false;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

std::string_view TrimStart(std::string_view s) {
  std::size_t i = 0;
  // Skips a UTF-8 byte order mark, three bytes long, and then any blanks, tabs and line ends.
  if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  return s.substr(i);
}

}  // namespace

bool ReadIfcText(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
  std::ifstream probe(path, std::ios::binary);
  // Zero-filled, so a file shorter than four bytes fails the comparison below and is read as plain
  // text.
  char magic[4] = {};
  if (!probe) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  probe.read(magic, 4);
  probe.close();
  // These four bytes open the first member's local header in a zip file. The content decides, so a
  // zipped model named .ifc is unpacked too.
  if (std::memcmp(magic, "PK\x03\x04", 4) == 0) return ReadZip(path, maxBytes, text, error);
  return ReadPlain(path, maxBytes, text, error);
}

bool CheckIfcText(std::string_view text, std::string& schema, std::string& error) {
  const std::string_view body = TrimStart(text);
  if (body.substr(0, 13) != "ISO-10303-21;") {
    error = "not an IFC file (no ISO-10303-21 header)";
    return false;
  }
  // The header is short; the schema is looked for in it only.
  const std::size_t headerEnd = std::min(body.size(), body.find("ENDSEC;"));
  // find gives npos when ENDSEC; is absent, and the minimum above turns that into the whole body.
  // The cap at 65536 bytes keeps a huge file without that marker from being copied and upper-cased
  // in full.
  const std::string header = Upper(body.substr(0, std::min<std::size_t>(headerEnd, 1 << 16)));
  const std::size_t at = header.find("FILE_SCHEMA");
  if (at == std::string::npos) {
    error = "not an IFC file (no FILE_SCHEMA in its header)";
    return false;
  }
  // Takes the first quoted text after the keyword. In FILE_SCHEMA(('IFC4')) the quotes are 5
  // apart, so the 4 characters between them give IFC4. A name may be up to 63 characters long.
  const std::size_t open = header.find('\'', at);
  const std::size_t close = open == std::string::npos ? open : header.find('\'', open + 1);
  if (close == std::string::npos || close - open > 64) {
    error = "not an IFC file (a damaged FILE_SCHEMA)";
    return false;
  }
  schema = header.substr(open + 1, close - open - 1);
  // Matched by prefix, so that IFC4X3_ADD2 and its like also get the advice on exporting. The test
  // below needs an exact name. `schema` is already set when either of them refuses.
  if (schema.rfind("IFC4X3", 0) == 0) {
    error = "the model's schema " + schema + " is not supported (IFC2X3 and IFC4 are; export as IFC4)";
    return false;
  }
  if (schema != "IFC2X3" && schema != "IFC4") {
    error = "the model's schema " + schema + " is not supported (IFC2X3 and IFC4 are)";
    return false;
  }
  // A file cut short loses its end marker.
  std::string_view tail = text.substr(text.size() > 256 ? text.size() - 256 : 0);
  // Only the last 256 bytes are searched, which allows for line ends or blanks after the marker
  // without scanning the whole model.
  if (Upper(tail).find("END-ISO-10303-21;") == std::string::npos) {
    error = "the IFC file is cut short (no END-ISO-10303-21 at its end)";
    return false;
  }
  return true;
}

}  // namespace plinth::ifc

#pragma once

// Reads an IFC model through the reader program (plinth-ifc-reader), a process of its own
// with CPU, memory and time limits, so that a fault in the parser costs an error message.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "plinth/ifc/IfcElements.h"
#include "plinth/ifc/IfcStream.h"

namespace plinth::ifc {

struct IfcReadOptions {
  std::string ReaderPath;  // empty: DefaultIfcReaderPath()
  std::chrono::milliseconds Timeout{std::chrono::minutes(5)};  // wall clock
  long CpuSeconds = 240;
  long MemoryMB = 4096;
  std::size_t MaxFileBytes = std::size_t{512} << 20;  // the model, after unpacking
  IfcStreamLimits Stream;
  // Called about once a second while the reader runs, with the time it has taken so far.
  std::function<void(std::chrono::seconds)> OnProgress;
};

// The reader program: $PLINTH_IFC_READER when set, else plinth-ifc-reader beside the running
// program or in ../libexec from it, else the one installed with this build's prefix.
std::string DefaultIfcReaderPath();

// Runs the reader on `path` and decodes its answer. False with one line saying why: the
// file's own fault (not IFC, unsupported schema, cut short, no products), a reader that
// crashed, ran out of time or memory, or answered with a damaged stream.
bool ReadIfcModel(const std::string& path, const IfcReadOptions& options, IfcModelData& model, std::string& error);

}  // namespace plinth::ifc

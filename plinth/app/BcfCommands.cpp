#include "plinth/app/BcfCommands.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <ostream>

#include "plinth/bcf/BcfExchange.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/entities/HostEntityFactory.h"
#include "plinth/host/store/DrawingFile.h"
#include "plinth/library/Registration.h"

namespace plinth::app {

namespace {

constexpr const char* kExportUsage = "usage: plinth-drawing bcf-export FILE OUT.bcf [--bcf 2.1|3.0]";
constexpr const char* kImportUsage = "usage: plinth-drawing bcf-import FILE IN.bcf";

bool OpenDrawing(databases::Database& db, const std::string& path, std::ostream& err) {
  const auto factory = [](std::string_view typeKey) {
    std::unique_ptr<databases::DbEntity> e = entities::drawing::Registry().Create(typeKey);
    return e ? std::move(e) : entities::CreateHostEntity(typeKey);
  };
  const store::Result r = store::OpenDrawing(path, db, factory);
  if (!r.Ok) err << "plinth-drawing: " << r.Message << "\n";
  return r.Ok;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bcf::ExportOptions options;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--bcf") {
      const auto version = i + 1 < args.size() ? bcf::ParseVersion(args[i + 1]) : std::nullopt;
      if (!version) {
        err << "plinth-drawing: --bcf takes 2.1 or 3.0\n";
        return 1;
      }
      options.Version = *version;
      ++i;
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.size() != 2) {
    err << "plinth-drawing: " << kExportUsage << "\n";
    return 1;
  }
  std::error_code ec;
  if (std::filesystem::equivalent(paths[0], paths[1], ec)) {
    err << "plinth-drawing: " << paths[1] << ": is the drawing itself; choose another file\n";
    return 1;
  }
  databases::Database db;
  if (!OpenDrawing(db, paths[0], err)) return 1;
  options.ProjectName = std::filesystem::path(paths[0]).stem().string();
  const char* user = std::getenv("USER");
  if (user && *user) options.DefaultAuthor = user;
  options.Now = math::DateTime::Now();
  const bcf::BcfFile file = bcf::ExportMarkers(db, options);
  std::string error;
  if (!bcf::WriteContainer(paths[1], bcf::WriteBcfFile(file), error)) {
    err << "plinth-drawing: " << error << "\n";
    return 1;
  }
  out << "wrote " << paths[1] << " (BCF " << bcf::VersionText(options.Version)
      << "): " << Plural(file.Topics.size(), "topic", "topics") << "\n";
  return 0;
}

int Import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "plinth-drawing: " << kImportUsage << "\n";
    return 1;
  }
  databases::Database db;
  if (!OpenDrawing(db, args[0], err)) return 1;
  bcf::ImportSummary summary;
  std::string error;
  if (!bcf::ImportBcf(db, args[1], summary, error)) {
    err << "plinth-drawing: " << args[1] << ": " << error << "\n";
    return 1;
  }
  if (!db.Changes().IsEmpty()) {
    const store::Result r = store::SaveDrawing(db, args[0]);
    if (!r.Ok) {
      err << "plinth-drawing: " << r.Message << "\n";
      return 1;
    }
  }
  out << "imported " << args[1] << ": " << Plural(summary.Added, "marker", "markers") << " added, "
      << summary.Updated << " updated (" << summary.Unchanged << " unchanged)\n";
  for (const std::string& note : summary.Notes) out << "  note: " << note << "\n";
  return 0;
}

std::optional<int> RunBcf(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

}  // namespace

std::optional<int> RunBcfCommand(const std::string& name, const std::vector<std::string>& args,
                                 std::ostream& out, std::ostream& err) {
  try {
    return RunBcf(name, args, out, err);
  } catch (const std::exception& e) {  // out of memory, or the XML writer failed
    err << "plinth-drawing: " << name << ": " << e.what() << "\n";
    return 1;
  }
}

namespace {

std::optional<int> RunBcf(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  const bool help = !args.empty() && (args[0] == "--help" || args[0] == "-h");
  if (name == "bcf-export") {
    if (help) {
      out << kExportUsage << "\n  write the review markers as a BCF file (3.0 unless --bcf 2.1)\n";
      return 0;
    }
    return Export(args, out, err);
  }
  if (name == "bcf-import") {
    if (help) {
      out << kImportUsage << "\n  read a BCF 2.1 or 3.0 file into review markers (one undo step; saves)\n";
      return 0;
    }
    return Import(args, out, err);
  }
  return std::nullopt;
}

}  // namespace

void PrintBcfHelp(std::ostream& out) {
  out << "  bcf-export FILE OUT.bcf [--bcf 2.1|3.0]  write the review markers as a BCF file\n"
         "  bcf-import FILE IN.bcf                   read BCF topics into review markers\n";
}

}  // namespace plinth::app

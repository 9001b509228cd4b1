#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plinth/host/render/SheetPainter.h"

namespace plinth::render {

// Why PDF and PNG sheets cannot be drawn: cairo, Pango or GLib, loaded at the first use,
// could not be loaded (one line naming the library); "" when they are there.
const std::string& CairoProblem();

// The document information of a PDF plot set. CreateDate is ISO 8601
// ("2024-03-05T14:07:09Z"); empty: cairo's own clock, which makes every plot differ.
struct PdfMetadata {
  std::string Title;
  std::string Subject;
  std::string Creator;
  std::string CreateDate;
};

// A PDF of sheets, page by page, built in memory through cairo. 1 paper unit = 1 mm; pages
// at their paper size. Texts are laid out by Pango (resolution 72, so sizes are as drawn) in
// the family list of SheetFamilies, so that characters the text's font lacks come from the
// Japanese face; the fonts used are embedded as subsets. Lines print at their pen table width, at least MinimumWidth.
class PdfPlot {
 public:
  static constexpr double MinimumWidth = 0.1;  // mm

  explicit PdfPlot(const PdfMetadata& metadata);
  ~PdfPlot();
  PdfPlot(const PdfPlot&) = delete;
  PdfPlot& operator=(const PdfPlot&) = delete;

  // Starts a page of that size with its page label; the painter draws it until the next
  // page or Finish. Call BeginSheet on it first.
  SheetPainter& NewPage(double widthMM, double heightMM, const std::string& label, const SheetStyle& style);
  // An outline (bookmark) entry for the page being drawn, at the outline's top level.
  void AddOutline(const std::string& title);
  // The PDF's bytes; nullopt with cairo's reason in `error` when cairo failed.
  std::optional<std::string> Finish(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One sheet as a PNG image at a resolution, with the resolution in its pHYs chunk. Lines
// print at their pen table width, at least MinimumWidth and at least one pixel.
class PngSheet {
 public:
  static constexpr double MinimumWidth = PdfPlot::MinimumWidth;
  static constexpr int MaximumSide = 32767;  // pixels: cairo's limit
  static constexpr double MinimumDpi = 10, MaximumDpi = 2400;

  // Why a sheet of that size cannot be drawn at that resolution (a resolution out of range,
  // or a side of more than MaximumSide pixels), or nullopt.
  static std::optional<std::string> CheckSize(double widthMM, double heightMM, double dpi);
  // The image's size in pixels: each side rounded up.
  static int Pixels(double mm, double dpi);

  // The size must pass CheckSize.
  PngSheet(double widthMM, double heightMM, double dpi, const SheetStyle& style);
  ~PngSheet();
  PngSheet(const PngSheet&) = delete;
  PngSheet& operator=(const PngSheet&) = delete;

  SheetPainter& Painter();
  // The PNG's bytes; nullopt with the reason in `error` when cairo failed.
  std::optional<std::string> Finish(std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plinth::render

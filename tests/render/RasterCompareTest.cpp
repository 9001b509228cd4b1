// The PDF page and the SVG of the same sheet, rasterised by poppler (pdftoppm) and by librsvg
// (rsvg-convert), both of which draw with cairo, differ in few pixels. Skipped where either
// tool is missing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plinth/app/SampleDrawing.h"
#include "plinth/app/SampleFrame.h"
#include "plinth/host/databases/Database.h"
#include "plinth/host/drawing/Layout.h"
#include "plinth/render/SheetFrame.h"
#include "plinth/host/render/CairoSheet.h"
#include "plinth/render/SheetRenderer.h"

namespace plinth::test {
namespace {

namespace fs = std::filesystem;

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
bool Have(const char* tool) { return Shell(std::string("command -v ") + tool); }

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu; }
};

Image Load(const fs::path& png) {
  Image image;
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.pixels.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4));
  }
  cairo_surface_destroy(s);
  return image;
}

// Whether a pixel holds ink: any channel darker than `threshold`. The two rasterisers shade
// the edges of thin lines differently (poppler's Splash keeps hairlines a pixel wide), so
// the comparison is of where ink lies, not of how dark it is.
bool Ink(std::uint32_t rgb, int threshold) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (static_cast<int>((rgb >> shift) & 0xFF) < threshold) return true;
  return false;
}

bool Near(std::uint32_t a, std::uint32_t b, int threshold) { return Ink(a, threshold) == Ink(b, threshold); }

// The share of pixels of `a` that no pixel of `b` within one pixel matches.
double Differing(const Image& a, const Image& b, int tolerance) {
  const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
  std::size_t differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int u = x + dx, v = y + dy;
          matched = u >= 0 && v >= 0 && u < w && v < h && Near(a.At(x, y), b.At(u, v), tolerance);
        }
      if (!matched) ++differing;
    }
  return static_cast<double>(differing) / (static_cast<double>(w) * h);
}

TEST(RasterCompare, ThePdfPageAndTheSvgOfASheetRasteriseAlike) {
  if (!Have("pdftoppm") || !Have("rsvg-convert")) GTEST_SKIP() << "pdftoppm or rsvg-convert is not installed";
  const fs::path dir = fs::temp_directory_path() / ("plinth-raster-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  databases::Database db;
  app::BuildSampleDrawing(db);
  databases::Database frameDrawing;
  app::BuildSampleFrameDrawing(frameDrawing);
  std::string error;
  const std::optional<render::SheetFrame> frame = render::FrameOfDrawing(frameDrawing, error);
  ASSERT_TRUE(frame);
  render::SheetOptions options;
  options.Frame = &*frame;
  options.PlotDate = "2024-03-05";
  for (const drawing::Layout* layout : db.Layouts().Records()) {
    SCOPED_TRACE(layout->Name);
    const fs::path svg = dir / "sheet.svg", pdf = dir / "sheet.pdf";
    std::ofstream(svg, std::ios::binary) << *render::RenderLayoutSheet(db, layout->ID, options);
    std::ofstream(pdf, std::ios::binary) << *render::PlotLayouts(db, {layout->ID}, {}, error, options);
    ASSERT_TRUE(Shell("rsvg-convert -b white -d 100 -p 100 -o " + (dir / "svg.png").string() + " " + svg.string()));
    ASSERT_TRUE(Shell("pdftoppm -r 100 -png -singlefile " + pdf.string() + " " + (dir / "pdf").string()));
    const Image a = Load(dir / "svg.png"), b = Load(dir / "pdf.png");
    ASSERT_GT(a.width, 0);
    ASSERT_GT(b.width, 0);
    EXPECT_LE(std::abs(a.width - b.width), 1);
    EXPECT_LE(std::abs(a.height - b.height), 1);
    const double ab = Differing(a, b, 192), ba = Differing(b, a, 192);
    if (const char* keep = std::getenv("PLINTH_RASTER_DIFF")) {
      // Differing pixels in red over the SVG's raster, to look at.
      cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
      auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(out));
      const int stride = cairo_image_surface_get_stride(out) / 4;
      const Image one{a.width, a.height, {}};
      for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
          const bool inB = x < b.width && y < b.height;
          const Image pixel{1, 1, {inB ? b.At(x, y) : 0u}};
          bool matched = false;
          for (int dy = -1; dy <= 1 && !matched; ++dy)
            for (int dx = -1; dx <= 1 && !matched; ++dx) {
              const int u = x + dx, v = y + dy;
              matched = u >= 0 && v >= 0 && u < b.width && v < b.height && Near(a.At(x, y), b.At(u, v), 192);
            }
          data[y * stride + x] = matched ? a.At(x, y) : 0xFF0000u;
        }
      cairo_surface_mark_dirty(out);
      cairo_surface_write_to_png(out, (std::string(keep) + "-" + layout->Name + ".png").c_str());
      cairo_surface_destroy(out);
    }
    std::printf("%s: %.5f %.5f of %d x %d pixels differ\n", layout->Name.c_str(), ab, ba, a.width, a.height);
    // Measured: 0.07 % to 0.15 % (glyph edges placed a pixel apart by the two text paths, and
    // the last row where the page's height rounds the other way). A missing title block,
    // viewport frame or line family is several times that.
    EXPECT_LT(ab, 0.003);
    EXPECT_LT(ba, 0.003);
  }
  fs::remove_all(dir);
}

TEST(CairoSheet, AnItemThatIsNotFiniteIsLeftOutAndTheRestStillDraws) {
  const fs::path png = fs::temp_directory_path() / ("plinth-nan-" + std::to_string(::getpid()) + ".png");
  render::SheetStyle style;
  style.SheetHeight = 100;
  render::PngSheet sheet(100, 100, 25.4, style);  // 1 pixel per mm
  render::SheetPainter& painter = sheet.Painter();
  painter.BeginSheet(100, 100, "t");
  drawing::DrawEntity e;
  const double nan = std::nan("");
  e.AddDrawItem(primitives::Polyline{{7, 9, 1}, {{0, 0, 0}, {nan, 50, 0}}, false});
  primitives::Text t;
  t.Setting.String = "x";
  t.Point = {nan, 0, 0};
  e.AddDrawItem(t);
  e.AddDrawItem(primitives::Polyline{{7, 9, 1}, {{0, 50, 0}, {100, 50, 0}}, false});  // 2 mm wide
  const drawing::DrawingSurface surface;
  painter.Draw(surface, e);
  std::string error;
  const std::optional<std::string> bytes = sheet.Finish(error);
  ASSERT_TRUE(bytes) << error;
  std::ofstream(png, std::ios::binary) << *bytes;
  const Image image = Load(png);
  fs::remove(png);
  ASSERT_EQ(image.width, 100);
  EXPECT_EQ(image.At(50, 50), 0x000000u);  // the line across the middle
  EXPECT_EQ(image.At(50, 20), 0xFFFFFFu);
}

}  // namespace
}  // namespace plinth::test

#pragma once

#include "plinth/host/databases/Database.h"

namespace plinth::app {

// The file name of the sample's frame drawing, beside the sample drawing.
inline constexpr const char* kSampleFrameFile = "sample-frame.plinth";

// The sample frame drawing: one A3 landscape layout "Frame" with a border 10 mm in from the
// paper's edges and a title block of 160 x 52 mm in the lower right corner, whose texts
// name the fields {Project}, {Client}, {Layout}, {Scale}, {Drawn by}, {Checked by}, {Date},
// {Sheet} and {PlotStamp} under labels in English and Japanese. Stretched by halves it fits
// every paper size of the sample (A3 and A1).
void BuildSampleFrameDrawing(databases::Database& db);

// Makes every layout of the sample drawing show the sample frame drawing.
void AddSampleFrame(databases::Database& db);

}  // namespace plinth::app

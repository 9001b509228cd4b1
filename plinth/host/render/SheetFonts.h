#pragma once

#include <string>

namespace plinth::render {

// The family of the Japanese face that sheets fall back to for characters their own font
// lacks: fontconfig's best sans-serif match for the language "ja" that covers Japanese
// (IPAGothic with fonts-ipafont-gothic installed); "" when fontconfig has none. The Chinese
// and Korean faces of the CJK fonts are never chosen, as the language is asked for.
const std::string& JapaneseFamily();

// The family list a sheet names for a text's family: the family, then the Japanese face
// ("Arial, IPAGothic"); the family alone when there is no Japanese face or it is that face.
// SVG, PDF and PNG name the same list, so every output falls back to the same glyphs.
std::string SheetFamilies(const std::string& family);

}  // namespace plinth::render

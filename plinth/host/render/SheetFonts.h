#pragma once

#include <string>

namespace plinth::render {

// The family of the Japanese face that sheets fall back to for characters their own font
// lacks: fontconfig's best sans-serif match for the language "ja" that covers Japanese
// (IPAGothic with fonts-ipafont-gothic installed); "" when fontconfig has none. The Chinese
// and Korean faces of the CJK fonts are never chosen, as the language is asked for.
const std::string& JapaneseFamily();

// The installed family that fontconfig gives for a family name (for the language "en"):
// "Nimbus Sans" for "Arial" where only fontconfig's metric alias stands for Arial.
std::string InstalledFamily(const std::string& family);

// The family list a sheet names for a text's family: the family, the installed family that
// stands for it when that differs, then the Japanese face ("Arial, Nimbus Sans,
// IPAGothic"), without repeats. Every name in it is a strong match for fontconfig, so the
// text's own face (or its stand-in) draws Latin text and the Japanese face only what it
// lacks. SVG, PDF and PNG name the same list, so every output shows the same glyphs.
std::string SheetFamilies(const std::string& family);

}  // namespace plinth::render

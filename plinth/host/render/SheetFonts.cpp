#include "plinth/host/render/SheetFonts.h"

#include <fontconfig/fontconfig.h>

namespace plinth::render {

namespace {

std::string FindJapaneseFamily() {
  if (!FcInit()) return "";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  if (!pattern) return "";
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string family;
  if (match) {
    // Only a face that really holds Japanese counts: fontconfig answers its best match even
    // when no installed face covers the language.
    FcLangSet* langs = nullptr;
    FcChar8* name = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual &&
        FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
  }
  return family;
}

}  // namespace

const std::string& JapaneseFamily() {
  static const std::string family = FindJapaneseFamily();
  return family;
}

std::string SheetFamilies(const std::string& family) {
  const std::string& japanese = JapaneseFamily();
  if (japanese.empty() || japanese == family) return family;
  if (family.empty()) return japanese;
  return family + ", " + japanese;
}

}  // namespace plinth::render

/*
 * Asks fontconfig which installed families stand behind a requested one and joins the answers into
 * a comma-separated fallback list. Both kinds of lookup go through one matching helper, which
 * differs only in the language asked for and in whether the face must cover it. Results are kept
 * for the life of the process, so fonts installed later are not noticed for names already looked
 * up.
 */
#include "plinth/host/render/SheetFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <vector>

namespace plinth::render {

namespace {

// fontconfig's best match for the pattern: its family, and whether it covers `lang`.
std::string MatchFamily(const std::string& pattern, const char* lang, bool mustCover) {
  if (!FcInit()) return "";
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!p) return "";
  // The language is replaced before the substitutions run, as the default one would fill in a
  // missing language from the locale.
  FcPatternDel(p, FC_LANG);
  FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  std::string family;
  if (match) {
    // fontconfig answers its best match even when no installed face covers the language.
    FcLangSet* langs = nullptr;
    FcChar8* name = nullptr;
    const bool covers = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
    // The string belongs to `match`, so it is copied before the pattern is destroyed.
    if ((covers || !mustCover) && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
  }
  return family;
}

// fontconfig's name syntax escapes these characters with a backslash.
std::string PatternName(const std::string& family) {
  std::string out;
  for (char c : family) {
    // Unescaped, "Foo-12" would parse as family Foo at size 12.
    if (c == '\\' || c == '-' || c == ':' || c == ',') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

const std::string& JapaneseFamily() {
  static const std::string family = MatchFamily("sans-serif", "ja", true);
  return family;
}

std::string InstalledFamily(const std::string& family) {
  static std::mutex mutex;
  static std::map<std::string, std::string> known;
  // Held during the fontconfig lookup too, so two threads never match the same name twice.
  const std::lock_guard<std::mutex> lock(mutex);
  const auto it = known.find(family);
  if (it != known.end()) return it->second;
  const std::string installed = family.empty() ? "" : MatchFamily(PatternName(family), "en", false);
  known.emplace(family, installed);
  return installed;
}

std::string SheetFamilies(const std::string& family) {
  std::vector<std::string> names;
  for (const std::string& name : {family, InstalledFamily(family), JapaneseFamily()}) {
    // An empty name counts as seen, so a failed lookup leaves no stray comma.
    bool seen = name.empty();
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return list;
}

}  // namespace plinth::render

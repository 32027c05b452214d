// poppler's system-font lookup and base-font set-up, answered from the font cache.
//
// These two members replace libpoppler's own (its fontconfig lookup) when the program is
// loaded: libpoppler calls them through its PLT, so the definitions linked into the executable
// win. That only holds while this object is linked in (see src/CMakeLists.txt).
//
// Ownership: the font cache and the list of fonts found live until the program ends. Each
// lookup hands poppler a new GooString, which poppler frees.
#include "engine/GlobalParamsSystemFonts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <Error.h>
#include <GfxFont.h>
#include <GlobalParams.h>
#include <goo/GooString.h>

#include "engine/fontcache.h"
#include "host/dos.h"
#include "host/exec.h"

const char *const sysFontCacheFiles[2] = {"PROGDIR:qiro.fontcache", "T:qiro.fontcache"};
const char *sysFontDirs[] = {"sys:fonts", "mossys:fonts", "PROGDIR:fonts", nullptr};

namespace {

// The standard PDF fonts and the files that stand in for them. The Type 1 files are the
// URW base-35 set under the names it has been published with since 2017.
struct base14font {
  const char *name;
  const char *t1FileName;  // may be NULL
  const char *ttFileName;
};

const base14font displayFontTab[] = {
    {"Courier", "NimbusMonoPS-Regular.pfb", "cour.ttf"},
    {"Courier-Bold", "NimbusMonoPS-Bold.pfb", "courbd.ttf"},
    {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic.pfb", "courbi.ttf"},
    {"Courier-Oblique", "NimbusMonoPS-Italic.pfb", "couri.ttf"},
    {"Helvetica", "NimbusSans-Regular.pfb", "arial.ttf"},
    {"Helvetica-Bold", "NimbusSans-Bold.pfb", "arialbd.ttf"},
    {"Helvetica-BoldOblique", "NimbusSans-BoldItalic.pfb", "arialbi.ttf"},
    {"Helvetica-Oblique", "NimbusSans-Italic.pfb", "ariali.ttf"},
    {"Symbol", "StandardSymbolsPS.pfb", "symbol.ttf"},
    {"Times-Bold", "NimbusRoman-Bold.pfb", "timesbd.ttf"},
    {"Times-BoldItalic", "NimbusRoman-BoldItalic.pfb", "timesbi.ttf"},
    {"Times-Italic", "NimbusRoman-Italic.pfb", "timesi.ttf"},
    {"Times-Roman", "NimbusRoman-Regular.pfb", "times.ttf"},
    {"ZapfDingbats", "D050000L.pfb", "wingding.ttf"},
    {"Palatino", nullptr, "pala.ttf"},
    {"Palatino-Roman", nullptr, "pala.ttf"},
    {"Palatino-Bold", nullptr, "palab.ttf"},
    {"Palatino-Italic", nullptr, "palai.ttf"},
    {"Palatino,Italic", nullptr, "palai.ttf"},
    {"Palatino-BoldItalic", nullptr, "palabi.ttf"},
    {"ArialBlack", nullptr, "arialbd.ttf"},
    {"ArialNarrow", nullptr, "arialn.ttf"},
    {"ArialNarrow,Bold", nullptr, "arialnb.ttf"},
    {"ArialNarrow,Italic", nullptr, "arialni.ttf"},
    {"ArialNarrow,BoldItalic", nullptr, "arialnbi.ttf"},
    {"ArialNarrow-Bold", nullptr, "arialnb.ttf"},
    {"ArialNarrow-Italic", nullptr, "arialni.ttf"},
    {"ArialNarrow-BoldItalic", nullptr, "arialnbi.ttf"},
    {"HelveticaNarrow", nullptr, "arialn.ttf"},
    {"HelveticaNarrow,Bold", nullptr, "arialnb.ttf"},
    {"HelveticaNarrow,Italic", nullptr, "arialni.ttf"},
    {"HelveticaNarrow,BoldItalic", nullptr, "arialnbi.ttf"},
    {"HelveticaNarrow-Bold", nullptr, "arialnb.ttf"},
    {"HelveticaNarrow-Italic", nullptr, "arialni.ttf"},
    {"HelveticaNarrow-BoldItalic", nullptr, "arialnbi.ttf"},
    {"BookAntiqua", nullptr, "bkant.ttf"},
    {"BookAntiqua,Bold", nullptr, "bkant.ttf"},
    {"BookAntiqua,Italic", nullptr, "bkant.ttf"},
    {"BookAntiqua,BoldItalic", nullptr, "bkant.ttf"},
    {"BookAntiqua-Bold", nullptr, "bkant.ttf"},
    {"BookAntiqua-Italic", nullptr, "bkant.ttf"},
    {"BookAntiqua-BoldItalic", nullptr, "bkant.ttf"},
    {"Verdana", nullptr, "verdana.ttf"},
    {"Verdana,Bold", nullptr, "verdanab.ttf"},
    {"Verdana,Italic", nullptr, "verdanai.ttf"},
    {"Verdana,BoldItalic", nullptr, "verdanaz.ttf"},
    {"Verdana-Bold", nullptr, "verdanab.ttf"},
    {"Verdana-Italic", nullptr, "verdanai.ttf"},
    {"Verdana-BoldItalic", nullptr, "verdanaz.ttf"},
    {"Tahoma", nullptr, "tahoma.ttf"},
    {"Tahoma,Bold", nullptr, "tahomabd.ttf"},
    {"Tahoma,Italic", nullptr, "tahoma.ttf"},
    {"Tahoma,BoldItalic", nullptr, "tahomabd.ttf"},
    {"Tahoma-Bold", nullptr, "tahomabd.ttf"},
    {"Tahoma-Italic", nullptr, "tahoma.ttf"},
    {"Tahoma-BoldItalic", nullptr, "tahomabd.ttf"},
    {"CCRIKH+Verdana", nullptr, "verdana.ttf"},
    {"CCRIKH+Verdana,Bold", nullptr, "verdanab.ttf"},
    {"CCRIKH+Verdana,Italic", nullptr, "verdanai.ttf"},
    {"CCRIKH+Verdana,BoldItalic", nullptr, "verdanaz.ttf"},
    {"CCRIKH+Verdana-Bold", nullptr, "verdanab.ttf"},
    {"CCRIKH+Verdana-Italic", nullptr, "verdanai.ttf"},
    {"CCRIKH+Verdana-BoldItalic", nullptr, "verdanaz.ttf"},
    {"Georgia", nullptr, "georgia.ttf"},
    {"Georgia,Bold", nullptr, "georgiab.ttf"},
    {"Georgia,Italic", nullptr, "georgiai.ttf"},
    {"Georgia,BoldItalic", nullptr, "georgiaz.ttf"},
    {"Georgia-Bold", nullptr, "georgiab.ttf"},
    {"Georgia-Italic", nullptr, "georgiai.ttf"},
    {"Georgia-BoldItalic", nullptr, "georgiaz.ttf"},
};

// Descriptor weights W100..W900 and stretches UltraCondensed..UltraExpanded.
const int descriptorWeight[] = {40, 50, 75, 80, 100, 180, 200, 205, 210};
const int descriptorWidth[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};

// The process-wide font cache (NULL until a lookup loads or builds it) and the fonts resolved
// so far. Both are used only under poppler's global-parameters lock; recordsLock guards the
// records for readers outside a lookup. The set-up runs once a run: when it finds nothing,
// later lookups do not walk the font directories again.
fontcache *systemFontCache;
bool systemFontCacheTried;
std::vector<sysfontrecord> sysFonts;
std::mutex recordsLock;

// ---------------------------------------------------------------------------------------------
// Our list of fonts found earlier

// A font name reduced for the inexact search: blanks, commas and dashes dropped and the
// style words at its end taken off into the flags.
struct fontkey {
  std::string base;
  bool bold = false, italic = false, oblique = false;
};

bool cutSuffix(std::string &s, const char *suffix) {
  size_t n = strlen(suffix);
  if (s.size() <= n || s.compare(s.size() - n, n, suffix) != 0)
    return false;
  s.erase(s.size() - n);
  return true;
}

fontkey keyOf(const std::string &name) {
  fontkey key;
  for (char c : name)
    if (c != ' ' && c != ',' && c != '-')
      key.base += c;
  cutSuffix(key.base, "MT");
  cutSuffix(key.base, "Regular");
  key.italic = cutSuffix(key.base, "Italic");
  key.oblique = cutSuffix(key.base, "Oblique");
  key.bold = cutSuffix(key.base, "Bold");
  cutSuffix(key.base, "MT");
  cutSuffix(key.base, "PS");
  cutSuffix(key.base, "IdentityH");
  return key;
}

// Exact: the same name (without regard to case) and spacing. Inexact: the same reduced name
// and spacing, with the style flags relaxed step by step (bold first, then italic too).
const sysfontrecord *findSysFont(const std::string &name, bool fixedWidth, bool exact) {
  for (const sysfontrecord &r : sysFonts)
    if (r.fixedWidth == fixedWidth && strcasecmp(r.name.c_str(), name.c_str()) == 0)
      return &r;
  if (exact)
    return nullptr;
  fontkey want = keyOf(name);
  for (int relax = 0; relax < 3; relax++) {
    for (const sysfontrecord &r : sysFonts) {
      fontkey have = keyOf(r.name);
      bool styleFits =
          relax == 2 || (have.italic == want.italic &&
                         (relax == 1 || (have.bold == want.bold && have.oblique == want.oblique)));
      if (r.fixedWidth == fixedWidth && styleFits &&
          strcasecmp(have.base.c_str(), want.base.c_str()) == 0)
        return &r;
    }
  }
  return nullptr;
}

void addSysFont(sysfontrecord record) {
  std::lock_guard<std::mutex> lock(recordsLock);
  sysFonts.push_back(std::move(record));
}

// ---------------------------------------------------------------------------------------------
// Setting up the cache

bool fileExists(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f)
    return false;
  fclose(f);
  return true;
}

// The font files the cache knows, by file name without regard to case, in cache order.
using fontfiles = std::unordered_map<std::string, std::vector<std::string>>;

std::string lowerCase(std::string s) {
  for (char &c : s)
    c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

fontfiles fontFilesOf(fontcache *cache) {
  fontfiles files;
  fcForEachPattern(cache, [&](fontpattern *pattern) {
    if (const char *file = fcPatternGetString(pattern, QFC_FILE, 0))
      files[lowerCase(FilePart(file))].push_back(file);
  });
  return files;
}

// The file of that name in dir or, since font packages keep their files in subdirectories,
// the first one the scan found below dir. Empty when there is none.
std::string fontFileIn(const fontfiles &files, const std::string &dir, const char *fileName) {
  std::string direct = dir + "/" + fileName;
  if (fileExists(direct))
    return direct;
  auto known = files.find(lowerCase(fileName));
  if (known != files.end())
    for (const std::string &file : known->second)
      if (file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 &&
          file[dir.size()] == '/')
        return file;
  return "";
}

// The pattern of one standard font, NULL when none of its files exists.
fontpattern *base14Pattern(const fontfiles &files, const base14font &row) {
  fontpattern *pattern = fcPatternAlloc();
  if (!pattern)
    return nullptr;
  std::string family = row.name;
  family = family.substr(0, family.find(','));
  family = family.substr(0, family.find('-'));
  bool ok = fcPatternAddString(pattern, QFC_FAMILY, family.c_str()) &&
            fcPatternAddString(pattern, QFC_FULLNAME, row.name);
  bool found = false;
  for (const char **dir = sysFontDirs; ok && *dir; dir++) {
    std::string resolved = host::ResolvePath(*dir);
    for (const char *fileName : {row.t1FileName, row.ttFileName}) {
      std::string file = fileName ? fontFileIn(files, resolved, fileName) : "";
      if (!file.empty()) {
        ok = fcPatternAddString(pattern, QFC_FILE, file.c_str());
        found = true;
      }
    }
  }
  if (strstr(row.name, "Italic"))
    ok = ok && fcPatternAddInteger(pattern, QFC_SLANT, 100);
  else if (strstr(row.name, "Oblique"))
    ok = ok && fcPatternAddInteger(pattern, QFC_SLANT, 110);
  if (strstr(row.name, "Roman"))
    ok = ok && fcPatternAddInteger(pattern, QFC_SLANT, 0);
  ok = ok && fcPatternAddInteger(pattern, QFC_WEIGHT, strstr(row.name, "Bold") ? 200 : 80);
  if (!ok || !found) {
    fcPatternDestroy(pattern);
    return nullptr;
  }
  return pattern;
}

void addBase14Patterns(fontcache *cache) {
  fontfiles files = fontFilesOf(cache);
  for (const base14font &row : displayFontTab) {
    fontpattern *pattern = base14Pattern(files, row);
    if (pattern)
      fcAddPattern(cache, pattern);
  }
}

// Loads the cache file or scans the font directories; saves what a scan found.
fontcache *setUpCache() {
  Process *self = reinterpret_cast<Process *>(FindTask(nullptr));
  APTR window = self->pr_WindowPtr;
  self->pr_WindowPtr = reinterpret_cast<APTR>(-1);
  fontcache *cache = fcLoad(sysFontCacheFiles[0]);
  if (!cache)
    cache = fcLoad(sysFontCacheFiles[1]);
  bool scanned = false;
  if (!cache) {
    cache = fcCreate(sysFontDirs);
    scanned = cache != nullptr;
  }
  if (cache)
    addBase14Patterns(cache);
  // A cache that cannot be saved anywhere still serves this run; the next one scans again.
  if (scanned && !fcSave(cache, sysFontCacheFiles[0]))
    fcSave(cache, sysFontCacheFiles[1]);
  self->pr_WindowPtr = window;
  return cache;
}

// ---------------------------------------------------------------------------------------------
// The query

const char *fontLanguage(const GfxFont *font) {
  if (!font->isCIDFont())
    return "xx";
  const GooString *collection = static_cast<const GfxCIDFont *>(font)->getCollection();
  if (!collection)
    return "xx";
  static const struct {
    const char *collection, *language;
  } languages[] = {
      {"Adobe-GB1", "zh-cn"},   {"Adobe-CNS1", "zh-tw"}, {"Adobe-Japan1", "ja"},
      {"Adobe-Japan2", "ja"},   {"Adobe-Korea1", "ko"},  {"Adobe-UCS", "xx"},
      {"Adobe-Identity", "xx"},
  };
  for (const auto &row : languages)
    if (!strcmp(collection->c_str(), row.collection))
      return row.language;
  error(errInternal, -1, "Unknown CID font collection, please report to poppler bugzilla.");
  return "xx";
}

int findModifier(const char *name, const char *modifier, const char **start) {
  const char *match;
  if (!name || !(match = strstr(name, modifier)))
    return 0;
  if (!*start || match < *start)
    *start = match;
  return 1;
}

// The query for a font name. The name is the caller's copy: it is changed on the way.
fontpattern *buildQuery(const GfxFont *font, std::string name) {
  const char *text = name.c_str();
  const char *modifiers = strchr(text, ',');
  if (!modifiers)
    modifiers = strchr(text, '-');
  for (char &c : name)
    if (c == '-')
      c = ' ';

  int slant = -1, weight = -1, width = -1;
  const char *start = nullptr;
  findModifier(modifiers, "Regular", &start);
  findModifier(modifiers, "Roman", &start);
  if (findModifier(modifiers, "Oblique", &start))
    slant = 110;
  if (findModifier(modifiers, "Italic", &start))
    slant = 100;
  if (findModifier(modifiers, "Bold", &start))
    weight = 200;
  if (findModifier(modifiers, "Light", &start))
    weight = 50;
  if (findModifier(modifiers, "Condensed", &start))
    width = 75;
  std::string family = start ? std::string(text, modifiers) : name;

  if (font->isBold())
    weight = 200;
  if (font->isItalic())
    slant = 100;
  if (font->getFamily())
    family = font->getFamily()->toStr();
  if (font->getWeight() != GfxFont::WeightNotDefined)
    weight = descriptorWeight[font->getWeight() - GfxFont::W100];
  if (font->getStretch() != GfxFont::StretchNotDefined)
    width = descriptorWidth[font->getStretch() - GfxFont::UltraCondensed];

  fontpattern *query = fcPatternAlloc();
  if (!query)
    return nullptr;
  bool ok = fcPatternAddString(query, QFC_FAMILY, family.c_str()) &&
            fcPatternAddString(query, QFC_LANG, fontLanguage(font)) &&
            fcPatternAddInteger(query, QFC_WEIGHT, weight == -1 ? 80 : weight) &&
            (width == -1 || fcPatternAddInteger(query, QFC_WIDTH, width)) &&
            (slant == -1 ? fcPatternAddExcludingInteger(query, QFC_SLANT, 100)
                         : fcPatternAddInteger(query, QFC_SLANT, slant)) &&
            (font->isFixedWidth() ? fcPatternAddInteger(query, QFC_SPACING, 100)
                                  : fcPatternAddExcludingInteger(query, QFC_SPACING, 100)) &&
            (font->isSerif() ? fcPatternAddInteger(query, QFC_SERIF, 1)
                             : fcPatternAddExcludingInteger(query, QFC_SERIF, 1));
  if (!ok) {
    fcPatternDestroy(query);
    return nullptr;
  }
  return query;
}

// The best pattern; when the first match found no name or file of the font, a second one
// with the fallback family added.
fontpattern *matchQuery(fontpattern *query, bool fixedWidth) {
  int flags[QFC_LAST_CRITERIA] = {};
  fontpattern *m = fcMatch(systemFontCache, query, flags);
  if (!m || !(flags[QFC_FAMILY] || flags[QFC_FULLNAME] || flags[QFC_FILE])) {
    if (!fcPatternAddString(query, QFC_FAMILY, fixedWidth ? "Courier" : "Times"))
      return m;
    m = fcMatch(systemFontCache, query, flags);
  }
  return m;
}

std::string substituteNameOf(fontpattern *m) {
  if (const char *full = fcPatternGetString(m, QFC_FULLNAME, 0))
    return full;
  std::string name;
  if (const char *family = fcPatternGetString(m, QFC_FAMILY, 0)) {
    name = family;
    const char *style = fcPatternGetString(m, QFC_STYLE, 0);
    if (style && strcmp(style, "Regular") != 0)
      name += std::string(" ") + style;
  }
  return name;
}

bool typeOfFile(const char *file, SysFontType *type) {
  const char *ext = strrchr(file, '.');
  if (!ext)
    return false;
  if (!strncasecmp(ext, ".ttf", 4) || !strncasecmp(ext, ".ttc", 4)) {
    *type = !strncasecmp(ext, ".ttc", 4) ? sysFontTTC : sysFontTTF;
    return true;
  }
  if (!strncasecmp(ext, ".pfa", 4) || !strncasecmp(ext, ".pfb", 4)) {
    *type = !strncasecmp(ext, ".pfa", 4) ? sysFontPFA : sysFontPFB;
    return true;
  }
  printf("******Fontcache:unknown font name extension:%s\n", file);
  return false;
}

// The record of the font resolved to m, NULL when m gives no usable file.
bool resolveThroughCache(const GfxFont *font, const std::string &name, sysfontrecord *record) {
  fontpattern *query = buildQuery(font, name);
  if (!query)
    return false;
  fontpattern *m = matchQuery(query, font->isFixedWidth());
  fcPatternDestroy(query);
  const char *file = m ? fcPatternGetString(m, QFC_FILE, 0) : nullptr;
  SysFontType type;
  if (!file || !typeOfFile(file, &type))
    return false;
  int weight = fcPatternGetInteger(m, QFC_WEIGHT, 0), slant = fcPatternGetInteger(m, QFC_SLANT, 0);
  record->name = *font->getName();
  record->bold = font->isBold() || weight == 180 || weight == 200 || weight == 205 || weight == 210;
  record->italic = font->isItalic() || slant == 100;
  record->oblique = slant == 110;
  record->fixedWidth = font->isFixedWidth();
  record->path = file;
  record->type = type;
  record->fontNum = fcPatternGetInteger(m, QFC_INDEX, 0);
  record->substituteName = substituteNameOf(m);
  return true;
}

}  // namespace

std::vector<sysfontrecord> sysFontRecords() {
  std::lock_guard<std::mutex> lock(recordsLock);
  return sysFonts;
}

void GlobalParams::setupBaseFonts(const char *) {}

GooString *GlobalParams::findSystemFontFile(const GfxFont *font, SysFontType *type, int *fontNum,
                                            GooString *substituteFontName,
                                            const GooString *base14Name) {
  if (!font->getName())
    return nullptr;
  const std::string name = base14Name ? base14Name->toStr() : *font->getName();
  std::lock_guard<std::recursive_mutex> lock(mutex);

  if (!systemFontCacheTried) {
    systemFontCache = setUpCache();
    systemFontCacheTried = true;
  }

  GooString *path = nullptr;
  std::string substitute;
  sysfontrecord found;
  if (const sysfontrecord *known = findSysFont(name, font->isFixedWidth(), true)) {
    found = *known;
    path = new GooString(found.path);
    substitute = found.substituteName;
  } else if (systemFontCache && resolveThroughCache(font, name, &found)) {
    path = new GooString(found.path);
    substitute = found.substituteName;
    addSysFont(found);
  } else if (const sysfontrecord *similar =
                 findSysFont(*font->getName(), font->isFixedWidth(), false)) {
    found = *similar;
    path = new GooString(found.path);
  }
  if (path) {
    *type = SysFontType(found.type);
    *fontNum = found.fontNum;
  }
  if (substituteFontName)
    substituteFontName->Set(substitute.c_str());
  return path;
}

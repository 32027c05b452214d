// CTLG reader: FORM CTLG holding LANG, CSET and STRS chunks; STRS is a run of
// (id, length, bytes padded to four) records, all words big-endian.
#include "host/locale/catalog.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/dos/assigns.h"

namespace {

// Turns a catalog file into an id-to-text map and answers lookups from it. OpenCatalogA picks a
// language, builds a path under each root in turn and hands it to load, which reads the whole file
// and lets parse fill a CatalogImpl. Callers see only the Catalog base, so GetCatalogStr and
// CloseCatalog cast back to reach the map. A damaged file counts as missing, and the search goes
// on to the next root.
struct CatalogImpl : Catalog {
  std::string language;
  std::map<LONG, std::string> strings;
};

// The bytes are widened before shifting, so a first byte of 0x80 or more is not shifted into the
// sign of an int.
ULONG be32(const unsigned char *p) {
  return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
}

struct LanguageName {
  const char *code, *name;
};

// The platform's language names for the ISO 639 codes of a locale name.
constexpr LanguageName kLanguages[] = {
    {"en", "english"},   {"de", "deutsch"},    {"fr", "français"}, {"es", "español"},
    {"it", "italiano"},  {"nl", "nederlands"}, {"sv", "svenska"},  {"nb", "norsk"},
    {"nn", "norsk"},     {"no", "norsk"},      {"da", "dansk"},    {"fi", "suomi"},
    {"pl", "polski"},    {"pt", "português"},  {"cs", "czech"},    {"hu", "magyar"},
    {"ru", "russian"},   {"el", "greek"},      {"tr", "türkçe"},   {"ja", "japanese"},
    {"ca", "català"},    {"sl", "slovensko"},  {"hr", "hrvatski"}, {"sr", "srpski"},
    {"is", "íslenska"},  {"eo", "esperanto"},  {"ko", "korean"},   {"zh", "chinese"},
    {"uk", "ukrainian"},
};

bool parse(const std::vector<unsigned char> &b, CatalogImpl *cat) {
  if (b.size() < 12 || std::memcmp(b.data(), "FORM", 4) || std::memcmp(b.data() + 8, "CTLG", 4))
    return false;
  // The FORM length leaves out its own eight-byte header. Taking the smaller value keeps the walk
  // inside a file that was cut short.
  size_t end = std::min<size_t>(b.size(), size_t(be32(b.data() + 4)) + 8);
  for (size_t p = 12; p + 8 <= end;) {
    size_t len = be32(b.data() + p + 4);
    // The loop condition holds p + 8 <= end, so this subtraction cannot wrap around.
    if (len > end - p - 8)
      return false;
    const unsigned char *d = b.data() + p + 8;
    if (!std::memcmp(b.data() + p, "CSET", 4) && len >= 4) {
      cat->cat_CodeSet = be32(d);
    } else if (!std::memcmp(b.data() + p, "STRS", 4)) {
      for (size_t q = 0; q + 8 <= len;) {
        LONG id = LONG(be32(d + q));
        size_t n = be32(d + q + 4);
        if (n > len - q - 8)
          return false;
        const char *s = reinterpret_cast<const char *>(d + q + 8);
        // The text ends at the first NUL or after n bytes, and a repeated id replaces the earlier
        // text.
        cat->strings[id] = std::string(s, strnlen(s, n));
        // A text of 5 bytes takes 8 after padding, so the next record starts 16 bytes on.
        q += 8 + ((n + 3) & ~size_t(3));
      }
    }
    // Chunks of odd length are followed by one pad byte.
    p += 8 + len + (len & 1);
  }
  return true;
}

CatalogImpl *load(const std::string &path, const std::string &language) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return nullptr;
  std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
  auto *cat = new CatalogImpl{};
  // Stands unless a CSET chunk replaces it, so it must be set before parse.
  cat->cat_CodeSet = 4;
  cat->language = language;
  // Points into the catalog's own string, so language must not change afterwards.
  cat->cat_Language = cat->language.data();
  if (!parse(bytes, cat)) {
    delete cat;
    return nullptr;
  }
  return cat;
}

}  // namespace

namespace host {

std::string UserLanguage() {
  std::string locale;
  for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char *v = std::getenv(var); v && *v) {
      locale = v;
      break;
    }
  // "de_DE.UTF-8" is cut to "de" and gives "deutsch"; "C" or an empty locale matches no entry and
  // falls through to "english".
  std::string code = locale.substr(0, locale.find_first_of("_.@"));
  for (const LanguageName &l : kLanguages)
    if (code == l.code)
      return l.name;
  return "english";
}

}  // namespace host

Catalog *OpenCatalogA(Locale *, CONST_STRPTR name, const TagItem *tags) {
  if (!name)
    return nullptr;
  const char *builtIn =
      reinterpret_cast<const char *>(GetTagData(OC_BuiltInLanguage, IPTR("english"), tags));
  const char *asked = reinterpret_cast<const char *>(GetTagData(OC_Language, 0, tags));
  std::string language = asked ? asked : host::UserLanguage();
  // The program's own texts serve here, so no file is looked for. An explicit null built-in
  // language turns this check off.
  if (builtIn && strcasecmp(language.c_str(), builtIn) == 0)
    return nullptr;
  for (const char *root : {"PROGDIR:", "LOCALE:"}) {
    std::string dos = std::string(root) + "Catalogs/" + language + "/" + name;
    if (CatalogImpl *cat = load(host::ResolvePath(dos.c_str()), language))
      return cat;
  }
  return nullptr;
}

CONST_STRPTR GetCatalogStr(const Catalog *catalog, LONG stringNum, CONST_STRPTR defaultString) {
  if (!catalog)
    return defaultString;
  const auto &strings = static_cast<const CatalogImpl *>(catalog)->strings;
  auto it = strings.find(stringNum);
  return it == strings.end() ? defaultString : it->second.c_str();
}

// The cast matters: Catalog has no virtual destructor, so deleting through the base would not
// destroy the map. A null catalog is fine.
void CloseCatalog(Catalog *catalog) {
  delete static_cast<CatalogImpl *>(catalog);
}

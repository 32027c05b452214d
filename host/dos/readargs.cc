// ReadArgs: the template and the argument text become items and tokens, keywords are
// taken first where they stand, the rest fill the positional items in template order.
#include "host/dos/readargs.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/dos/errors.h"

namespace {

// Backs every RDArgs handed out here. Results point into these containers, and deques keep
// existing elements in place when they grow; a vector would move short strings and break pointers
// already stored in the caller's array.
struct RDArgsImpl : RDArgs {
  bool ownedByReadArgs = false;
  std::deque<std::string> strings;
  std::deque<LONG> numbers;
  std::deque<std::vector<STRPTR>> lists;
};

// One comma-separated template entry. Its aliases share one slot, at the entry's own index in the
// array, and given decides whether that slot is written at all.
struct TemplateItem {
  std::vector<std::string> names;
  bool a = false, k = false, s = false, n = false, m = false, f = false, t = false;
  bool given = false;
  std::vector<std::string> values;  // one, or several for /M
  int toggles = 0;
};

struct Token {
  std::string text;
  bool quoted = false;
  bool valueQuoted = false;       // the text after the "=" was in quotes
  size_t eq = std::string::npos;  // an unquoted "=" inside the token
  std::string rest;               // the argument text from this token to the end (for /F)
};

// Guards programArgs, which SetProgramArguments replaces and programTokens copies from.
std::mutex programLock;
std::vector<std::string> programArgs;

std::optional<std::vector<TemplateItem>> parseTemplate(const std::string &tmpl) {
  std::vector<TemplateItem> items;
  size_t start = 0;
  while (start <= tmpl.size()) {
    size_t end = tmpl.find(',', start);
    if (end == std::string::npos)
      end = tmpl.size();
    std::string spec = tmpl.substr(start, end - start);
    TemplateItem it;
    size_t slash = spec.find('/');
    std::string names = spec.substr(0, slash);
    // Splits the aliases at "=": "FROM=SRC/A" gives FROM and SRC. An empty alias is refused, so an
    // empty template or a trailing comma fails too.
    for (size_t p = 0; p <= names.size();) {
      size_t q = names.find('=', p);
      if (q == std::string::npos)
        q = names.size();
      if (q == p)
        return std::nullopt;
      it.names.push_back(names.substr(p, q - p));
      p = q + 1;
    }
    std::string mods = slash == std::string::npos ? "" : spec.substr(slash);
    // Modifiers are read as pairs of a slash and a letter, so an odd length such as "/A/" cannot
    // be valid.
    if (mods.size() % 2)
      return std::nullopt;
    for (size_t p = 0; p < mods.size(); p += 2) {
      if (mods[p] != '/')
        return std::nullopt;
      switch (std::toupper(static_cast<unsigned char>(mods[p + 1]))) {
        case 'A':
          it.a = true;
          break;
        case 'K':
          it.k = true;
          break;
        case 'S':
          it.s = true;
          break;
        case 'N':
          it.n = true;
          break;
        case 'M':
          it.m = true;
          break;
        case 'F':
          it.f = true;
          break;
        case 'T':
          it.t = true;
          break;
        default:
          return std::nullopt;
      }
    }
    items.push_back(it);
    start = end + 1;
  }
  int multis = 0;
  for (const TemplateItem &it : items)
    multis += it.m;
  // nextPositional and stealFromMulti both rely on there being at most one /M item.
  if (multis > 1)
    return std::nullopt;
  return items;
}

// Splits a command line into tokens: white space separates, "..." quotes with *" *n *e **
// escapes; a newline ends the line.
std::optional<std::vector<Token>> tokenize(const std::string &line) {
  std::vector<Token> out;
  size_t i = 0, n = line.size();
  // Appends the unescaped text and leaves i just past the closing quote; false when the line runs
  // out first. A "*" as the line's last character has nothing to escape and is kept as it is.
  auto quoted = [&](std::string &into) {
    ++i;  // opening quote
    while (i < n && line[i] != '"') {
      if (line[i] == '*' && i + 1 < n) {
        char e = line[++i];
        into += e == 'n' || e == 'N' ? '\n' : e == 'e' || e == 'E' ? '\x1b' : e;
      } else {
        into += line[i];
      }
      ++i;
    }
    if (i >= n)
      return false;
    ++i;  // closing quote
    return true;
  };
  for (;;) {
    while (i < n && line[i] != '\n' && std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    if (i >= n || line[i] == '\n')
      break;
    Token t;
    // Taken raw, before unquoting, so a /F item receives quotes and escapes as typed; just the
    // trailing white space is dropped.
    t.rest = line.substr(i);
    while (!t.rest.empty() && std::isspace(static_cast<unsigned char>(t.rest.back())))
      t.rest.pop_back();
    if (line[i] == '"') {
      t.quoted = true;
      if (!quoted(t.text))
        return std::nullopt;
    } else {
      while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
        // The first "=" alone splits keyword from value; later ones are ordinary text. Everything
        // before it was copied unchanged, so eq is the same offset in text and in rest.
        if (line[i] == '=' && t.eq == std::string::npos) {
          t.eq = t.text.size();
          t.text += '=';
          ++i;
          t.valueQuoted = i < n && line[i] == '"';
          // A quoted value may contain blanks without ending the token: KEY="a b" is one token
          // with the text KEY=a b.
          if (t.valueQuoted && !quoted(t.text))
            return std::nullopt;
          continue;
        }
        t.text += line[i++];
      }
    }
    out.push_back(t);
  }
  return out;
}

// The arguments arrive already split, so each one is a whole token even with blanks inside, and
// none counts as quoted. rest rejoins the remaining ones with single spaces.
std::vector<Token> programTokens() {
  std::lock_guard g(programLock);
  std::vector<Token> out;
  for (size_t i = 0; i < programArgs.size(); ++i) {
    Token t;
    t.text = programArgs[i];
    t.eq = t.text.find('=');
    for (size_t j = i; j < programArgs.size(); ++j)
      t.rest += (j > i ? " " : "") + programArgs[j];
    out.push_back(t);
  }
  return out;
}

// Matches any alias without regard to case; on a duplicate name the earlier template item wins.
TemplateItem *keyword(std::vector<TemplateItem> &items, const std::string &word) {
  for (TemplateItem &it : items)
    for (const std::string &name : it.names)
      if (strcasecmp(name.c_str(), word.c_str()) == 0)
        return &it;
  return nullptr;
}

// A /M item stays available after its first value, so plain words never get past it to later
// items; stealFromMulti makes up for that. /K, /S and /T items are reachable by keyword alone.
TemplateItem *nextPositional(std::vector<TemplateItem> &items) {
  for (TemplateItem &it : items)
    if (!it.k && !it.s && !it.t && (it.m || !it.given))
      return &it;
  return nullptr;
}

// A repeated single item keeps its last value, while /M collects them all in order.
void take(TemplateItem &it, const std::string &value) {
  it.given = true;
  if (it.m)
    it.values.push_back(value);
  else
    it.values.assign(1, value);
}

// Returns 0 or the IoErr code. A quoted token is never a keyword, which lets a user pass a word
// that happens to equal one.
LONG assign(std::vector<TemplateItem> &items, const std::vector<Token> &tokens) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token &tok = tokens[k];
    TemplateItem *it =
        tok.quoted
            ? nullptr
            : keyword(items, tok.eq == std::string::npos ? tok.text : tok.text.substr(0, tok.eq));
    // Switches and toggles take no value, so "ALL=x" for an ALL/S item is treated as positional
    // text, whole.
    if (it && (it->s || it->t) && tok.eq != std::string::npos)
      it = nullptr;
    if (it) {
      if (it->s || it->t) {
        it->given = true;
        it->toggles += it->t;
        continue;
      }
      if (tok.eq != std::string::npos) {
        // For /F the value runs to the end of the line: with CMD=run "a b", eq is 3 and the value
        // is run "a b", quotes included.
        take(*it, it->f ? tok.rest.substr(tok.eq + 1) : tok.text.substr(tok.eq + 1));
      } else {
        // The next token is consumed as the value even if it spells a keyword itself.
        if (++k >= tokens.size())
          return ERROR_KEY_NEEDS_ARG;
        take(*it, it->f ? tokens[k].rest : tokens[k].text);
      }
      if (it->f)
        return 0;
      continue;
    }
    it = nextPositional(items);
    if (!it)
      return ERROR_TOO_MANY_ARGS;
    take(*it, it->f ? tok.rest : tok.text);
    if (it->f)
      return 0;
  }
  return 0;
}

// Required single items after a /M item take their values from the end of its list.
void stealFromMulti(std::vector<TemplateItem> &items) {
  TemplateItem *multi = nullptr;
  for (TemplateItem &it : items)
    if (it.m)
      multi = &it;
  if (!multi)
    return;
  // Walks backwards so values keep their order: for "FROM/M,X/A,Y/A" with 1 2 3, Y takes 3, X
  // takes 2 and FROM keeps 1.
  for (auto it = items.rbegin(); it != items.rend() && &*it != multi; ++it)
    if (it->a && !it->given && !it->k && !it->s && !it->t && !multi->values.empty()) {
      take(*it, multi->values.back());
      multi->values.pop_back();
    }
}

bool parseNumber(const std::string &s, LONG &out) {
  // strtol would stop at the terminator of an empty string and pass it as 0, hence the separate
  // test. Trailing text such as "12x" leaves *end non-zero and is refused.
  if (s.empty())
    return false;
  char *end;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < INT32_MIN || v > INT32_MAX)
    return false;
  out = LONG(v);
  return true;
}

LONG store(RDArgsImpl *r, const std::vector<TemplateItem> &items, IPTR *array) {
  // Everything is checked before the first slot is written, so a failure leaves the caller's array
  // untouched. A /M/A item whose values were all taken by later items counts as missing.
  for (const TemplateItem &it : items) {
    if (it.a && (!it.given || (it.m && it.values.empty())))
      return ERROR_REQUIRED_ARG_MISSING;
    if (it.n)
      for (const std::string &v : it.values)
        if (LONG x; !parseNumber(v, x))
          return ERROR_BAD_NUMBER;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const TemplateItem &it = items[i];
    if (!it.given)
      continue;
    if (it.s) {
      array[i] = IPTR(DOSTRUE);
    } else if (it.t) {
      // Toggling starts from what the caller put in the slot: from 0, one mention gives DOSTRUE
      // and two give 0 again.
      for (int t = 0; t < it.toggles; ++t)
        array[i] = array[i] ? 0 : IPTR(DOSTRUE);
    } else if (it.m) {
      std::vector<STRPTR> &list = r->lists.emplace_back();
      for (const std::string &v : it.values) {
        if (it.n) {
          LONG x = 0;
          parseNumber(v, x);
          list.push_back(reinterpret_cast<STRPTR>(&r->numbers.emplace_back(x)));
        } else {
          list.push_back(r->strings.emplace_back(v).data());
        }
      }
      // The list must be complete before its address is stored, since adding to it can move its
      // storage.
      list.push_back(nullptr);
      array[i] = reinterpret_cast<IPTR>(list.data());
    } else if (it.n) {
      LONG x = 0;
      parseNumber(it.values[0], x);
      array[i] = reinterpret_cast<IPTR>(&r->numbers.emplace_back(x));
    } else {
      array[i] = reinterpret_cast<IPTR>(r->strings.emplace_back(it.values[0]).data());
    }
  }
  return 0;
}

LONG parseInto(RDArgsImpl *r, CONST_STRPTR argTemplate, IPTR *array) {
  auto items = parseTemplate(argTemplate ? argTemplate : "");
  if (!items || !array)
    return ERROR_BAD_TEMPLATE;
  std::optional<std::vector<Token>> tokens;
  const CSource &src = r->RDA_Source;
  if (src.CS_Buffer) {
    // A negative position starts at the beginning of the buffer; one at or past CS_Length parses
    // as an empty line.
    LONG from = src.CS_CurChr < 0 ? 0 : src.CS_CurChr;
    tokens = tokenize(from < src.CS_Length ? std::string(src.CS_Buffer + from, src.CS_Length - from)
                                           : "");
  } else {
    tokens = programTokens();
  }
  if (!tokens)
    return ERROR_UNMATCHED_QUOTES;
  if (LONG err = assign(*items, *tokens))
    return err;
  // Has to run before store, which would otherwise report the required items after /M as missing.
  stealFromMulti(*items);
  return store(r, *items, array);
}

}  // namespace

// A caller's args must come from NewRDArgs, because it is cast to RDArgsImpl. It stays the
// caller's on failure too, whereas one created here is deleted.
RDArgs *ReadArgs(CONST_STRPTR argTemplate, IPTR *array, RDArgs *args) {
  RDArgsImpl *r =
      args ? static_cast<RDArgsImpl *>(args) : static_cast<RDArgsImpl *>(host::NewRDArgs());
  r->ownedByReadArgs = !args;
  if (LONG err = parseInto(r, argTemplate, array)) {
    if (!args)
      host::DeleteRDArgs(r);
    SetIoErr(err);
    return nullptr;
  }
  return r;
}

void FreeArgs(RDArgs *args) {
  if (!args)
    return;
  auto *r = static_cast<RDArgsImpl *>(args);
  // Storage the caller supplied is emptied but kept for reuse; deleting it is left to
  // DeleteRDArgs. Either way, pointers in the filled array are dead afterwards.
  if (r->ownedByReadArgs) {
    host::DeleteRDArgs(r);
    return;
  }
  r->strings.clear();
  r->numbers.clear();
  r->lists.clear();
}

namespace host {

void SetProgramArguments(int argc, char **argv) {
  std::lock_guard g(programLock);
  programArgs.clear();
  // argv[0], the program's name, is left out.
  for (int i = 1; i < argc; ++i)
    programArgs.emplace_back(argv[i] ? argv[i] : "");
}

bool SplitArguments(const char *line, std::vector<std::string> *out) {
  auto tokens = tokenize(line ? line : "");
  // On an unmatched quote, out keeps its former contents.
  if (!tokens)
    return false;
  out->clear();
  for (const Token &t : *tokens)
    out->push_back(t.text);
  return true;
}

// Works without a template, so any unquoted word equal to key counts as the keyword. An unmatched
// quote in the line gives false.
bool ArgumentQuoted(const char *line, const char *key) {
  auto tokens = tokenize(line ? line : "");
  bool quoted = false;  // the last value given counts, as it does for ReadArgs
  for (size_t k = 0; tokens && k < tokens->size(); ++k) {
    const Token &t = (*tokens)[k];
    if (t.quoted || strcasecmp(t.text.substr(0, t.eq).c_str(), key) != 0)
      continue;
    if (t.eq != std::string::npos)
      quoted = t.valueQuoted;
    else if (k + 1 < tokens->size())
      quoted = (*tokens)[++k].quoted;
  }
  return quoted;
}

RDArgs *NewRDArgs() {
  return new RDArgsImpl{};
}
// The cast is needed for the containers to be destroyed: RDArgs has no virtual destructor.
void DeleteRDArgs(RDArgs *args) {
  delete static_cast<RDArgsImpl *>(args);
}

}  // namespace host

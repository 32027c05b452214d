// Patterns are checked and stored as their text (behind a one-byte case flag), then parsed
// into a small tree for each match. Matching computes the set of end positions an item can
// reach from a start position, which makes alternatives, repetition and negation exact.
#include "host/dos/patterns.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks AmigaDOS patterns and matches names against them. The parse functions run Parser to test
// the syntax and then store the plain text behind a flag byte; the match functions parse that text
// again and give the tree to a Matcher. Each kind of item maps a start position to a set of end
// positions, and a name matches when the whole tree, started at 0, can end at its length. Nothing
// is kept between calls, so the stored buffer is all that a caller has to preserve.
enum class Kind { Char, Any, Set, Empty, Seq, Alt, Repeat, Not };

struct Item {
  Kind kind;
  unsigned char ch = 0;
  std::vector<std::pair<unsigned char, unsigned char>> ranges;  // Set
  bool negated = false;                                         // Set
  std::vector<std::unique_ptr<Item>> parts;                     // Seq, Alt, Repeat, Not
};

using ItemPtr = std::unique_ptr<Item>;

ItemPtr make(Kind kind) {
  auto it = std::make_unique<Item>();
  it->kind = kind;
  return it;
}

class Parser {
 public:
  explicit Parser(const std::string &p) : p_(p) {}
  // Text left over means a stray ")": "a)" stops at position 1 of 2 and is refused. An empty
  // pattern is valid and matches the empty name.
  ItemPtr parseAll(bool &wild) {
    ItemPtr alt = alternatives();
    wild = wild_;
    return ok_ && pos_ == p_.size() ? std::move(alt) : nullptr;
  }

 private:
  bool more() const { return pos_ < p_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(p_[pos_]); }

  ItemPtr alternatives() {
    auto alt = make(Kind::Alt);
    alt->parts.push_back(sequence());
    while (ok_ && more() && peek() == '|') {
      ++pos_;
      wild_ = true;
      alt->parts.push_back(sequence());
    }
    return alt;
  }

  // Stops at "|" or ")" without consuming it, as the caller decides what it means. No items at all
  // is allowed, so "(a|)" also matches nothing.
  ItemPtr sequence() {
    auto seq = make(Kind::Seq);
    while (ok_ && more() && peek() != '|' && peek() != ')')
      seq->parts.push_back(item());
    return seq;
  }

  // Needs at least one character left, which sequence and the test after "#" or "~" ensure.
  ItemPtr item() {
    unsigned char c = peek();
    ++pos_;
    switch (c) {
      case '?':
        wild_ = true;
        return make(Kind::Any);
      case '%':
        wild_ = true;
        return make(Kind::Empty);
      case '#':
      case '~': {
        wild_ = true;
        if (!more() || peek() == '|' || peek() == ')')
          return fail();
        auto wrap = make(c == '#' ? Kind::Repeat : Kind::Not);
        // The prefix binds to the one item that follows: "#ab" is a repeated "a" and then one "b",
        // while "#(ab)" repeats the pair.
        wrap->parts.push_back(item());
        return wrap;
      }
      case '(': {
        wild_ = true;
        ItemPtr alt = alternatives();
        if (!more() || peek() != ')')
          return fail();
        ++pos_;
        return alt;
      }
      case '[':
        wild_ = true;
        return set();
      // A quoted character is taken literally and leaves wild_ alone, so "a'?" counts as a pattern
      // without wildcards.
      case '\'':
        if (!more())
          return fail();
        c = peek();
        ++pos_;
        [[fallthrough]];
      default: {
        auto ch = make(Kind::Char);
        ch->ch = c;
        return ch;
      }
    }
  }

  ItemPtr set() {
    auto s = make(Kind::Set);
    if (more() && peek() == '~') {
      s->negated = true;
      ++pos_;
    }
    while (more() && peek() != ']') {
      unsigned char lo = literal();
      unsigned char hi = lo;
      // A "-" makes a range unless "]" follows: "[a-c]" stores the pair a to c, and "[a-]" stores
      // "a" and "-" singly.
      if (more() && peek() == '-' && pos_ + 1 < p_.size() && p_[pos_ + 1] != ']') {
        ++pos_;
        hi = literal();
      }
      s->ranges.emplace_back(lo, hi);
    }
    if (!more())
      return fail();
    ++pos_;
    return s;
  }

  unsigned char literal() {
    // The quote lets "]" or "-" be a member of a set.
    if (peek() == '\'' && pos_ + 1 < p_.size())
      ++pos_;
    return static_cast<unsigned char>(p_[pos_++]);
  }

  // Returns an item rather than null, so callers can store it unchecked. ok_ ends the loops, and
  // parseAll discards the whole tree.
  ItemPtr fail() {
    ok_ = false;
    return make(Kind::Empty);
  }

  // A reference, so the text must outlive the parser. The finished items hold their own characters
  // and do not depend on it.
  const std::string &p_;
  size_t pos_ = 0;
  bool ok_ = true;
  bool wild_ = false;
};

using Ends = std::vector<bool>;  // Ends[e]: the item can end at position e

class Matcher {
 public:
  Matcher(const char *s, bool noCase) : s_(s), n_(std::strlen(s)), noCase_(noCase) {}
  bool matches(const Item &root) {
    // Positions lie between characters: "abc" has 0 to 3, hence n_ + 1 entries.
    Ends start(n_ + 1, false);
    start[0] = true;
    return step(root, start)[n_];
  }

 private:
  unsigned char fold(unsigned char c) const {
    return noCase_ ? static_cast<unsigned char>(std::tolower(c)) : c;
  }

  bool inSet(const Item &s, unsigned char c) const {
    bool in = false;
    for (auto [lo, hi] : s.ranges)
      if ((c >= lo && c <= hi) || (noCase_ && fold(c) >= fold(lo) && fold(c) <= fold(hi)))
        in = true;
    // Negation applies to the whole set, after all ranges were tried.
    return in != s.negated;
  }

  bool accepts(const Item &it, size_t j) const {
    unsigned char c = static_cast<unsigned char>(s_[j]);
    switch (it.kind) {
      case Kind::Char:
        return fold(c) == fold(it.ch);
      case Kind::Set:
        return inSet(it, c);
      default:
        return true;  // Any
    }
  }

  // The positions the item can end at, starting from any position marked in starts.
  Ends step(const Item &it, const Ends &starts) {
    Ends out(n_ + 1, false);
    for (size_t i = 0; i <= n_; ++i)
      if (starts[i])
        orInto(out, from(it, i));
    return out;
  }

  static void orInto(Ends &out, const Ends &e) {
    for (size_t j = 0; j < out.size(); ++j)
      out[j] = out[j] || e[j];
  }

  // The ends of the item from one start, worked out once: nested repeats ("##?", "#(#?)")
  // would otherwise retry every split of the name at every level, exponential in the nesting.
  const Ends &from(const Item &it, size_t i) {
    auto key = std::make_pair(&it, i);
    auto found = memo_.find(key);
    if (found != memo_.end())
      return found->second;
    Ends out = compute(it, i);
    // Stored after compute, which adds entries for the inner items itself. References into a map
    // survive later insertions, so callers can hold one while recursing. The key is the item's
    // address, so the tree must stay in place while the matcher is used.
    return memo_.emplace(key, std::move(out)).first->second;
  }

  Ends compute(const Item &it, size_t i) {
    Ends out(n_ + 1, false);
    switch (it.kind) {
      case Kind::Char:
      case Kind::Any:
      case Kind::Set:
        if (i < n_ && accepts(it, i))
          out[i + 1] = true;
        break;
      case Kind::Empty:
        out[i] = true;
        break;
      case Kind::Seq:
        // The ends of one part are the starts of the next. "a#b" on "abb" goes from {0} to {1} and
        // then to {1, 2, 3}; 3 is the length, so it matches.
        out[i] = true;
        for (const ItemPtr &part : it.parts)
          out = step(*part, out);
        break;
      case Kind::Alt:
        for (const ItemPtr &part : it.parts)
          orInto(out, from(*part, i));
        break;
      case Kind::Repeat: {
        // Every end reached by repeating the item, each new end tried once.
        std::vector<size_t> todo{i};
        // Zero repetitions are allowed, so the start is itself an end. Positions already marked
        // are not queued again, which makes "#%" finish although its item never advances.
        out[i] = true;
        while (!todo.empty()) {
          size_t p = todo.back();
          todo.pop_back();
          const Ends &next = from(*it.parts[0], p);
          for (size_t j = 0; j <= n_; ++j)
            if (next[j] && !out[j]) {
              out[j] = true;
              todo.push_back(j);
            }
        }
        break;
      }
      case Kind::Not: {
        // Every end that the negated item cannot reach.
        const Ends &e = from(*it.parts[0], i);
        // An end cannot lie before its start. For "~(#?.info)" on "a.info" the inner item reaches
        // 6, so 6 is missing and the name fails; on "a.txt" the end 5 remains and it matches.
        for (size_t j = i; j <= n_; ++j)
          out[j] = !e[j];
        break;
      }
    }
    return out;
  }

  const char *s_;
  size_t n_;
  bool noCase_;
  std::map<std::pair<const Item *, size_t>, Ends> memo_;
};

// Neither value is 0, so match can tell a parsed pattern from an empty buffer.
constexpr char kNoCase = 1, kCase = 2;

// Returns 1 for a pattern with wildcards, 0 for one without and -1 for bad syntax or a short
// buffer.
LONG parse(CONST_STRPTR pat, STRPTR buf, LONG buflen, char flag) {
  if (!pat || !buf)
    return -1;
  size_t len = std::strlen(pat);
  // Flag, text and terminator take len + 2 bytes, but more is demanded: "#?" needs a buffer of 6.
  if (buflen < 0 || size_t(buflen) < 2 * len + 2)
    return -1;
  std::string text(pat);
  bool wild = false;
  if (!Parser(text).parseAll(wild))
    return -1;
  buf[0] = flag;
  std::memcpy(buf + 1, pat, len + 1);
  return wild ? 1 : 0;
}

BOOL match(CONST_STRPTR pat, CONST_STRPTR str, bool noCase) {
  if (!pat || !str || (pat[0] != kNoCase && pat[0] != kCase))
    return FALSE;
  std::string text(pat + 1);
  bool wild;
  ItemPtr root = Parser(text).parseAll(wild);
  // root is null when the stored text does not parse, which counts as no match.
  return root && Matcher(str, noCase).matches(*root);
}

}  // namespace

LONG ParsePatternNoCase(CONST_STRPTR pat, STRPTR buf, LONG buflen) {
  return parse(pat, buf, buflen, kNoCase);
}
LONG ParsePattern(CONST_STRPTR pat, STRPTR buf, LONG buflen) {
  return parse(pat, buf, buflen, kCase);
}
// The function called decides about case, not the stored flag: a buffer from ParsePattern is
// accepted here and matched without regard to case.
BOOL MatchPatternNoCase(CONST_STRPTR pat, CONST_STRPTR str) {
  return match(pat, str, true);
}
BOOL MatchPattern(CONST_STRPTR pat, CONST_STRPTR str) {
  return match(pat, str, false);
}

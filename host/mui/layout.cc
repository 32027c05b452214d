// Grid layout arithmetic: one code for horizontal and vertical groups, grids and page stacks.
#include "host/mui/layout.h"

#include <algorithm>

#include "host/mui/data.h"

namespace host::mui {

namespace {

// Turns the size limits of a list of children into limits for the whole grid, and a rectangle into
// a place for each child. Both passes reduce the children to tracks, one per column or row,
// holding the merged limits and weight of the children in it. Measuring adds the tracks up with
// their gaps; placing deals out the real size among them. Page stacks bypass the tracks. The
// children's own limits must be filled in before either pass.
struct Track {
  LONG min = 0, max = 0, def = 0, weight = 0;
};

// Tracks (columns or rows) of the grid, each as wide as its widest member needs. Across a
// plain row or column of children the group can grow only as far as its least growable child.
std::vector<Track> tracks(const std::vector<Object *> &kids, const GridSpec &spec, bool columns) {
  LONG cols = std::max<LONG>(spec.columns, 1);
  LONG n = static_cast<LONG>(kids.size());
  // Seven children in rows of three give min(3, 7) = 3 columns and (7 + 2) / 3 = 3 rows.
  LONG count = columns ? std::min(cols, n) : (n + cols - 1) / cols;
  std::vector<Track> t(static_cast<size_t>(std::max<LONG>(count, 0)));
  bool across = count == 1 && n > 1 && (columns ? cols == 1 : cols >= n);
  // The maximum of this single track is lowered child by child below, so it has to start at the
  // top; from 0 it would stay 0.
  if (across)
    t[0].max = MUI_MAXMAX;
  for (LONG i = 0; i < n; ++i) {
    Track &tr = t[static_cast<size_t>(columns ? i % cols : i / cols)];
    MUI_AreaData *d = AreaData(kids[static_cast<size_t>(i)]);
    const MUI_MinMax &mm = d->mad_MinMax;
    tr.min = std::max(tr.min, columns ? mm.MinWidth : mm.MinHeight);
    LONG max = columns ? mm.MaxWidth : mm.MaxHeight;
    tr.max = across ? std::min(tr.max, max) : std::max(tr.max, max);
    tr.def = std::max(tr.def, columns ? mm.DefWidth : mm.DefHeight);
    tr.weight = std::max(tr.weight, columns ? d->mad_HorizWeight : d->mad_VertWeight);
  }
  if (columns ? spec.sameWidth : spec.sameHeight) {
    LONG mn = 0, df = 0;
    for (Track &tr : t)
      mn = std::max(mn, tr.min), df = std::max(df, tr.def);
    for (Track &tr : t)
      tr.min = mn, tr.def = df, tr.max = std::max(tr.max, mn);
  }
  // The minimum beats a smaller maximum, which also keeps the bounds of the clamp in order.
  for (Track &tr : t)
    tr.max = std::max(tr.max, tr.min), tr.def = std::clamp(tr.def, tr.min, tr.max);
  return t;
}

// Sizes that fill `total`: every track at least its minimum, the rest shared by weight
// up to each track's maximum.
std::vector<LONG> share(const std::vector<Track> &t, LONG total) {
  std::vector<LONG> size(t.size());
  LONG extra = total;
  for (size_t i = 0; i < t.size(); ++i)
    size[i] = t[i].min, extra -= t[i].min;
  // When the minimums exceed the total, extra is negative and they stand. Otherwise rounds repeat
  // as tracks fill up: with total 100, minimums 10 and 10, weights 1 and 3, maximums 200 and 40,
  // the first round adds 20 and 30, the second adds the last 30 to the first track, ending at 60
  // and 40.
  while (extra > 0) {
    int64_t weights = 0;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i].weight > 0 && size[i] < t[i].max)
        weights += t[i].weight;
    if (!weights)
      break;
    LONG given = 0;
    for (size_t i = 0; i < t.size() && given < extra; ++i) {
      if (t[i].weight <= 0 || size[i] >= t[i].max)
        continue;
      LONG part = static_cast<LONG>(static_cast<int64_t>(extra) * t[i].weight / weights);
      // At least 1 is given even when the division yields 0, so the rounds advance; with 1 left
      // and two equal weights the first track gets it.
      part = std::clamp<LONG>(part, 1, std::min(t[i].max - size[i], extra - given));
      size[i] += part, given += part;
    }
    if (!given)
      break;
    extra -= given;
  }
  return size;
}

// Serves both directions: the result sits in the width fields even when the tracks are rows.
MUI_MinMax sum(const std::vector<Track> &t, LONG spacing) {
  MUI_MinMax m{};
  LONG gaps = t.empty() ? 0 : spacing * static_cast<LONG>(t.size() - 1);
  m.MinWidth = m.MaxWidth = m.DefWidth = gaps;
  for (const Track &tr : t)
    m.MinWidth += tr.min, m.MaxWidth += tr.max, m.DefWidth += tr.def;
  m.MaxWidth = std::min<LONG>(m.MaxWidth, MUI_MAXMAX);
  return m;
}

void placeIn(Object *kid, LONG x, LONG y, LONG w, LONG h) {
  const MUI_MinMax &mm = AreaData(kid)->mad_MinMax;
  // A child at most 60 wide in a cell 100 wide at x 10 lands at 10 + 40 / 2 = 30.
  LONG cw = std::clamp(w, mm.MinWidth, mm.MaxWidth), ch = std::clamp(h, mm.MinHeight, mm.MaxHeight);
  Place(kid, x + (w - cw) / 2, y + (h - ch) / 2, cw, ch);
}

}  // namespace

MUI_MinMax GridMinMax(const std::vector<Object *> &kids, const GridSpec &spec) {
  MUI_MinMax m{};
  if (spec.stack) {
    for (Object *k : kids) {
      const MUI_MinMax &mm = AreaData(k)->mad_MinMax;
      m.MinWidth = std::max(m.MinWidth, mm.MinWidth),
      m.MinHeight = std::max(m.MinHeight, mm.MinHeight);
      m.MaxWidth = std::max(m.MaxWidth, mm.MaxWidth),
      m.MaxHeight = std::max(m.MaxHeight, mm.MaxHeight);
      m.DefWidth = std::max(m.DefWidth, mm.DefWidth),
      m.DefHeight = std::max(m.DefHeight, mm.DefHeight);
    }
    return m;
  }
  MUI_MinMax w = sum(tracks(kids, spec, true), spec.hspacing);
  MUI_MinMax h = sum(tracks(kids, spec, false), spec.vspacing);
  m.MinWidth = w.MinWidth, m.MaxWidth = w.MaxWidth, m.DefWidth = w.DefWidth;
  m.MinHeight = h.MinWidth, m.MaxHeight = h.MaxWidth, m.DefHeight = h.DefWidth;
  return m;
}

void GridLayout(const std::vector<Object *> &kids, const GridSpec &spec, LONG left, LONG top,
                LONG width, LONG height) {
  if (spec.stack) {
    for (Object *k : kids)
      placeIn(k, left, top, width, height);
    return;
  }
  std::vector<Track> ct = tracks(kids, spec, true), rt = tracks(kids, spec, false);
  LONG hgaps = ct.empty() ? 0 : spec.hspacing * static_cast<LONG>(ct.size() - 1);
  LONG vgaps = rt.empty() ? 0 : spec.vspacing * static_cast<LONG>(rt.size() - 1);
  std::vector<LONG> cw = share(ct, width - hgaps), rh = share(rt, height - vgaps);
  std::vector<LONG> cx(cw.size());
  LONG x = left;
  for (size_t c = 0; c < cw.size(); ++c)
    cx[c] = x, x += cw[c] + spec.hspacing;
  LONG cols = std::max<LONG>(spec.columns, 1), y = top;
  for (size_t i = 0; i < kids.size(); ++i) {
    size_t c = i % static_cast<size_t>(cols), r = i / static_cast<size_t>(cols);
    // A new row begins when the column wraps to 0, so y moves by the height of the row just
    // finished.
    if (c == 0 && r > 0)
      y += rh[r - 1] + spec.vspacing;
    placeIn(kids[i], cx[c], y, cw[c], rh[r]);
  }
}

}  // namespace host::mui

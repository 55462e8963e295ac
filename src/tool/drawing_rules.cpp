#include "tool/drawing_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tool {

std::vector<kilometre_piece> kilometre_pieces(const std::vector<model::kilometric_range>& ranges) {
  std::vector<kilometre_piece> out;
  if (ranges.empty() || ranges.front().start > 0) out.push_back({0, 0, 1, false});
  for (const model::kilometric_range& r : ranges)
    out.push_back({r.start, model::line_metre(ranges, r.start), -1, true});
  return out;
}

std::vector<kilometre_tick> kilometre_ticks(const std::vector<kilometre_piece>& pieces, double from,
                                            double to, double step) {
  std::vector<kilometre_tick> out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const kilometre_piece& k = pieces[i];
    const double next =
        i + 1 < pieces.size() ? pieces[i + 1].from : std::numeric_limits<double>::infinity();
    const double p = i == 0 ? from : std::max(from, static_cast<double>(k.from));
    const double q = std::min(to, next);
    const bool last = next >= to;
    if (q < p) continue;
    const double l0 = static_cast<double>(k.line), dir = k.direction;
    const double la = l0 + dir * (p - k.from), lb = l0 + dir * (q - k.from);
    for (double l = std::ceil(std::min(la, lb) / step) * step; l <= std::max(la, lb) + 1e-6;
         l += step) {
      const double m = k.from + (l - l0) / dir;
      if (m < q || last) out.push_back({m, static_cast<int64_t>(l)});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const kilometre_tick& x, const kilometre_tick& y) {
    return x.metre < y.metre;
  });
  std::vector<kilometre_tick> kept;
  for (const kilometre_tick& t : out)
    if (kept.empty() || t.metre - kept.back().metre >= step * 0.4) kept.push_back(t);
  return kept;
}

double tick_step(double span, double width, double gap) {
  for (double p = 10;; p *= 10)
    for (double f : {1.0, 2.0, 5.0})
      if (f * p >= 50 && (f * p * width / span >= gap || f * p >= 1e12)) return f * p;
}

size_t char_count(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string fit_text(std::string_view utf8, double room) {
  if (static_cast<double>(char_count(utf8)) <= room) return std::string(utf8);
  // The characters that fit beside the ellipsis.
  const double keep = std::floor(room) - 1;
  if (keep < 1) return "";
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (static_cast<double>(chars++) == keep) return std::string(utf8.substr(0, i)) + "\u2026";
  }
  return std::string(utf8);
}

std::string fit_board(const std::vector<std::string>& lines, double room) {
  const std::string dot = " \u00B7 ";
  std::string whole, figures, words;
  for (const std::string& l : lines) {
    whole += (whole.empty() ? "" : dot) + l;
    const bool figure =
        std::any_of(l.begin(), l.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string& into = figure ? figures : words;
    into += (into.empty() ? "" : figure ? dot : " ") + l;
  }
  const auto width = [](const std::string& t) { return static_cast<double>(char_count(t)); };
  if (width(whole) <= room) return whole;
  if (figures.empty()) return fit_text(whole, room);
  if (width(figures) > room) return "";
  const double rest = room - width(dot + figures);
  const std::string w = !words.empty() && rest > width("ABC\u2026") ? fit_text(words, rest) : "";
  return w.empty() ? figures : w + dot + figures;
}

std::vector<bool> thin_out(const std::vector<double>& at, double gap) {
  std::vector<bool> shown(at.size(), false);
  double last = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < at.size(); ++i) {
    if (at[i] - last < gap) continue;
    shown[i] = true;
    last = at[i];
  }
  return shown;
}

}  // namespace tool

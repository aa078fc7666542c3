#pragma once
// Signed distance functions and colour helpers the pictures are drawn with. A shape is a function of
// a point giving its distance to the outline, negative inside; coverage() turns a distance into an
// anti-aliased pixel coverage.

#include <algorithm>
#include <cmath>

namespace art {

struct Vec2 {
  double x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(double k) const { return {x * k, y * k}; }
};
inline double dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline double length(Vec2 a) {
  return std::sqrt(dot(a, a));
}
inline double cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
inline Vec2 rotate(Vec2 p, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct Color {
  double r = 0, g = 0, b = 0;  // 0..255
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b}; }
  Color operator*(double k) const { return {r * k, g * k, b * k}; }
};
inline Color mix(Color a, Color b, double t) {
  return a * (1 - t) + b * t;
}

// Hue 0..1 around magenta, red, yellow, green, cyan, blue, back to magenta.
inline Color hue_color(double hue, double saturation = 1, double value = 255) {
  hue -= std::floor(hue);
  const double h = hue * 6;
  const int i = int(h) % 6;
  const double f = h - std::floor(h);
  const double p = value * (1 - saturation), q = value * (1 - saturation * f),
               t = value * (1 - saturation * (1 - f));
  switch (i) {
    case 0:
      return {value, t, p};
    case 1:
      return {q, value, p};
    case 2:
      return {p, value, t};
    case 3:
      return {p, q, value};
    case 4:
      return {t, p, value};
    default:
      return {value, p, q};
  }
}

inline double sd_circle(Vec2 p, Vec2 c, double r) {
  return length(p - c) - r;
}

// An ellipse with semi-axes (a, b) turned by `angle`; the distance is approximate but exact on the
// outline, which is all the anti-aliasing needs.
inline double sd_ellipse(Vec2 p, Vec2 c, double a, double b, double angle = 0) {
  const Vec2 q = rotate(p - c, -angle);
  const double k0 = length({q.x / a, q.y / b});
  const double k1 = length({q.x / (a * a), q.y / (b * b)});
  return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(a, b);
}

// A segment from a to b with round ends of radius r.
inline double sd_capsule(Vec2 p, Vec2 a, Vec2 b, double r) {
  const Vec2 pa = p - a, ba = b - a;
  const double h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - r;
}

// A simple polygon of n corners, in either winding.
inline double sd_polygon(Vec2 p, const Vec2* v, int n) {
  double d = dot(p - v[0], p - v[0]);
  double s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, i++) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    d = std::min(d, dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// An arc of a ring: centre c, radius r, thickness t, centred on direction `angle`, half-opening `half`.
inline double sd_arc(Vec2 p, Vec2 c, double r, double t, double angle, double half) {
  const Vec2 q = rotate(p - c, -angle);
  const double a = std::atan2(q.y, q.x);
  if (std::fabs(a) <= half) return std::fabs(length(q) - r) - t / 2;
  const Vec2 end1{r * std::cos(half), r * std::sin(half)}, end2{end1.x, -end1.y};
  return std::min(length(q - end1), length(q - end2)) - t / 2;
}

inline double smooth_union(double a, double b, double k) {
  const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
  return b * (1 - h) + a * h - k * h * (1 - h);
}

// Coverage of a pixel-sized sample by a shape at distance d (pixels), for supersampled drawing.
inline double coverage(double d, double soft = 0.5) {
  return std::clamp(0.5 - d / (2 * soft), 0.0, 1.0);
}

}  // namespace art

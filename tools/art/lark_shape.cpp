/*
 * Builds the bird from distance functions in one shared frame, so callers convert the point first
 * and scale the distance back afterwards. The body parts blend smoothly, while beak and legs join
 * by a plain minimum. Wing and eye stay out of the silhouette, since they lie inside it.
 */
#include "tools/art/lark_shape.h"

namespace art::lark {

double body(Vec2 p) {
  double d = sd_ellipse(p, {55, 46}, 24, 15, 0.38);
  // Where both distances are equal, the blend lowers them by a quarter of its last argument: 7
  // fills 1.75 units at the neck.
  d = smooth_union(d, sd_circle(p, {32, 29}, 10.5), 7);
  const Vec2 crest[] = {{28, 21}, {37, 19.5}, {42.5, 12.5}};
  d = smooth_union(d, sd_polygon(p, crest, 3), 2);
  const Vec2 tail[] = {{72, 50}, {97, 60}, {95.5, 67}, {70, 60}};
  d = smooth_union(d, sd_polygon(p, tail, 4), 3);
  return d;
}

double beak(Vec2 p) {
  const Vec2 upper[] = {{22.5, 24.5}, {25, 30}, {11, 20.5}};
  const Vec2 lower[] = {{23.5, 30.5}, {26, 33.5}, {12.5, 26.5}};
  return std::min(sd_polygon(p, upper, 3), sd_polygon(p, lower, 3));
}

double legs(Vec2 p) {
  double d = sd_capsule(p, {51, 58}, {48.5, 71}, 1.3);
  d = std::min(d, sd_capsule(p, {60, 57}, {59.5, 71}, 1.3));
  d = std::min(d, sd_capsule(p, {44, 71.5}, {53, 71.5}, 1.1));
  d = std::min(d, sd_capsule(p, {55, 71.5}, {64, 71.5}, 1.1));
  return d;
}

double wing(Vec2 p) {
  const Vec2 w[] = {{44, 37}, {58, 33}, {76, 46}, {80, 55}, {62, 54}, {47, 47}};
  return sd_polygon(p, w, 6);
}

double eye(Vec2 p) {
  return sd_circle(p, {30.5, 27}, 2.1);
}

double silhouette(Vec2 p) {
  return std::min({body(p), beak(p), legs(p)});
}

}  // namespace art::lark

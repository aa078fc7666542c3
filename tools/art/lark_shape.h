#pragma once
// The lark the pictures share: a small crested songbird perched and singing, facing left, drawn in a
// frame of 100 x 80 units (y down). Each part is a distance function so that a picture can colour the
// parts differently or take the whole silhouette.

#include "tools/art/shapes.h"

namespace art::lark {

double body(Vec2 p);        // body, head, crest and tail, joined smoothly
double beak(Vec2 p);        // the open beak
double legs(Vec2 p);        // legs and toes
double wing(Vec2 p);        // the folded wing, inside the body
double eye(Vec2 p);         // the eye, inside the head
double silhouette(Vec2 p);  // everything

constexpr Vec2 kBeakTip{11.0, 22.5};  // where the song comes out

}  // namespace art::lark

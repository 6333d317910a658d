/*
 * Builds building meshes on a footprint centred at the origin, with the floor at y = 0 and the
 * front wall at z = -depth/2. The pieces are wall blocks, gable and shed roofs, false fronts,
 * porches, railings and hitching rails, most given texture coordinates by BoxUV. OnWall places a
 * piece built facing +z onto any of the four walls. The picture functions paint 64-pixel-wide
 * textures for windows, doors, dark doorways and louvred doors, starting from Painted's noisy
 * paint and drawing clipped rectangles over it.
 */
#include "kits/Building.h"

#include <algorithm>
#include <cmath>

namespace gen {

// The piece is pushed out to the back wall's plane, half + out along +z, and then turned. For
// kLeft, angle -pi/2 gives normal (-1, 0, 0), so the piece lands at x = -(width/2 + out) and a
// positive across runs toward +z.
Mesh OnWall(Mesh piece, const Footprint& f, Wall wall, float across, float up, float out) {
  // The wall's outward normal is (sin a, 0, cos a) and its right (seen from outside) (cos a, 0, -sin a).
  float angle = 0, half = 0;
  switch (wall) {
    case Wall::kFront: angle = kPi, half = f.depth / 2; break;
    case Wall::kBack: angle = 0, half = f.depth / 2; break;
    case Wall::kLeft: angle = -kPi / 2, half = f.width / 2; break;
    case Wall::kRight: angle = kPi / 2, half = f.width / 2; break;
  }
  Translate(piece, {across, up, half + out});
  return std::move(RotateY(piece, angle));
}

Mesh Panel(float w, float h, float thick) {
  // The box is shifted so its back face lies at z = 0 and its front at z = thick. MapOnce is then
  // given that front plane, the x and y axes and the size w by h.
  Mesh m = Moved(Box({w, h, thick}), {0, 0, thick / 2});
  return std::move(MapOnce(m, {0, 0, thick}, {1, 0, 0}, {0, 1, 0}, w, h));
}

Mesh WallBox(const Footprint& f, float height) {
  // Raised by half its height so the walls stand on y = 0.
  Mesh m = Moved(Box({f.width, height, f.depth}), {0, height / 2, 0});
  return std::move(BoxUV(m));
}

Mesh GableFill(const Footprint& f, float eaves, float rise) {
  float w = f.width / 2;
  // The triangle spans the full width at the eaves, peaks at the centre at eaves + rise, and is
  // extruded over the footprint's depth.
  Mesh m = Extrude({{-w, eaves}, {w, eaves}, {0, eaves + rise}}, f.depth);
  return std::move(BoxUV(m));
}

Mesh GableRoof(const Footprint& f, float eaves, float rise, float overhang, float thick,
               float frontOverhang) {
  // A negative frontOverhang makes the front overhang as much as the other edges.
  if (frontOverhang < 0) frontOverhang = overhang;
  const float half = f.width / 2, slope = rise / half;
  const float a = std::atan(slope);
  const float reach = half + overhang;  // from the ridge to the edge, along x
  // The slope length from ridge to edge, plus thick * tan a so the upper edges of the two slabs
  // meet over the ridge. For example, width 200, rise 100 and overhang 10 give a = 45 degrees,
  // reach 110 and length of about 155.6 + thick.
  const float length = reach / std::cos(a) + thick * std::tan(a);
  Mesh roof;
  for (float side : {-1.0f, 1.0f}) {
    // Each slab runs the depth plus both overhangs; the z shift below moves it toward whichever
    // end overhangs more.
    Mesh s = Box({length, thick, f.depth + overhang + frontOverhang});
    // Tilts each slab so it falls away from the ridge on its own side.
    RotateZ(s, -side * a);
    // The slab's underside runs along the gable's slope; its upper edge closes over the ridge.
    const float along = reach / 2 - thick * std::sin(a) / 2;
    // mid starts on the slope line under the slab's centre and is then lifted half a thickness
    // along the slab's normal.
    Vec3 mid = {side * along, eaves + rise - slope * along, (overhang - frontOverhang) / 2};
    mid += Vec3{side * std::sin(a), std::cos(a), 0} * (thick / 2);
    roof.Append(Translate(s, mid));
  }
  return std::move(BoxUV(roof));
}

Mesh ShedRoof(const Footprint& f, float frontHeight, float backHeight, float overhang, float thick) {
  // The overhang is added only at the back (+z) end: the run spans z from -depth/2 to depth/2 +
  // overhang.
  const float run = f.depth + overhang, drop = frontHeight - backHeight;
  const float a = std::atan2(drop, f.depth), length = run / std::cos(a);
  Mesh s = Box({f.width + 2 * overhang, thick, length});
  RotateX(s, a);  // the +z end goes down
  // The slab sits at the height of the run's centre plus half a thickness. For example, depth 100,
  // heights 120 and 100 and overhang 10 give drop 20, run 110, centre z 5 and y = 120 - 11 +
  // thick/2.
  Translate(s, {0, frontHeight - drop * run / f.depth / 2 + thick / 2, -f.depth / 2 + run / 2});
  return std::move(BoxUV(s));
}

Mesh FalseFront(const Footprint& f, float height, FrontTop top, float thick) {
  // The front is 4 wider than the footprint on each side. The outline starts along the bottom edge
  // and runs counter-clockwise over the top back to the left.
  const float w = f.width / 2 + 4, h = height;
  std::vector<Vec2> outline = {{-w, 0}, {w, 0}};
  switch (top) {
    case FrontTop::kFlat: outline.insert(outline.end(), {{w, h}, {-w, h}}); break;
    case FrontTop::kStepped: {
      // The step is capped at 40. For example, height 200 gives step 24, so the outer shoulders
      // sit at 152, the middle steps at 176 and the centre at 200.
      const float step = std::min(40.0f, h * 0.12f), inner = w * 0.55f;
      outline.insert(outline.end(), {{w, h - 2 * step},
                                     {w * 0.8f, h - 2 * step},
                                     {w * 0.8f, h - step},
                                     {inner, h - step},
                                     {inner, h},
                                     {-inner, h},
                                     {-inner, h - step},
                                     {-w * 0.8f, h - step},
                                     {-w * 0.8f, h - 2 * step},
                                     {-w, h - 2 * step}});
      break;
    }
    case FrontTop::kPeaked: {
      const float peak = std::min(60.0f, h * 0.18f);
      outline.insert(outline.end(), {{w, h - peak}, {0, h}, {-w, h - peak}});
      break;
    }
    case FrontTop::kRounded: {
      const float arch = std::min(50.0f, h * 0.15f), shoulder = h - arch;
      outline.push_back({w, shoulder});
      // Nine interior points, from angle pi/10 to 9pi/10, trace a half-ellipse of half-width 0.7w,
      // so the arch starts inward of the shoulders on each side.
      for (int i = 1; i < 10; i++) {
        float t = kPi * float(i) / 10;
        outline.push_back({w * 0.7f * std::cos(t), shoulder + arch * std::sin(t)});
      }
      outline.push_back({-w, shoulder});
      break;
    }
  }
  Mesh m = Extrude(outline, thick);
  // Places the slab at the front wall, z = -depth/2, rather than at the footprint's centre.
  Translate(m, {0, 0, -f.depth / 2 - thick / 2 + 0.5f});
  return std::move(BoxUV(m));
}

Porch FrontPorch(const Footprint& f, float depth, float height, int posts, float deckHeight) {
  Porch p;
  // The deck is 8 wider than the footprint on each side and runs from the front wall out to edge.
  const float front = -f.depth / 2, edge = front - depth, w = f.width + 16;
  p.deck = Moved(Box({w, deckHeight, depth}), {0, deckHeight / 2, front - depth / 2});
  // The step is 22 deep and centred 11 beyond the edge, so it sits just outside the deck.
  p.deck.Append(Moved(Box({w * 0.4f, deckHeight / 2, 22}), {0, deckHeight / 4, edge - 11}));  // a step
  BoxUV(p.deck);
  for (int i = 0; i < posts; i++) {
    // Posts are spread evenly, 6 in from each end. max(1, ...) avoids dividing by zero, so a
    // single post stands at the left end. For example, w = 216 with 3 posts puts them at -102, 0
    // and 102.
    float x = -w / 2 + 6 + (w - 12) * float(i) / float(std::max(1, posts - 1));
    p.posts.Append(
        Moved(Box({7, height - deckHeight, 7}), {x, deckHeight + (height - deckHeight) / 2, edge + 6}));
  }
  p.posts.Append(Moved(Box({w, 8, 6}), {0, height - 4, edge + 6}));  // the beam along the posts
  BoxUV(p.posts);
  // The roof rises 22 over the porch depth and reaches 8 beyond it.
  const float rise = 22, a = std::atan2(rise, depth), length = (depth + 8) / std::cos(a);
  Mesh roof = Box({w + 8, 4, length});
  RotateX(roof, -a);  // the -z end goes down
  // The roof is centred over the porch plus the extra 8, with its high side toward the wall
  // because the outer end was lowered.
  Translate(roof, {0, height + rise / 2 + 2, front - (depth + 8) / 2});
  p.roof = std::move(BoxUV(roof));
  return p;
}

Mesh Railing(float length, float height, float spacing) {
  Mesh m = Moved(Box({length, 4, 5}), {0, height - 2, 0});
  m.Append(Moved(Box({length, 3, 3}), {0, 6, 0}));
  // At least two uprights, one per spacing plus one. For example, length 100 and spacing 20 give 6
  // uprights 19.2 apart from -48 to 48, the two end ones thicker.
  int n = std::max(2, int(length / spacing) + 1);
  for (int i = 0; i < n; i++) {
    float x = -length / 2 + 2 + (length - 4) * float(i) / float(n - 1);
    float w = (i == 0 || i == n - 1) ? 6.0f : 2.5f;
    m.Append(Moved(Box({w, height - 2, w}), {x, (height - 2) / 2, 0}));
  }
  return std::move(BoxUV(m));
}

Mesh HitchingRail(float length) {
  Mesh m;
  // Two 58-tall posts, 4 in from each end, carry a rail centred at height 55.
  for (float x : {-length / 2 + 4, length / 2 - 4}) m.Append(Moved(Box({7, 58, 7}), {x, 29, 0}));
  m.Append(Moved(Box({length, 6, 6}), {0, 55, 0}));
  return std::move(BoxUV(m));
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

void Rect(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  // Fills x from x0 up to x1 and y from y0 up to y1, excluding the ends and clipped to the image,
  // so rectangles may hang off the edges.
  for (int y = std::max(0, y0); y < std::min(img.height, y1); y++)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); x++) img.Set(x, y, c);
}

Image Painted(int w, int h, Rgb paint, uint32_t seed) {
  // grain is sampled at 2 across and 16 down, so its features stretch along x; wear adds broader
  // patches. Both are seeded from seed.
  Noise grain(seed, 2, 16), wear(seed ^ 0x33u, 4);
  Image img(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Pixel centres in 0..1 texture space.
      float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      img.Set(x, y,
              paint * (0.86f + 0.14f * grain.Fractal(u * 2, v * 16, 2) +
                       0.1f * (wear.Fractal(u * 4, v * 4, 2) - 0.5f)));
    }
  return img;
}

}  // namespace

Image WindowPicture(Rgb frame, Rgb curtain, bool broken, uint32_t seed) {
  const int w = 64, h = 128, border = 6, bar = 3;
  Image img = Painted(w, h, frame, seed);
  Rng rng(seed);
  // Layout: the inner width of 52 splits into panes spanning x [6, 30) and [33, 58). The inner
  // height of 116 splits into rows [6, 42), [45, 82) and [85, 122). This leaves 3-pixel bars and
  // the 6-pixel border.
  const int innerW = w - 2 * border, innerH = h - 2 * border;
  for (int row = 0; row < 3; row++)
    for (int col = 0; col < 2; col++) {
      int x0 = border + col * (innerW + bar) / 2, x1 = border + (col + 1) * (innerW + bar) / 2 - bar;
      int y0 = border + row * (innerH + bar) / 3, y1 = border + (row + 1) * (innerH + bar) / 3 - bar;
      for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
          float gx = float(x) / w, gy = float(y) / h;
          Rgb glass = Mix(palette::kGlassDark, palette::kSkyBlue * 0.8f, 0.35f * (1 - gy));
          float streak = std::fabs(gx * 1.6f + gy - 0.9f);  // the sky's reflection
          if (streak < 0.08f) glass = Mix(glass, Rgb{0.8f, 0.85f, 0.9f}, 0.5f);
          // The upper two rows get 7-pixel curtain strips at both sides, leaving the top pixel row
          // of each pane as glass.
          if (x - x0 < 7 && y > y0 && (row < 2)) glass = Mix(glass, curtain, 0.85f);  // curtains drawn aside
          if (x1 - x < 7 && y > y0 && (row < 2)) glass = Mix(glass, curtain, 0.85f);
          if (broken) {
            // Dark holes with jagged shards left at the frame.
            float edge = std::min({float(x - x0), float(x1 - 1 - x), float(y - y0), float(y1 - 1 - y)});
            float jag = 2.5f + 3.5f * float((x * 7 + y * 13 + int(seed)) % 5) / 4.0f;
            glass = edge > jag ? Rgb{0.04f, 0.035f, 0.03f} : Mix(glass, Rgb{0.7f, 0.75f, 0.8f}, 0.3f);
          }
          img.Set(x, y, glass);
        }
    }
  if (broken)
    for (int i = 0; i < 5; i++) {  // bullet holes in the frame
      // rng is seeded with the same seed as the paint, so a given seed always gives the same
      // marks.
      int x = rng.Int(2, w - 4), y = rng.Int(2, h - 4);
      Rect(img, x, y, x + 2, y + 2, Rgb{0.05f, 0.04f, 0.03f});
    }
  return img;
}

Image DoorPicture(Rgb paint, Rgb frame, bool glass, uint32_t seed) {
  const int w = 64, h = 128;
  Image img = Painted(w, h, paint, seed);
  // Frame bands are drawn on the top and both sides, none at the bottom.
  Rect(img, 0, 0, w, 5, frame), Rect(img, 0, 0, 5, h, frame), Rect(img, w - 5, 0, w, h, frame);
  // A panel is a dark 0.7 rectangle with a 0.92 inset 2 pixels in, giving a raised edge.
  auto panel = [&](int x0, int y0, int x1, int y1) {
    Rect(img, x0, y0, x1, y1, paint * 0.7f);
    Rect(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2, paint * 0.92f);
  };
  // The upper half is either one glazed opening or two panels; the two lower panels are always
  // drawn.
  if (glass) {
    Rect(img, 12, 12, w - 12, 58, paint * 0.6f);
    for (int y = 14; y < 56; y++)
      for (int x = 14; x < w - 14; x++)
        img.Set(x, y, Mix(palette::kGlassDark, palette::kSkyBlue * 0.7f, 0.3f * (1 - float(y) / 60)));
  } else {
    panel(11, 12, 30, 58), panel(34, 12, 53, 58);
  }
  panel(11, 66, 30, 118), panel(34, 66, 53, 118);
  Rect(img, 48, 62, 53, 67, palette::kBrass);  // the knob
  Rect(img, 49, 63, 52, 66, palette::kBrass * 1.2f);
  return img;
}

Image DoorwayPicture(uint32_t seed) {
  Noise murk(seed, 4);
  Image img(64, 128);
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 64; x++) {
      float v = y / 128.0f, u = x / 64.0f;
      // Blends toward the lighter brown as y grows, with murk adding up to 0.3 of noise.
      Rgb c = Mix(Rgb{0.10f, 0.07f, 0.05f}, Rgb{0.22f, 0.15f, 0.09f},
                  v * 0.7f + 0.3f * murk.Fractal(u * 4, v * 4, 2));
      img.Set(x, y, c);
    }
  return img;
}

Image BatwingPicture(Rgb paint, uint32_t seed) {
  Image img = Painted(64, 64, paint, seed);
  // The top and bottom bands are darker (0.7) than the side bands (0.75).
  Rect(img, 0, 0, 64, 6, paint * 0.7f), Rect(img, 0, 58, 64, 64, paint * 0.7f);
  Rect(img, 0, 0, 6, 64, paint * 0.75f), Rect(img, 58, 0, 64, 64, paint * 0.75f);
  // Louvres start at y 10, 19, 28, 37 and 46, each 8 high; the last ends at 54, inside the bottom
  // band.
  for (int y = 10; y < 54; y += 9) {  // louvres: a lit top and a shaded underside
    Rect(img, 8, y, 56, y + 4, paint * 1.1f);
    Rect(img, 8, y + 4, 56, y + 8, paint * 0.5f);
  }
  return img;
}

}  // namespace gen

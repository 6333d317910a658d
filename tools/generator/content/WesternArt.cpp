/*
 * Provides the shared surface paints, the lettering helpers and the image writers for generated
 * art. Wood and paper paints are lambdas that capture a seeded noise generator and their
 * parameters by value, so each returned Paint is self-contained. FitToBox builds on FitSize, and
 * DrawText rasterises text into a local coverage mask and then composites glow, shadow, outline
 * and fill onto the canvas in that order. WriteSprite and WritePicture turn a finished canvas into
 * PNG or JPEG bytes and write them to the data folder.
 */
#include "content/WesternArt.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "System/SpriteNames.h"
#include "formats/PngWriter.h"

namespace gen::art {

Paint WoodPaint(uint32_t seed, Rgba light, Rgba dark, float plankWidth, bool vertical, int period) {
  ValueNoise noise(seed);
  return [=](float px, float py) {
    float along = vertical ? py : px, across = vertical ? px : py;
    // Floor keeps the plank index and the in-plank offset right for negative coordinates: with
    // plankWidth 20, across 45 gives plank 2 and inPlank 5, and across -5 gives plank -1 and
    // inPlank 15.
    int plank = plankWidth > 0 ? int(std::floor(across / plankWidth)) : 0;
    float inPlank = plankWidth > 0 ? across - float(plank) * plankWidth : across;
    // Long grain lines: noise stretched along the board, offset per plank.
    float grainPeriod = period > 0 ? float(period) / 64.f : 0;
    float g = noise.Fbm(along / 64.f, (across + float(plank) * 37.f) / 3.f, 3,
                        grainPeriod > 0 ? int(grainPeriod) : 0);
    float streak = 0.5f + 0.5f * std::sin(g * 18.f + float(plank) * 1.7f);
    float blotch = noise.Fbm(along / 32.f + 100.f, across / 32.f, 2, period > 0 ? period / 32 : 0);
    float t =
        Clamp01(0.25f + 0.45f * streak * streak + 0.35f * (blotch - 0.5f) + 0.1f * float(plank % 3) / 2.f);
    Rgba c = Mix(dark, light, t);
    if (plankWidth > 0) {
      // Dark seams between planks, with a soft shade next to them.
      float edge = std::min(inPlank, plankWidth - inPlank);
      c = Scale(c, 0.55f + 0.45f * SmoothStep(0.f, 3.f, edge));
    }
    return c;
  };
}

Paint PaperPaint(uint32_t seed, Rgba base, float stain) {
  ValueNoise noise(seed);
  return [=](float x, float y) {
    float n = noise.Fbm(x / 40.f, y / 40.f, 4);
    float fleck = noise.At(x / 2.f, y / 2.f);
    // Stains are brown, not grey: old paper yellows where it darkens.
    float k = stain * SmoothStep(0.45f, 0.8f, n);
    Rgba c = Mix(base, Rgba{base.r * 0.8f, base.g * 0.62f, base.b * 0.4f, base.a}, k * 1.6f);
    return Scale(c, 1.f - 0.05f * fleck);
  };
}

Paint BrassPaint(Vec2 from, Vec2 to) {
  return paints::LinearStops(
      from, to, {{0.f, Hex(0xFFE9A8)}, {0.35f, kBrass}, {0.7f, kDarkBrass}, {1.f, Hex(0xC89A3C)}});
}

float FitSize(const std::string& text, float size, float width, float tracking, float squeeze) {
  const Font& font = Font::Western();
  float w = font.Measure(Latin1(text), size, tracking, squeeze);
  // Assumes the width grows linearly with size: a size of 30 that measures 150 in a width of 100
  // becomes 20.
  return w > width ? size * width / w : size;
}

float FitToBox(const std::string& text, const Box& box, float tracking, float* baseline) {
  const Font& font = Font::Western();
  // CapHeight(1) is the cap height per unit of size, so this is the size whose capitals exactly
  // fill the box height. FitSize then shrinks it if the text is too wide.
  float byHeight = (box.y1 - box.y0) / font.CapHeight(1);
  float size = FitSize(text, byHeight, box.x1 - box.x0, tracking);
  *baseline = (box.y0 + box.y1) / 2 + font.CapHeight(size) / 2;
  return size;
}

float DrawText(Canvas& canvas, const std::string& text, float x, float baseline, const Lettering& style,
               Align align) {
  const Font& font = Font::Western();
  std::u32string codepoints = Latin1(text);
  float width = font.Measure(codepoints, style.size, style.tracking, style.squeeze);
  if (align == Align::Centre) x -= width / 2;

  // The text is rasterised into a local mask with room for its outline, shadow and glow.
  float margin = std::ceil(style.outlineWidth + style.shadowBlur + style.glowRadius +
                           std::fabs(style.shadowOffset.x) + std::fabs(style.shadowOffset.y) + 4);
  float top = baseline - font.Ascent(style.size) - margin;
  // Flooring puts the mask on whole pixels, and x - left hands the fractional offset to the
  // rasteriser.
  float left = std::floor(x - margin - style.size * 0.1f);
  top = std::floor(top);
  Coverage mask(int(width + 2 * margin + style.size * 0.2f) + 2,
                int(font.Ascent(style.size) + font.Descent(style.size) + 2 * margin) + 2);
  font.Rasterize(mask, codepoints, x - left, baseline - top, style.size, style.tracking, style.squeeze);

  // Glow, shadow and outline all use the dilated shape, so they surround the outline rather than
  // the bare glyphs.
  Coverage body = style.outlineWidth > 0 ? mask.Dilated(style.outlineWidth) : mask;
  if (style.glow.a > 0 && style.glowRadius > 0)
    canvas.Fill(body.Blurred(style.glowRadius), paints::Solid(style.glow), left, top, 1, BlendMode::Add);
  if (style.shadowBlur > 0 || style.shadowOffset.x != 0 || style.shadowOffset.y != 0) {
    Coverage shadow = style.shadowBlur > 0 ? body.Blurred(style.shadowBlur) : body;
    canvas.Fill(shadow, paints::Solid(style.shadow), left + style.shadowOffset.x, top + style.shadowOffset.y);
  }
  if (style.outlineWidth > 0) canvas.Fill(body, paints::Solid(style.outline), left, top);
  // The fill is drawn last, on the undilated mask, so it sits inside the outline.
  canvas.Fill(mask, style.fill, left, top);
  return width;
}

void WriteSprite(DataFolder& data, int group, int index, Canvas canvas) {
  if (group < 0 || group >= NUM_SPRITE_GROUPS || index < 0 || index >= kSpriteCollections[group].numSprites)
    throw std::logic_error("sprite number outside its group");
  // The canvas is taken by value, so the caller's copy is not bled.
  canvas.BleedColors();
  const char* name = kSpriteCollections[group].name;
  char path[64];
  // For a group named "tree" and index 7, this produces "sprites/tree/tree007.png".
  std::snprintf(path, sizeof path, "sprites/%s/%s%03d.png", name, name, index);
  data.Write(path, EncodePng(canvas.Width(), canvas.Height(), 4, canvas.ToRgba8()));
}

void WritePicture(DataFolder& data, const char* colonPath, const Canvas& canvas) {
  std::string path = colonPath;
  // A colon-separated path such as ":pictures:title.jpg" becomes "pictures/title.jpg".
  for (char& c : path)
    if (c == ':') c = '/';
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  // The match is case-sensitive, and it needs at least one character before ".jpg". Any other path
  // is encoded as PNG.
  bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  std::vector<uint8_t> rgb = canvas.ToRgb8();
  data.Write(path, jpeg ? EncodeJpeg(canvas.Width(), canvas.Height(), 3, rgb, 92)
                        : EncodePng(canvas.Width(), canvas.Height(), 3, rgb));
}

}  // namespace gen::art

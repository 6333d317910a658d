// Every character in every animation, drawn by the game's own renderer at the size a player sees it
// (the standing figure about 80 pixels tall), with what it holds at the joints the game uses.
//
// One sheet per character: a row per animation (labelled with its number), a cell per moment (the
// start, each set-flag event, the end and the middles of the longest stretches between them; loops
// at four points of the cycle), each cell labelled with its tick. With VARKO_CHARACTER_REVIEW_DIR set the
// sheets are kept there as <name>.png (the CharacterReview target does this). With
// VARKO_CHARACTER_BEFORE_DATA also set to another Data folder, each row shows that folder's character on the
// left and this build's on the right, at the same moments and the same scale: the before-and-after sheet of
// an art change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Characters.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

constexpr int kCellWidth = 130, kCellHeight = 120;
constexpr float kStandingPixels = 80;
constexpr int kMaxMoments = 6;

// The moments of an animation worth a cell.
std::vector<float> Moments(const gen::SkeletonAnim& anim) {
  const int length = gen::AnimLength(anim);
  bool loops = false;
  std::vector<float> ticks = {0};
  for (const gen::skel::FileEvent& e : anim.events) {
    if (e.type == gen::skel::kEventLoop) loops = true;
    if (e.type == gen::skel::kEventSetFlag) ticks.push_back(float(e.time));
  }
  if (loops || ticks.size() == 1) {
    ticks = {0};
    const int parts = loops ? 4 : kMaxMoments - 1;
    for (int i = 1; i < parts; i++) ticks.push_back(float(length) * float(i) / float(parts));
    if (!loops) ticks.push_back(float(length));
  } else {
    ticks.push_back(float(length));
  }
  std::sort(ticks.begin(), ticks.end());
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
  if (int(ticks.size()) > kMaxMoments) ticks.resize(kMaxMoments);
  // The middle of the longest stretch between them, while there is room (the recoil after a shot).
  while (!loops && int(ticks.size()) < kMaxMoments) {
    size_t widest = 1;
    for (size_t i = 1; i < ticks.size(); i++)
      if (ticks[i] - ticks[i - 1] > ticks[widest] - ticks[widest - 1]) widest = i;
    if (ticks[widest] - ticks[widest - 1] < 2) break;
    ticks.insert(ticks.begin() + long(widest), std::round((ticks[widest] + ticks[widest - 1]) / 2));
  }
  return ticks;
}

// 3 x 5 digits, one row per 3 bits.
const uint16_t kDigits[10] = {075557, 026222, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717};

void PutNumber(Image& sheet, int x, int y, int n, Pixel colour) {
  for (char ch : std::to_string(n)) {
    const uint16_t bits = kDigits[ch - '0'];
    for (int row = 0; row < 5; row++)
      for (int col = 0; col < 3; col++)
        if (bits >> ((4 - row) * 3 + (2 - col)) & 1)
          for (int d = 0; d < 4; d++) {
            const int px = x + col * 2 + d % 2, py = y + row * 2 + d / 2;
            if (px < 0 || py < 0 || px >= sheet.width || py >= sheet.height) continue;
            uint8_t* p = &sheet.rgba[(size_t(py) * sheet.width + px) * 4];
            p[0] = uint8_t(colour.r), p[1] = uint8_t(colour.g), p[2] = uint8_t(colour.b), p[3] = 255;
          }
    x += 8;
  }
}

void Blit(Image& sheet, const Image& cell, int x0, int y0) {
  for (int y = 0; y < cell.height; y++)
    std::copy_n(&cell.rgba[size_t(y) * cell.width * 4], size_t(cell.width) * 4,
                &sheet.rgba[(size_t(y0 + y) * sheet.width + x0) * 4]);
}

void SetUpView(OGLSetupInputType& def) {
  def.clearColor = {0.62f, 0.56f, 0.44f, 1};
  def.useFog = false;
  def.hither = 5;
  def.yon = 8000;
  def.fov = 0.9f;
  def.ambientColor = {0.35f, 0.3f, 0.3f, 1};
  def.numFillLights = 2;
  NormalizeVector(-0.7f, -0.8f, 0.9f, &def.fillDirection[0]);
  NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
  def.fillColor[0] = {1, 1, 1, 1};
  def.fillColor[1] = {0.7f, 0.7f, 0.6f, 1};
}

// How the game draws each skeleton type: its scale, status bits and alpha.
struct Look {
  float scale;
  uint32_t status;
  float alpha;
};
const Look kLooks[] = {
    {1.3f, 0, 1},                                                        // varko
    {1.0f, 0, 1},                                                        // bandito
    {1.1f, 0, 1},                                                        // rygar
    {0.7f, 0, 1},                                                        // shorty
    {2.1f, 0, 1},                                                        // kangacow
    {2.1f, 0, 1},                                                        // kangarex
    {2.0f, 0, 1},                                                        // walker
    {1.1f, 0, 1},                                                        // tremoralien
    {1.1f, STATUS_GLOW | STATUS_NO_ZWRITE | STATUS_DOUBLE_SIDED, 0.5f},  // tremorghost
    {1.2f, 0, 1},                                                        // frogman
};
static_assert(std::size(kLooks) == MAX_SKELETON_TYPES);

// The model the game hangs where a held item of the rig kit sits (the walker's guns are the town's).
void HeldModel(int type, const gen::HeldItem& held, int& group, int& model) {
  group = MODEL_GROUP_GLOBAL;
  model = held.globalModel;
  if (type == SKELETON_TYPE_WALKER) {
    group = MODEL_GROUP_LEVELSPECIFIC;
    model = held.rest.offset.x < 0 ? 19 : 20;
  }
}

struct Character {
  const gen::CharacterEntry* entry;
  gen::BuiltSkeleton built;
  std::vector<std::vector<float>> moments;  // per animation
};

// The character posed at `tick` of `anim`, with its held items, drawn into one cell.
Image DrawCell(const Character& c, int anim, float tick) {
  const int type = c.entry->skeletonType;
  const Look& look = kLooks[type];
  gNewObjectDef = {};
  gNewObjectDef.type = uint8_t(type);
  gNewObjectDef.animNum = uint8_t(anim);
  gNewObjectDef.coord = {0, 0, 0};
  gNewObjectDef.flags = look.status;
  gNewObjectDef.slot = 200;
  gNewObjectDef.scale = look.scale;
  gFrameDuration = 0;  // the maker already runs one animation step
  ObjNode* body = MakeSkeletonObject(&gNewObjectDef);
  body->Color.a = look.alpha;
  if (tick > 0) {
    gFrameDuration = tick / ANIM_TICKS_PER_SECOND;
    UpdateSkeletonAnimation(body);
  }
  for (const gen::HeldItem& held : c.built.held) {
    int group, model;
    HeldModel(type, held, group, model);
    const bool inHand = held.inHand(anim, tick);
    const gen::Hold& hold = inHand ? held.hand : held.rest;
    if (model < 0 || hold.joint < 0) continue;
    gNewObjectDef = {};
    gNewObjectDef.genre = GENRE_DISPLAY_GROUP;
    gNewObjectDef.group = uint8_t(group);
    gNewObjectDef.type = uint8_t(model);
    gNewObjectDef.slot = 201;
    gNewObjectDef.scale = 1;
    ObjNode* item = MakeNewDisplayGroupObject(&gNewObjectDef);
    item->HoldOffset = {hold.offset.x, hold.offset.y, hold.offset.z};
    item->HoldRot = {hold.rotation.x, hold.rotation.y, hold.rotation.z};
    OGLMatrix4x4 joint;
    if (inHand && held.handJoint2 >= 0) {
      // Between two hands, turned with the body (the frog man's bomb).
      OGLPoint3D a, b;
      FindCoordOfJoint(body, held.hand.joint, &a);
      FindCoordOfJoint(body, held.handJoint2, &b);
      OGLMatrix4x4_SetScale(&joint, look.scale, look.scale, look.scale);
      joint.value[12] = (a.x + b.x) / 2, joint.value[13] = (a.y + b.y) / 2, joint.value[14] = (a.z + b.z) / 2;
    } else {
      FindJointFullMatrix(body, hold.joint, &joint);
    }
    CalcHoldMatrix(item, &joint, &item->WorldMatrix);
    CopyMatrixToMetaObject(item);
  }
  const Image frame = RenderFrame([] { DrawObjects(); });
  DeleteAllObjects();
  return frame;
}

// Points the camera at the character from its front right, its standing height filling
// kStandingPixels of the cell.
void AimCamera(const Character& c) {
  float top = -1e9f, bottom = 1e9f;
  for (const gen::BoundMesh& m : c.built.meshes)
    for (const gen::Vec3& p : m.mesh.points) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
  const float scale = kLooks[c.entry->skeletonType].scale;
  const float height = (top - bottom) * scale, middle = (top + bottom) / 2 * scale;
  // The view's vertical field is fov 0.9 across the cell's height.
  const float distance = height / (2 * std::tan(0.45f) * kStandingPixels / kCellHeight);
  const OGLPoint3D to = {0, middle + height * 0.06f, 0};
  const OGLPoint3D from = {distance * 0.5f, middle + distance * 0.25f, -distance * 0.83f};
  OGL_UpdateCameraFromTo(&from, &to);
}

bool StartData(const char* folder) {
  setenv("VARKO_DATA_DIR", folder, 1);
  if (!StartScreenServices(false)) return false;
  gAnisotropyOn = false;
  gMaxAnisotropy = 1;
  for (auto [group, path] : {std::pair{MODEL_GROUP_GLOBAL, ":models:global.km3d"},
                             std::pair{MODEL_GROUP_LEVELSPECIFIC, ":models:town.km3d"}}) {
    FSSpec spec;
    FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec);
    ImportKM3D(&spec, group);
  }
  return true;
}

void StopData() {
  DeleteAllObjects();
  FreeAllSkeletonTypes(-1);
  DisposeAllKM3DContainers();
  Kesto::Resources::ResetResourceChain();
}

class CharacterReview : public ::testing::Test {
 protected:
  TestWindow window{kCellWidth, kCellHeight};
  TestView view{SetUpView};
  void TearDown() override { StopData(); }
};

}  // namespace

TEST_F(CharacterReview, EveryCharacterInEveryAnimation) {
  const std::string after = DataDir().string();
  ASSERT_FALSE(after.empty()) << "VARKO_DATA_DIR is not set";
  const char* beforeDir = std::getenv("VARKO_CHARACTER_BEFORE_DATA");
  const char* out = std::getenv("VARKO_CHARACTER_REVIEW_DIR");
  std::vector<const char*> folders;
  if (beforeDir) folders.push_back(beforeDir);
  folders.push_back(after.c_str());

  std::vector<Character> characters;
  for (const gen::CharacterEntry& entry : gen::Characters()) {
    Character c{&entry, entry.build().Build(), {}};
    for (const gen::SkeletonAnim& anim : c.built.anims) c.moments.push_back(Moments(anim));
    characters.push_back(std::move(c));
  }

  // [character][folder][animation][moment]
  std::vector<std::vector<std::vector<std::vector<Image>>>> cells(characters.size());
  for (const char* folder : folders) {
    ASSERT_TRUE(StartData(folder)) << folder;
    for (size_t i = 0; i < characters.size(); i++) {
      const Character& c = characters[i];
      SCOPED_TRACE(c.built.name);
      LoadASkeleton(c.entry->skeletonType);
      AimCamera(c);
      const Image bare = RenderFrame([] { DrawObjects(); });
      auto& rows = cells[i].emplace_back();
      for (size_t a = 0; a < c.built.anims.size(); a++) {
        auto& row = rows.emplace_back();
        // Each animation shows a figure of some size at one of its moments at least (the ghost
        // rises out of the ground).
        int most = 0;
        for (float tick : c.moments[a]) {
          row.push_back(DrawCell(c, int(a), tick));
          int changed = 0;
          for (size_t p = 0; p < bare.rgba.size(); p += 4)
            changed += std::abs(row.back().rgba[p] - bare.rgba[p]) +
                           std::abs(row.back().rgba[p + 1] - bare.rgba[p + 1]) >
                       30;
          most = std::max(most, changed);
        }
        EXPECT_GT(most, kCellWidth * kCellHeight / 40) << "animation " << a;
      }
    }
    StopData();
  }
  setenv("VARKO_DATA_DIR", after.c_str(), 1);
  if (!out) return;

  const int label = 28, gap = 12;
  for (size_t i = 0; i < characters.size(); i++) {
    const Character& c = characters[i];
    const int columns = kMaxMoments * int(folders.size());
    Image sheet;
    sheet.width = label + columns * kCellWidth + gap * int(folders.size() - 1);
    sheet.height = int(c.built.anims.size()) * kCellHeight;
    sheet.rgba.resize(size_t(sheet.width) * sheet.height * 4);
    for (size_t p = 0; p < sheet.rgba.size(); p++) sheet.rgba[p] = p % 4 == 3 ? 255 : 40;
    for (size_t a = 0; a < c.built.anims.size(); a++) {
      const int y = int(a) * kCellHeight;
      PutNumber(sheet, 4, y + 6, int(a), {255, 255, 160, 255});
      for (size_t f = 0; f < folders.size(); f++)
        for (size_t m = 0; m < c.moments[a].size(); m++) {
          const int x = label + int(f) * (kMaxMoments * kCellWidth + gap) + int(m) * kCellWidth;
          Blit(sheet, cells[i][f][a][m], x, y);
          PutNumber(sheet, x + 3, y + 3, int(c.moments[a][m]), {40, 40, 60, 255});
        }
    }
    sheet.SavePNG(std::filesystem::path(out) / (c.built.name + ".png"));
  }
}

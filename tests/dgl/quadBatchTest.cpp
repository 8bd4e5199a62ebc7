// The quad batch: runs of one texture and blend state become one draw call,
// and what it draws equals drawing the quads one at a time.
#include <gtest/gtest.h>

#include <vector>

#include "dgl/dgl.h"
#include "dgl/drawTestWindow.h"

namespace
{
using DrawTest::Color;

class QuadBatch : public DrawTest::Window
{
};

struct Quad
{
   int texture; // index into the test's textures
   bool blend;
   GLenum src, dst;
   float x, y, w, h;
   ColorF colour;
   bool flipX;
};

dgl::QuadState stateOf(const Quad& q, const std::vector<TextureHandle>& textures)
{
   return dgl::QuadState{textures[size_t(q.texture)].getGLName(), q.blend, int32_t(q.src), int32_t(q.dst)};
}

void cornersOf(const Quad& q, dgl::QuadVertex (&out)[4])
{
   const float u0 = q.flipX ? 1.0f : 0.0f, u1 = q.flipX ? 0.0f : 1.0f;
   const float xy[4][2] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w, q.y + q.h}, {q.x, q.y + q.h}};
   const float uv[4][2] = {{u0, 0.0f}, {u1, 0.0f}, {u1, 1.0f}, {u0, 1.0f}};
   for (int i = 0; i < 4; ++i)
      out[i] = {xy[i][0], xy[i][1], uv[i][0], uv[i][1], q.colour.red, q.colour.green, q.colour.blue, q.colour.alpha};
}

/// One quad in immediate mode with its own GL state: the drawing the batch replaces.
void drawAlone(const Quad& q, const std::vector<TextureHandle>& textures)
{
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, textures[size_t(q.texture)].getGLName());
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   if (q.blend)
   {
      glEnable(GL_BLEND);
      glBlendFunc(q.src, q.dst);
   }
   else
      glDisable(GL_BLEND);
   dgl::QuadVertex corners[4];
   cornersOf(q, corners);
   glBegin(GL_QUADS);
   for (const dgl::QuadVertex& v : corners)
   {
      glColor4f(v.red, v.green, v.blue, v.alpha);
      glTexCoord2f(v.u, v.v);
      glVertex2f(v.x, v.y);
   }
   glEnd();
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}
} // namespace

TEST_F(QuadBatch, RunsOfOneStateAreOneDrawCallAndPixelsMatchDrawingOneByOne)
{
   std::vector<TextureHandle> textures;
   textures.emplace_back("patternA", pattern(8, 8, 40), false);
   textures.emplace_back("patternB", pattern(8, 8, 200), false);
   const ColorF white{1, 1, 1, 1}, half{0.3f, 0.8f, 0.55f, 0.5f};
   const Quad quads[] = {
      // run 1: texture A, alpha blending, overlapping and tinted
      {0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 10, 10, 64, 64, white, false},
      {0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 40, 30, 64, 64, half, true},
      {0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 70.5f, 50.25f, 33, 17, half, false},
      // run 2: texture B
      {1, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 60, 60, 64, 64, half, false},
      // run 3: texture B, additive
      {1, true, GL_SRC_ALPHA, GL_ONE, 90, 20, 64, 64, half, false},
      // run 4: texture B, no blending
      {1, false, GL_SRC_ALPHA, GL_ONE, 200, 20, 30, 30, white, true},
      // run 5: back to texture A over what is there
      {0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 190, 30, 40, 40, half, false},
   };

   const uint64_t callsBefore = dgl::quadDrawCalls();
   for (const Quad& q : quads)
   {
      dgl::QuadVertex corners[4];
      cornersOf(q, corners);
      dgl::addQuad(stateOf(q, textures), corners);
   }
   EXPECT_EQ(dgl::quadDrawCalls() - callsBefore, 4u) << "the last run waits for a flush";
   dgl::flushQuads();
   EXPECT_EQ(dgl::quadDrawCalls() - callsBefore, 5u);
   dgl::flushQuads();
   EXPECT_EQ(dgl::quadDrawCalls() - callsBefore, 5u) << "an empty batch draws nothing";
   const Pixels batched = read();

   clear();
   for (const Quad& q : quads)
      drawAlone(q, textures);
   const Pixels alone = read();

   ASSERT_FALSE(batched.lit().empty());
   EXPECT_TRUE(batched.bytes == alone.bytes);
}

TEST_F(QuadBatch, OtherDrawingFlushesTheBatchFirst)
{
   TextureHandle texture("pattern", pattern(4, 4), false);
   dgl::QuadVertex corners[4] = {{0, 0, 0, 0, 1, 1, 1, 1},
                                 {40, 0, 1, 0, 1, 1, 1, 1},
                                 {40, 40, 1, 1, 1, 1, 1, 1},
                                 {0, 40, 0, 1, 1, 1, 1, 1}};
   dgl::addQuad(dgl::QuadState{texture.getGLName()}, corners);
   // The rectangle is drawn over the quad, not under it.
   dgl::fillRect(RectI(10, 10, 5, 5), ColorI{0, 0, 255, 255});
   const Pixels p = read();
   EXPECT_EQ(p.at(12, 12), (Color{0, 0, 255, 255}));
   EXPECT_NE(p.at(30, 30), (Color{0, 0, 0, 255}));
}

// Two collision bodies made from bytes: 1 to 64 points (degenerate ones
// included), sizes, collision scales, rotations, velocities, densities,
// materials and a step length. They go through the swept test, the impulse
// response with its positional correction and a ray cast. When every input
// lies within +-1e6, nothing the test, response or cast writes may be NaN or
// infinite.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzzSupport.h"
#include "scene2d/fxPhysics2D.h"

namespace
{
class Reader
{
public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   uint8_t byte() { return mPosition < mSize ? mData[mPosition++] : 0; }
   /// A small value, or raw float bits when the top bit of the first byte is set.
   float value()
   {
      uint8_t kind = byte();
      // A kind byte below 0x80 is doubled into an int8_t and scaled by a quarter, which gives -32
      // to 31.5 in steps of 0.5. For example, 3 becomes 6 and then 1.5, and 0x41 becomes 130,
      // which wraps to -126 and gives -31.5.
      if (!(kind & 0x80))
         return static_cast<float>(static_cast<int8_t>(kind << 1)) * 0.25f;
      uint8_t bytes[4] = {byte(), byte(), byte(), byte()};
      float v;
      std::memcpy(&v, bytes, sizeof(v));
      // The test is written as a negated <= so that NaN, for which every comparison is false,
      // clears mSane along with infinities and large values.
      if (!(std::fabs(v) <= 1e6f))
         mSane = false;
      return v;
   }
   bool sane() const { return mSane; }

private:
   const uint8_t* mData;
   size_t mSize;
   size_t mPosition = 0;
   bool mSane = true;
};

// The low six bits of the shape byte give 1 to 64 points. Bit 0x40 selects a custom polygon built
// from 2 × points values. Otherwise a primitive with that many points is used.
void makeBody(Reader& in, fxPhysics2D& body, uint32_t owner)
{
   body.initialise(owner);
   uint8_t shape = in.byte();
   int32_t points = 1 + (shape & 0x3F);
   if (shape & 0x40)
   {
      std::string text;
      for (int32_t i = 0; i < points * 2; ++i)
         text += std::to_string(in.value()) + " ";
      body.setCollisionPolyCustom(points, text.c_str());
   }
   else
      body.setCollisionPolyPrimitive(points);
   body.setSize({in.value(), in.value()});
   float sx = in.value(), sy = in.value();
   // The collision scale is applied only when both parts lie in (0, 1]. Any other pair, NaN
   // included, leaves the body's default scale.
   if (sx > 0.0f && sx <= 1.0f && sy > 0.0f && sy <= 1.0f)
      body.setCollisionScale({sx, sy});
   body.setPosition({in.value(), in.value()});
   body.setRotation(in.value());
   // Density, friction, restitution and relaxation go through fabs, so no finite negative value
   // reaches these setters.
   body.setDensity(std::fabs(in.value()));
   body.setLinearVelocity({in.value(), in.value()});
   body.setAngularVelocity(in.value());
   body.setFriction(std::fabs(in.value()));
   body.setRestitution(std::fabs(in.value()));
   body.setRelaxation(std::fabs(in.value()));
}

bool finite(const Point2F& p) { return p.isFinite(); }

// Fails with the given message when position, linear velocity or angular velocity is NaN or
// infinite.
void checkBody(const fxPhysics2D& body, const char* when)
{
   if (!finite(body.getPosition()) || !finite(body.getLinearVelocity()) || !std::isfinite(body.getAngularVelocity()))
      FuzzSupport::fail(when);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   Reader in(data, size);
   fxPhysics2D source, destination;
   makeBody(in, source, 1);
   makeBody(in, destination, 2);
   float dt = in.value();
   uint8_t flags = in.byte();
   Point2F rayStart(in.value(), in.value());
   Point2F rayEnd(in.value(), in.value());
   // Taken after the last read, so the flag covers every value of both bodies, the step and both
   // ray points.
   const bool sane = in.sane();

   CollisionRecord record;
   record.sourceBody = &source;
   record.destinationBody = &destination;
   // Flag bit 1 lets the source respond and bit 2 lets the destination respond. Bit 4 is passed on
   // to resolveCollision.
   record.sourceMayRespond = flags & 1;
   record.destinationMayRespond = flags & 2;
   if (fxPhysics2D::processCollision(dt, record))
   {
      // The contact count is checked even for insane inputs, since it bounds the loop over the
      // contact arrays.
      if (record.contactCount < 1 || record.contactCount > 2)
         FuzzSupport::fail("a collision without one or two contacts");
      if (sane)
      {
         if (!std::isfinite(record.time) || !finite(record.normal))
            FuzzSupport::fail("a NaN or infinite time or normal from sane bodies");
         for (uint32_t i = 0; i < record.contactCount; ++i)
            if (!finite(record.sourceContacts[i]) || !finite(record.destinationContacts[i]))
               FuzzSupport::fail("a NaN or infinite contact from sane bodies");
      }
      fxPhysics2D::resolveCollision(record, flags & 4);
      if (sane)
      {
         checkBody(source, "the response left the source NaN or infinite");
         checkBody(destination, "the response left the destination NaN or infinite");
      }
   }
   // The ray is cast on both bodies whether or not they collided, so it sees positions the
   // response may have moved.
   for (const fxPhysics2D* body : {&source, &destination})
   {
      float time = 0.0f;
      Point2F normal;
      if (body->castRay(rayStart, rayEnd, time, normal) && sane && (!std::isfinite(time) || !finite(normal)))
         FuzzSupport::fail("a ray cast hit at a NaN or infinite time or normal");
      // The result is ignored. The call only makes the point test run on possibly degenerate
      // polygons.
      body->isPointInside(rayStart);
   }
   return 0;
}

#include <gtest/gtest.h>

#include <cmath>

#include "plinth/host/math/OrientedBox.h"
#include "plinth/host/primitives/Primitives.h"

namespace plinth::math {
namespace {

TEST(OrientedBox, GrowsInItsOwnFrame) {
  // A frame turned by 45 degrees: a segment along it is a box of its length and no width.
  const double r = std::sqrt(0.5);
  OrientedBox b(Point(0, 0, 1), Point(1, 1, 0));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(b.Vector().IsNear({r, r, 0}));
  b.ExpandArea({0, 0, 0});
  b.ExpandArea({3, 3, 0});
  EXPECT_NEAR(b.Width(), std::sqrt(18.0), 1e-12);
  EXPECT_NEAR(b.Height(), 0.0, 1e-12);
  EXPECT_TRUE(b.Center().IsNear({1.5, 1.5, 0}));
  EXPECT_TRUE(b.ToModel(b.ToLocal({7, -2, 5})).IsNear({7, -2, 5}));
  EXPECT_TRUE(b.ToLocalMatrix().Transform({7, -2, 5}).IsNear(b.ToLocal({7, -2, 5})));

  // Widening by the corners of another box of the same frame.
  OrientedBox other(Point(0, 0, 1), Point(1, 1, 0));
  other.ExpandArea({0, 2, 1});
  for (const Point& c : other.GetEdges()) b.ExpandArea(c);
  EXPECT_NEAR(b.Height(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(b.Depth(), 1.0, 1e-12);
  EXPECT_TRUE(b.AxisAligned().Max.IsNear({3, 4, 1}));  // corner (3, 3) + (-1, 1)

  // A vector along the normal still gives a frame in the plane.
  const OrientedBox skew(Point(0, 0, 2), Point(0, 0, 5));
  EXPECT_TRUE(skew.Vector().IsNear({1, 0, 0}));
}

TEST(OrientedBox, PrimitiveExtentAndItsCube) {
  primitives::Polyline diagonal{{}, {{0, 0, 0}, {4, 4, 0}, {4, 5, 2}}, false};
  const OrientedBox b = primitives::OrientedExtent(diagonal, {0, 0, 1}, {1, 1, 0});
  const primitives::Cube cube = primitives::Cube::FromOrientedBox(b);
  // The cube's corners are the box's corners, in either order of indexing.
  Box fromCube, fromBox;
  for (const Point& c : cube.Corners()) fromCube.Extend(b.ToLocal(c));
  for (const Point& c : b.GetEdges()) fromBox.Extend(b.ToLocal(c));
  EXPECT_TRUE(fromCube.Min.IsNear(fromBox.Min, 1e-9));
  EXPECT_TRUE(fromCube.Max.IsNear(fromBox.Max, 1e-9));
  EXPECT_NEAR(cube.Depth, 2.0, 1e-12);
  EXPECT_TRUE(cube.Center.IsNear(b.Center() - Point(0, 0, 1)));
}

}  // namespace
}  // namespace plinth::math

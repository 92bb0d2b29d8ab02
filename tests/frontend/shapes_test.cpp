// The greybox shapes: every triangle winds as the renderer's face culling expects (outwards),
// normals are unit length and point away from the inside, and the bounding radius holds
// every corner.

#include <gtest/gtest.h>

#include "frontend/shapes.h"

namespace nw::frontend {
namespace {

struct ShapeCase {
    MeshShape shape;
    bool two_sided;
    float radius;  // the smallest sphere about the origin holding the shape
};

const ShapeCase shape_cases[] = {
    {MeshShape::Box, false, 0.8660f},     // a corner of the unit cube
    {MeshShape::Sphere, false, 0.5f},
    {MeshShape::Capsule, false, 1.0f},    // the tips, 1 m from the centre
    {MeshShape::Plane, true, 7.0711f},    // a corner of the 10 x 10 plane
    {MeshShape::Quad, true, 0.7071f},
};

TEST(Shapes, TrianglesWindOutwardsAndNormalsPointAway) {
    for (const ShapeCase& c : shape_cases)
        for (int detail : {1, 2}) {
            SCOPED_TRACE(std::string(enum_name(c.shape)) + " detail " + std::to_string(detail));
            const ShapeMesh mesh = make_shape(c.shape, detail);
            ASSERT_FALSE(mesh.indices.empty());
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            EXPECT_EQ(mesh.two_sided, c.two_sided);
            EXPECT_NEAR(mesh.bounding_radius, c.radius, 2e-3f);
            for (const ShapeVertex& v : mesh.vertices) {
                EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
                // Closed shapes are convex about the origin: a normal never points inwards.
                if (!c.two_sided) {
                    EXPECT_GE(dot(v.normal, v.position), -1e-4f);
                }
            }
            int degenerate = 0;
            for (size_t i = 0; i < mesh.indices.size(); i += 3) {
                const ShapeVertex& a = mesh.vertices[mesh.indices[i]];
                const ShapeVertex& b = mesh.vertices[mesh.indices[i + 1]];
                const ShapeVertex& d = mesh.vertices[mesh.indices[i + 2]];
                const Vec3 n = cross(b.position - a.position, d.position - a.position);
                if (n.length() < 1e-7f) {
                    ++degenerate;
                    continue;
                }
                EXPECT_GT(dot(n, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3 << " winds inwards";
            }
            EXPECT_EQ(degenerate, 0);
        }
}

TEST(Shapes, FlatShapesFaceWhereTheirDocsSay) {
    const ShapeMesh plane = make_shape(MeshShape::Plane);
    const ShapeMesh quad = make_shape(MeshShape::Quad);
    for (const ShapeVertex& v : plane.vertices) EXPECT_EQ(v.normal, Vec3::up());
    for (const ShapeVertex& v : quad.vertices) EXPECT_EQ(v.normal, -Vec3::forward()) << "towards a camera looking along +z";
}

}  // namespace
}  // namespace nw::frontend

/*
 * Checks how a batch turns quads into separate triangles for one vertex attribute. Each add()
 * appends six vertices of two floats, 48 bytes in all, and the batch takes further quads only
 * while accepts() agrees: same attribute, and room left. clear() lifts both limits.
 */
#include "Zava/Graphics/Drawer/QuadBatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

std::vector<float> held(const QuadBatch& batch) {
    // byteCount() is in bytes, so it is divided by the size of a float: one quad's 48 bytes give
    // 12 floats.
    return {batch.data(), batch.data() + batch.byteCount() / static_cast<long long>(sizeof(float))};
}

TEST(QuadBatchTest, AQuadBecomesTheTwoTrianglesOfItsFan) {
    QuadBatch batch;
    EXPECT_TRUE(batch.empty());
    const float corners[8] = {0, 1, 10, 11, 20, 21, 30, 31};
    batch.add(corners, 3);
    EXPECT_EQ(held(batch), (std::vector<float>{0, 1, 10, 11, 20, 21, 0, 1, 20, 21, 30, 31}));
    EXPECT_EQ(batch.vertexCount(), 6);
    EXPECT_EQ(batch.byteCount(), 48);
    EXPECT_EQ(batch.attribute(), 3);
}

TEST(QuadBatchTest, QuadsFollowInTheOrderTheyCame) {
    QuadBatch batch;
    const float first[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float second[8] = {5, 5, 6, 5, 6, 6, 5, 6};
    batch.add(first, 0);
    batch.add(second, 0);
    const std::vector<float> vertices = held(batch);
    ASSERT_EQ(vertices.size(), 24u);
    EXPECT_EQ(vertices[0], 0);
    // A quad takes 12 floats, so index 12 is the x of the second quad's first corner and index 23
    // the y of its last corner, (5, 6).
    EXPECT_EQ(vertices[12], 5);
    EXPECT_EQ(vertices[23], 6);
    EXPECT_EQ(batch.vertexCount(), 12);
}

TEST(QuadBatchTest, OnlyQuadsOfTheHeldAttributeJoinUntilCleared) {
    QuadBatch batch;
    EXPECT_TRUE(batch.accepts(0));
    EXPECT_TRUE(batch.accepts(5));
    const float corners[8] = {};
    batch.add(corners, 2);
    EXPECT_TRUE(batch.accepts(2));
    EXPECT_FALSE(batch.accepts(0));
    batch.clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.vertexCount(), 0);
    EXPECT_TRUE(batch.accepts(0));
}

TEST(QuadBatchTest, AFullBatchAcceptsNoMoreUntilCleared) {
    QuadBatch batch;
    const float corners[8] = {};
    for (std::size_t k = 0; k < QuadBatch::MAX_QUADS; ++k) {
        ASSERT_TRUE(batch.accepts(1)) << k;
        batch.add(corners, 1);
    }
    EXPECT_FALSE(batch.accepts(1));
    EXPECT_EQ(batch.vertexCount(), static_cast<int>(6 * QuadBatch::MAX_QUADS));
    batch.clear();
    EXPECT_TRUE(batch.accepts(1));
}

}  // namespace

// The decoded pictures kept for reuse: a bound on their bytes, the least
// recently used going first, and large pictures never kept.
#include "window/picture_cache.h"

#include "window/pictures.h"

#include <gtest/gtest.h>

using window::PictureCache;

namespace {

// A picture of `side` x `side` pixels, 4 bytes each.
QImage Square(int side)
{
    QImage p(side, side, QImage::Format_ARGB32);
    p.fill(Qt::red);
    return p;
}

} // namespace

TEST(PictureCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed)
{
    const qsizetype one = Square(16).sizeInBytes(); // 1 KiB
    PictureCache cache(3 * one, 2 * one);
    for (int id : {1, 2, 3})
        cache.Insert(id, Square(16));
    EXPECT_EQ(cache.Bytes(), 3 * one);
    ASSERT_TRUE(cache.Find(1)); // 1 is now the most recent; 2 the least
    cache.Insert(4, Square(16));
    EXPECT_FALSE(cache.Holds(2));
    for (int id : {1, 3, 4})
        EXPECT_TRUE(cache.Holds(id)) << id;
    EXPECT_EQ(cache.Bytes(), 3 * one);
    EXPECT_FALSE(cache.Find(2));

    // A picture over the largest size is not kept and takes nothing out.
    cache.Insert(5, Square(32));
    EXPECT_FALSE(cache.Holds(5));
    EXPECT_EQ(cache.Count(), 3);

    // One twice the size pushes out the two least recent.
    cache.Insert(6, Square(16).scaled(16, 32));
    EXPECT_TRUE(cache.Holds(6));
    EXPECT_TRUE(cache.Holds(4));
    EXPECT_FALSE(cache.Holds(1));
    EXPECT_FALSE(cache.Holds(3));
    EXPECT_EQ(cache.Bytes(), 3 * one);

    // Kept again under its number: replaced, not counted twice.
    cache.Insert(4, Square(16));
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.Bytes(), 3 * one);
    // A null picture or a picture grown too large drops the number.
    cache.Insert(4, Square(32));
    EXPECT_FALSE(cache.Holds(4));
    cache.Insert(6, QImage());
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Bytes(), 0);
}

// Through the program's loader: the tile faces are decoded once and shared;
// every picture of the store loaded in turn leaves no more than the budget
// kept, and the table background (3 MiB) is not kept at all.
TEST(PictureCache, TheProgramsPicturesStayWithinTheBound)
{
    const platform::Picture tile = window::LoadGifPicture(201, QStringLiteral("GIF"));
    ASSERT_FALSE(tile.isNull());
    EXPECT_EQ(window::LoadGifPicture(201, QStringLiteral("GIF")).image.cacheKey(), tile.image.cacheKey());

    const platform::Picture background = window::LoadGifPicture(777, QStringLiteral("GIF"));
    ASSERT_EQ(background.image.size(), QSize(1024, 768));
    EXPECT_FALSE(window::KeptPictures().Holds(777));

    int loaded = 0;
    for (int id = 101; id <= 1008; ++id) {
        loaded += window::LoadGifPicture(id, QStringLiteral("GIF")).isNull() ? 0 : 1;
        ASSERT_LE(window::KeptPictures().Bytes(), window::kPictureCacheBudget) << id;
    }
    EXPECT_GT(loaded, 500);
    EXPECT_GT(window::KeptPictures().Bytes(), window::kPictureCacheBudget / 2);
    EXPECT_LT(window::KeptPictures().Count(), loaded);
}

/*
 * Keeps decoded pictures in a list ordered most recently used first, with a hash from id to list
 * position so that Find and Insert reach an entry without a search. Find moves a hit to the front,
 * and Insert replaces any old entry and then drops entries from the back until the byte total fits
 * the budget.
 */
#include "window/picture_cache.h"

namespace window {

std::optional<QImage> PictureCache::Find(int id)
{
    const auto at = index_.constFind(id);
    if (at == index_.constEnd())
        return std::nullopt;
    // splice relinks the node without invalidating iterators, so the index entry stays valid.
    order_.splice(order_.begin(), order_, *at);
    return order_.front().second;
}

void PictureCache::Insert(int id, const QImage& picture)
{
    if (const auto at = index_.constFind(id); at != index_.constEnd()) {
        bytes_ -= (*at)->second.sizeInBytes();
        order_.erase(*at);
        index_.remove(id);
    }
    const qsizetype size = picture.sizeInBytes();
    // The old entry is already gone here, so a null or oversized replacement leaves the id unkept.
    if (picture.isNull() || size > largest_ || size > budget_)
        return;
    order_.emplace_front(id, picture);
    index_.insert(id, order_.begin());
    bytes_ += size;
    while (bytes_ > budget_) {
        bytes_ -= order_.back().second.sizeInBytes();
        index_.remove(order_.back().first);
        order_.pop_back();
    }
}

void PictureCache::Clear()
{
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

} // namespace window

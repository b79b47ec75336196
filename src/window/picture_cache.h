#pragma once

#include <QHash>
#include <QImage>
#include <list>
#include <optional>

namespace window {

// Decoded pictures of the embedded resources by resource number, so that
// the pictures reloaded on every turn (tiles, operation buttons, dice) are
// decoded once. Bounded: at most `budgetBytes` of pixels are kept, the least
// recently used picture going first, and a picture of more than
// `largestBytes` is never kept (the table background, the large panels: the
// control that shows one holds its pixels anyway). QImage shares its
// pixels, so a picture dropped here lives on in the controls that show it.
class PictureCache {
public:
    PictureCache(qsizetype budgetBytes, qsizetype largestBytes) : budget_(budgetBytes), largest_(largestBytes) {}

    // The kept picture of `id`, now the most recently used; nothing when it
    // is not kept.
    std::optional<QImage> Find(int id);
    // Keeps the picture of `id` (unless it is too large), dropping the least
    // recently used ones past the budget.
    void Insert(int id, const QImage& picture);
    // Drops every kept picture.
    void Clear();

    qsizetype Bytes() const { return bytes_; }
    int Count() const { return static_cast<int>(index_.size()); }
    bool Holds(int id) const { return index_.contains(id); }

private:
    using Entry = std::pair<int, QImage>;
    qsizetype budget_;
    qsizetype largest_;
    qsizetype bytes_ = 0;
    std::list<Entry> order_; // most recently used first
    QHash<int, std::list<Entry>::iterator> index_;
};

} // namespace window

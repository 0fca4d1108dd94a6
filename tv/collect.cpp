/*
 * Stores collection items as pointers in a list of blocks, with a Fenwick tree over the block
 * sizes. Finding, inserting and erasing by index thus walk the tree and then touch only one block.
 * TNSCollection adds count, limit and delta on top: a full collection grows by at least doubling,
 * a delta of 0 makes it fixed-size, and bad indexes go to error. Freeing an item goes through
 * freeItem, which does nothing in the base; TStringCollection deletes char arrays.
 * TNSSortedCollection keeps items ordered by compare on keyOf, and search binary-searches the
 * blocks by their last item, then within one block.
 */
#include "tv/collect.h"

#include <cstring>

// ---- item store ----

void TCollectionItems::rebuild() {
    // Builds the tree in one pass: tree[i] takes block i-1's size and passes its sum up to parent
    // i + (i & -i). With sizes 3, 5, 2 this gives tree = 0, 3, 8, 2.
    const int n = (int)blocks.size();
    tree.assign(n + 1, 0);
    for (int b = 0; b < n; ++b) {
        int i = b + 1;
        tree[i] += (ccIndex)blocks[b].size();
        int parent = i + (i & -i);
        if (parent <= n)
            tree[parent] += tree[i];
    }
}

void TCollectionItems::add(int b, int delta) {
    const int n = (int)blocks.size();
    // Updates every tree node that covers block b.
    for (int i = b + 1; i <= n; i += i & -i)
        tree[i] += delta;
}

ccIndex TCollectionItems::blockStart(int b) const {
    ccIndex sum = 0;
    // Returns the total size of blocks 0..b-1, which is the index of block b's first item. With
    // sizes 3, 5, 2, blockStart(2) reads tree[2] = 8.
    for (int i = b; i > 0; i -= i & -i)
        sum += tree[i];
    return sum;
}

// The block holding index i (0 <= i < total) and the offset within it.
int TCollectionItems::find(ccIndex i, ccIndex& offset) const {
    const int n = (int)blocks.size();
    int pos = 0;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    ccIndex rest = i;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && tree[pos + step] <= rest) {
            pos += step;
            rest -= tree[pos];
        }
    }
    offset = rest;
    return pos;  // zero-based block index
}

void* TCollectionItems::get(ccIndex i) const {
    ccIndex off;
    int b = find(i, off);
    return blocks[b][off];
}

void TCollectionItems::set(ccIndex i, void* p) {
    ccIndex off;
    int b = find(i, off);
    blocks[b][off] = p;
}

void TCollectionItems::insert(ccIndex i, void* p) {
    if (blocks.empty()) {
        blocks.emplace_back();
        blocks.back().reserve(blockMax);
        rebuild();
    }
    int b;
    ccIndex off;
    // An index equal to total appends to the last block, since find would land past the end.
    if (i == total) {
        b = (int)blocks.size() - 1;
        off = (ccIndex)blocks[b].size();
    } else {
        b = find(i, off);
    }
    std::vector<void*>& blk = blocks[b];
    blk.insert(blk.begin() + off, p);
    ++total;
    // A block that reaches blockMax items is split: the first blockMax/2 stay and the rest form a
    // new block after it. Block positions then shift, so the tree is rebuilt rather than updated.
    if ((int)blk.size() >= blockMax) {
        std::vector<void*> upper(blk.begin() + blockMax / 2, blk.end());
        upper.reserve(blockMax);
        blk.resize(blockMax / 2);
        blocks.insert(blocks.begin() + b + 1, std::move(upper));
        rebuild();
    } else {
        add(b, 1);
    }
}

void* TCollectionItems::erase(ccIndex i) {
    ccIndex off;
    int b = find(i, off);
    std::vector<void*>& blk = blocks[b];
    void* p = blk[off];
    blk.erase(blk.begin() + off);
    --total;
    // An emptied block is removed, so search can call back() on every block and find never stops
    // in an empty one.
    if (blk.empty()) {
        blocks.erase(blocks.begin() + b);
        rebuild();
    } else {
        add(b, -1);
    }
    return p;
}

void TCollectionItems::clear() {
    blocks.clear();
    tree.clear();
    total = 0;
}

// ---- TNSCollection ----

TNSCollection::TNSCollection(ccIndex aLimit, ccIndex aDelta)
    : shouldDelete(True), count(0), limit(0), delta(aDelta < 0 ? 0 : aDelta) {
    setLimit(aLimit);
}

TNSCollection::TNSCollection() : shouldDelete(True), count(0), limit(0), delta(0) {}

TNSCollection::~TNSCollection() {
    // Derived collections that free their items have done so already.
    items.clear();
}

void TNSCollection::shutDown() {
    // setLimit(0) clamps to count, which is 0 once the items are gone.
    if (shouldDelete)
        freeAll();
    else
        removeAll();
    setLimit(0);
}

void* TNSCollection::at(ccIndex index) {
    // A bad index is reported to error and gives nullptr.
    if (index < 0 || index >= count) {
        error(coIndexError, index);
        return nullptr;
    }
    return items.get(index);
}

ccIndex TNSCollection::indexOf(void* item) {
    ccIndex base = 0;
    // Linear scan by pointer equality; the first match wins.
    for (int b = 0; b < items.blockCount(); ++b) {
        const std::vector<void*>& blk = items.block(b);
        for (size_t k = 0; k < blk.size(); ++k)
            if (blk[k] == item)
                return base + (ccIndex)k;
        base += (ccIndex)blk.size();
    }
    return ccNotFound;
}

void TNSCollection::atFree(ccIndex index) {
    // The item is fetched before atRemove takes it out. A bad index is reported by at and then
    // stops the call.
    void* item = at(index);
    if (index < 0 || index >= count)
        return;
    atRemove(index);
    freeItem(item);
}

void TNSCollection::atRemove(ccIndex index) {
    if (index < 0 || index >= count) {
        error(coIndexError, index);
        return;
    }
    items.erase(index);
    --count;
}

void TNSCollection::remove(void* item) {
    ccIndex i = indexOf(item);
    if (i != ccNotFound)
        atRemove(i);
}

void TNSCollection::removeAll() {
    items.clear();
    count = 0;
}

void TNSCollection::free(void* item) {
    ccIndex i = indexOf(item);
    if (i != ccNotFound)
        atFree(i);
}

void TNSCollection::freeAll() {
    std::vector<void*> all;
    // All items are copied out and the collection emptied before any freeItem, so no item is freed
    // while still listed.
    all.reserve(count);
    forEach([](void* p, void* a) { static_cast<std::vector<void*>*>(a)->push_back(p); }, &all);
    removeAll();
    for (void* p : all)
        freeItem(p);
}

void TNSCollection::grow() {
    if (count < limit)
        return;
    // The new limit is limit + max(delta, limit). With delta 5: 0 becomes 5, 5 becomes 10, 10
    // becomes 20. A result below limit catches overflow, and anything too large is clamped to
    // maxCollectionSize.
    ccIndex want = limit + (delta > limit ? delta : limit);  // at least doubles
    if (want > maxCollectionSize || want < limit)
        want = maxCollectionSize;
    limit = want;
}

void TNSCollection::atInsert(ccIndex index, void* item) {
    if (index < 0 || index > count) {
        error(coIndexError, index);
        return;
    }
    if (count >= limit) {
        // A full collection with delta 0, or already at maxCollectionSize, reports coOverflow and
        // drops the item.
        if (delta == 0 || limit >= maxCollectionSize) {
            error(coOverflow, count);
            return;
        }
        grow();
    }
    items.insert(index, item);
    ++count;
}

void TNSCollection::atPut(ccIndex index, void* item) {
    if (index < 0 || index >= count) {
        error(coIndexError, index);
        return;
    }
    items.set(index, item);
}

ccIndex TNSCollection::insert(void* item) {
    // The new item goes at the end, and its index is the count before the insert.
    ccIndex loc = count;
    atInsert(loc, item);
    return loc;
}

// Ignores its arguments, so a range or overflow error here only makes the call do nothing or
// return nullptr.
void TNSCollection::error(ccIndex, ccIndex) {}

void* TNSCollection::firstThat(ccTestFunc test, void* arg) {
    for (int b = 0; b < items.blockCount(); ++b)
        for (void* p : items.block(b))
            if (test(p, arg))
                return p;
    return nullptr;
}

void* TNSCollection::lastThat(ccTestFunc test, void* arg) {
    for (int b = items.blockCount() - 1; b >= 0; --b) {
        const std::vector<void*>& blk = items.block(b);
        // Walks each block from its last item, so the last match in index order wins.
        for (size_t k = blk.size(); k-- > 0;)
            if (test(blk[k], arg))
                return blk[k];
    }
    return nullptr;
}

void TNSCollection::forEach(ccAppFunc action, void* arg) {
    // Walks a snapshot, so the action may not disturb the walk.
    std::vector<void*> all;
    all.reserve(count);
    for (int b = 0; b < items.blockCount(); ++b)
        all.insert(all.end(), items.block(b).begin(), items.block(b).end());
    for (void* p : all)
        action(p, arg);
}

void TNSCollection::pack() {
    std::vector<void*> kept;
    kept.reserve(count);
    for (int b = 0; b < items.blockCount(); ++b)
        for (void* p : items.block(b))
            if (p != nullptr)
                kept.push_back(p);
    // Null items are dropped and the rest re-inserted in order; limit is unchanged.
    items.clear();
    for (size_t k = 0; k < kept.size(); ++k)
        items.insert((ccIndex)k, kept[k]);
    count = (ccIndex)kept.size();
}

void TNSCollection::setLimit(ccIndex aLimit) {
    // The limit never drops below count or rises above maxCollectionSize. It only caps count here;
    // no storage is set aside for it.
    if (aLimit < count)
        aLimit = count;
    if (aLimit > maxCollectionSize)
        aLimit = maxCollectionSize;
    limit = aLimit;
}

void TNSCollection::freeItem(void*) {}

// ---- TNSSortedCollection ----

TNSSortedCollection::TNSSortedCollection(ccIndex aLimit, ccIndex aDelta)
    : TNSCollection(aLimit, aDelta), duplicates(False) {}

TNSSortedCollection::TNSSortedCollection() : duplicates(False) {}

Boolean TNSSortedCollection::search(void* key, ccIndex& index) {
    // First the block whose last item is not ordered before the key, then
    // the first such item within it.
    int lo = 0, hi = items.blockCount();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        // Example with blocks [a, c] and [e, g] and key d: block 0 ends in c < d, so lo becomes 1.
        // A key after every block's last item gives index count and False.
        if (compare(keyOf(items.block(mid).back()), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == items.blockCount()) {
        index = count;
        return False;
    }
    const std::vector<void*>& blk = items.block(lo);
    size_t l = 0, h = blk.size();
    while (l < h) {
        size_t mid = (l + h) / 2;
        if (compare(keyOf(blk[mid]), key) < 0)
            l = mid + 1;
        else
            h = mid;
    }
    // In the example, 'e' is the first item not before d, at index 2 + 0 = 2, and it is not equal,
    // so the result is False. With duplicates, the index is that of the first equal item.
    index = items.blockStart(lo) + (ccIndex)l;
    return compare(keyOf(blk[l]), key) == 0;
}

ccIndex TNSSortedCollection::indexOf(void* item) {
    ccIndex i;
    if (!search(keyOf(item), i))
        return ccNotFound;
    if (duplicates) {
        // From the first equal key, the scan runs forward to the end looking for this exact
        // pointer.
        while (i < count && item != items.get(i))
            ++i;
    }
    return i < count ? i : ccNotFound;
}

ccIndex TNSSortedCollection::insert(void* item) {
    ccIndex i;
    // Without duplicates, an item whose key is already present is not inserted, and the equal
    // item's index is returned. With duplicates, the new item goes before the equal ones.
    if (!search(keyOf(item), i) || duplicates)
        atInsert(i, item);
    return i;
}

// ---- TStringCollection ----

TStringCollection::~TStringCollection() {
    // Strings are freed here, before the base destructor clears the store.
    if (shouldDelete)
        freeAll();
}

int TStringCollection::compare(void* key1, void* key2) {
    return std::strcmp(static_cast<const char*>(key1), static_cast<const char*>(key2));
}

void TStringCollection::freeItem(void* item) {
    // Items must be arrays allocated with new[], such as those from newStr.
    delete[] static_cast<char*>(item);
}

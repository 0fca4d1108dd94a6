// Collections: ordered lists of item pointers, sorted collections and the
// string collection.
//
// Items are kept in blocks of a few hundred pointers with a position index
// over the blocks, so inserting or removing anywhere, and finding an item by
// its index, stay cheap for hundreds of thousands of items; a sorted
// collection of n items is built in O(n log n) whatever the order of
// insertion.
//
// Ownership: a collection with shouldDelete set (the default) frees its
// items with freeItem when it is shut down or destroyed. The plain
// collections free nothing themselves (they cannot know how an item was
// made); a collection of items that must be freed overrides freeItem and
// frees its remaining items in its own destructor (as TStringCollection,
// TFileCollection and TDirCollection do).
#pragma once

#include <climits>
#include <vector>

#include "tv/ttypes.h"

typedef int ccIndex;
typedef Boolean (*ccTestFunc)(void* item, void* arg);
typedef void (*ccAppFunc)(void* item, void* arg);

constexpr ccIndex ccNotFound = -1;
constexpr ccIndex maxCollectionSize = INT_MAX / (int)sizeof(void*);

// Codes passed to TNSCollection::error.
constexpr ccIndex coIndexError = -1, coOverflow = -2;

// The item store behind a collection: blocks of pointers and a Fenwick tree
// over the block sizes.
class TCollectionItems {
public:
    ccIndex size() const { return total; }
    void* get(ccIndex i) const;
    void set(ccIndex i, void* p);
    void insert(ccIndex i, void* p);
    void* erase(ccIndex i);
    void clear();

    int blockCount() const { return (int)blocks.size(); }
    const std::vector<void*>& block(int b) const { return blocks[b]; }
    ccIndex blockStart(int b) const;

private:
    static constexpr int blockMax = 512;
    std::vector<std::vector<void*>> blocks;
    std::vector<ccIndex> tree;  // 1-based Fenwick tree over block sizes
    ccIndex total = 0;

    void rebuild();
    void add(int b, int delta);
    int find(ccIndex i, ccIndex& offset) const;
};

class TNSCollection {
public:
    TNSCollection(ccIndex aLimit, ccIndex aDelta);
    virtual ~TNSCollection();
    TNSCollection(const TNSCollection&) = delete;
    TNSCollection& operator=(const TNSCollection&) = delete;

    // Frees (shouldDelete) or drops all items; the collection stays usable.
    virtual void shutDown();

    // The item at index, or null (after error(coIndexError, index)) when
    // there is none.
    void* at(ccIndex index);
    virtual ccIndex indexOf(void* item);

    void atFree(ccIndex index);
    void atRemove(ccIndex index);
    void remove(void* item);
    void removeAll();
    void free(void* item);
    void freeAll();

    void atInsert(ccIndex index, void* item);
    void atPut(ccIndex index, void* item);
    virtual ccIndex insert(void* item);

    // Called on a bad index or when a fixed-size collection is full; the
    // operation is then not carried out. Does nothing by default.
    virtual void error(ccIndex code, ccIndex info);

    void* firstThat(ccTestFunc test, void* arg);
    void* lastThat(ccTestFunc test, void* arg);
    void forEach(ccAppFunc action, void* arg);

    // Removes null items.
    void pack();
    virtual void setLimit(ccIndex aLimit);

    ccIndex getCount() const { return count; }

    Boolean shouldDelete;

protected:
    TNSCollection();

    ccIndex count;
    ccIndex limit;
    ccIndex delta;
    TCollectionItems items;

private:
    virtual void freeItem(void* item);
    void grow();
};

class TNSSortedCollection : public virtual TNSCollection {
public:
    TNSSortedCollection(ccIndex aLimit, ccIndex aDelta);

    virtual void* keyOf(void* item) { return item; }
    ccIndex indexOf(void* item) override;
    // True when an item with this key is held; index is then its position
    // (the first of equal items), otherwise where it would be inserted.
    virtual Boolean search(void* key, ccIndex& index);
    // Inserts in order; an item whose key is already held is not inserted
    // unless duplicates is set. Returns the index where it stands or would
    // stand (the caller keeps a refused item: at(result) != item).
    ccIndex insert(void* item) override;

    Boolean duplicates;

protected:
    TNSSortedCollection();

private:
    virtual int compare(void* key1, void* key2) = 0;
};

class TCollection : public virtual TNSCollection {
public:
    TCollection(ccIndex aLimit, ccIndex aDelta) : TNSCollection(aLimit, aDelta) {}

protected:
    TCollection() {}
};

class TSortedCollection : public TNSSortedCollection, public TCollection {
public:
    TSortedCollection(ccIndex aLimit, ccIndex aDelta) : TNSCollection(aLimit, aDelta) {}
};

// Sorted strings (made with newStr or new char[]), compared byte by byte.
class TStringCollection : public TSortedCollection {
public:
    TStringCollection(ccIndex aLimit, ccIndex aDelta) : TNSCollection(aLimit, aDelta), TSortedCollection(aLimit, aDelta) {}
    ~TStringCollection() override;

private:
    int compare(void* key1, void* key2) override;
    void freeItem(void* item) override;
};

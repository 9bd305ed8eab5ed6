#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <list>

// A list with a cursor, which is on an item whenever the list is not empty. The moving operations return
// the item they land on, or null; an item keeps its address until it is removed. A range-for loop leaves
// the cursor alone.
template <typename T>
class TCollection {
public:
    TCollection() = default;
    TCollection(std::initializer_list<T> items) : Items(items), Current(Items.begin()) {}
    TCollection(const TCollection& other) { *this = other; }
    TCollection(TCollection&& other) noexcept { *this = std::move(other); }

    TCollection& operator=(const TCollection& other)
    {
        const auto position = std::distance<ConstIterator>(other.Items.begin(), other.Current);
        Items = other.Items;
        Current = std::next(Items.begin(), position);
        return *this;
    }

    TCollection& operator=(TCollection&& other) noexcept
    {
        Items = std::move(other.Items);
        Current = Items.empty() ? Items.end() : other.Current;
        other.Clear();
        return *this;
    }

    size_t Elements() const { return Items.size(); }
    // Where the cursor is, counted from 1; 0 in an empty list.
    size_t Position() const { return empty() ? 0 : std::distance<ConstIterator>(Items.begin(), Current) + 1; }

    void Clear()
    {
        Items.clear();
        Current = Items.end();
    }

    // Appends an item made from the arguments, and makes it current.
    template <typename... Arguments>
    T& Add(Arguments&&... arguments)
    {
        Current = Items.emplace(Items.end(), std::forward<Arguments>(arguments)...);
        return *Current;
    }

    // Like Add, but directly behind the current item.
    template <typename... Arguments>
    T& Insert(Arguments&&... arguments)
    {
        Current = Items.emplace(empty() ? Items.end() : std::next(Current), std::forward<Arguments>(arguments)...);
        return *Current;
    }

    // Like Add, but in front of the first item that passes `test`.
    T& InsertBefore(const auto& test, T item)
    {
        Current = Items.insert(std::find_if(Items.begin(), Items.end(), test), std::move(item));
        return *Current;
    }

    bool Replace(T item)
    {
        if (!empty())
            *Current = std::move(item);
        return !empty();
    }

    // The successor becomes current or, behind the last item, the predecessor.
    void Remove()
    {
        if (empty())
            return;
        Current = Items.erase(Current);
        if (Current == Items.end())
            Last();
    }

    T* Value() { return empty() ? nullptr : &*Current; }
    const T* Value() const { return empty() ? nullptr : &*Current; }
    T* First() { return empty() ? nullptr : MoveTo(Items.begin()); }
    T* Last() { return empty() ? nullptr : MoveTo(std::prev(Items.end())); }

    // At either end of the list these return null and the cursor stays.
    T* Next() { return empty() || std::next(Current) == Items.end() ? nullptr : MoveTo(std::next(Current)); }
    T* Previous() { return Current == Items.begin() ? nullptr : MoveTo(std::prev(Current)); }

    // Makes the first item that passes `test` current. Without one the cursor stays.
    T* Find(const auto& test)
    {
        for (auto item = Items.begin(); item != Items.end(); ++item) {
            if (test(*item))
                return MoveTo(item);
        }
        return nullptr;
    }

    // Removes every item that passes `test`, and makes the first of the others current.
    size_t RemoveIf(const auto& test)
    {
        const size_t removed = Items.remove_if(test);
        Current = Items.begin();
        return removed;
    }

    bool empty() const { return Items.empty(); }
    auto begin() { return Items.begin(); }
    auto end() { return Items.end(); }
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

private:
    using Iterator = typename std::list<T>::iterator;
    using ConstIterator = typename std::list<T>::const_iterator;

    T* MoveTo(Iterator item)
    {
        Current = item;
        return &*Current;
    }

    std::list<T> Items;
    Iterator Current = Items.end();
};

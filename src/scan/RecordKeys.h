// Comparing, hashing and looking up records by a chosen set of their fields.
//
// A key is a tuple of a record's fields (std::tie or a tuple of values):
// numbers and flags compare exactly, texts whole and ignoring case. Two
// records are equal under a key when every field is; KeyHash gives equal
// records equal hashes, so a hash table finds the equal records of a list
// without comparing every pair.
#pragma once

#include "scan/CaseFoldKey.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

inline size_t KeyFieldHash(const QString& text)
{
    return HashIgnoringCase(text);
}

template <typename Value> size_t KeyFieldHash(const Value& value)
{
    return std::hash<Value>{}(value);
}

inline bool KeyFieldEqual(const QString& first, const QString& second)
{
    return EqualIgnoringCase(first, second);
}

template <typename Value> bool KeyFieldEqual(const Value& first, const Value& second)
{
    return first == second;
}

template <typename Key> size_t KeyHash(const Key& key)
{
    return std::apply(
        [](const auto&... fields) {
            size_t seed = 0;
            ((seed = MixHash(seed, KeyFieldHash(fields))), ...);
            return seed;
        },
        key);
}

template <typename Key> bool KeyEqual(const Key& first, const Key& second)
{
    return [&]<size_t... Index>(std::index_sequence<Index...>)
    {
        return (KeyFieldEqual(std::get<Index>(first), std::get<Index>(second)) && ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Key>>{});
}

// Keeps the first value stored per key, as a walk of a list from its head
// finds the first matching node.
template <typename Key, typename Value>
void InsertFirst(QHash<Key, Value>& table, const std::type_identity_t<Key>& key,
                 const std::type_identity_t<Value>& value)
{
    if (!table.contains(key))
        table.insert(key, value);
}

// How deeply a property list nests and how far it expands, measured before
// libplist sees it.
#pragma once

#include <QByteArray>

#include <cstdint>

// libplist builds one value for every reference to an object of a binary
// list, so objects that share their children (each level referring to the
// next twice) expand exponentially: a few hundred bytes become billions of
// values. Real backup lists hold some thousands of values; this bound is far
// above any of them.
inline constexpr uint64_t kMaxExpandedPropertyListValues = 1000000;

// True when every array and dictionary of the property list (binary when it
// starts with "bplist00", XML otherwise) lies at most `maxDepth` levels deep,
// the list expands to at most `maxValues` values (each reference of a binary
// list counted, not each object once), and a binary list refers only to
// objects it has, without a cycle, and declares no count, offset table or
// object length beyond the end of the file. libplist parses and frees nested
// values recursively and trusts these numbers, so a crafted file could
// overflow the stack or allocate gigabytes; such a file is refused instead.
bool PropertyListNestingWithin(const QByteArray& content, int maxDepth,
                               uint64_t maxValues = kMaxExpandedPropertyListValues);

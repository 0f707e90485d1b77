// Keys for looking texts up "ignoring case" through hash tables.
//
// The result assembly compares texts with QString::compare(Qt::CaseInsensitive),
// which folds each code point with the simple case folding of the Unicode
// tables. FoldedText applies the same folding, so two texts compare equal
// ignoring case exactly when their folded texts are equal; a hash table keyed
// by folded texts then finds in one step what a walk of the list would find.
#pragma once

#include <QString>

#include <cstddef>

// The text with every code point replaced by its simple case folding.
QString FoldedText(const QString& text);

// True when the two texts are equal ignoring case.
inline bool EqualIgnoringCase(const QString& first, const QString& second)
{
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

// Mixes one more value into a running hash.
inline size_t MixHash(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// The hash of a text as compared ignoring case.
size_t HashIgnoringCase(const QString& text);

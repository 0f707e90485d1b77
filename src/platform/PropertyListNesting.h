// How deeply a property list nests, measured before libplist sees it.
#pragma once

#include <QByteArray>

// True when every array and dictionary of the property list (binary when it
// starts with "bplist00", XML otherwise) lies at most `maxDepth` levels deep,
// and a binary list refers only to objects it has, without a cycle. libplist
// parses and frees nested values recursively, so a crafted file with deep
// nesting would overflow the stack; such a file is refused instead.
bool PropertyListNestingWithin(const QByteArray& content, int maxDepth);

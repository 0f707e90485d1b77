// The next free number of each name stem in one output folder.
//
// Files that must not replace one another take numbered names: the first of
// a stem its plain name, the later ones the stem with 2, 3, ... A new name is
// only known to be free once a file has been created under it (an exclusive
// create), so a writer tries the numbers in order; this table remembers, per
// stem, where the last writer stopped, so the n-th file of a stem costs one
// try instead of n, and thousands of files of one stem stay fast.
#pragma once

#include <QHash>
#include <QString>

class NumberedNameTable
{
public:
    // The first number worth trying for stem: 1 for a stem not seen yet.
    int FirstFree(const QString& stem) const { return nextNumber.value(stem, 1); }
    // Records that the names of stem up to number are taken.
    void Take(const QString& stem, int number) { nextNumber.insert(stem, number + 1); }

private:
    QHash<QString, int> nextNumber;
};

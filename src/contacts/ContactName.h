// The display name of an address-book person, as the contact rows, the record
// lists and the name lookups show it.
#pragma once

#include <QString>

struct ABPerson;

// Prefix and a blank, first name, then a blank before each of middle name,
// last name and suffix, each part only when non-empty; nothing is trimmed.
// An empty result reads "Noname" when `nonameWhenEmpty` is set.
QString ComposeContactName(const QString& prefix, const QString& first, const QString& middle,
                           const QString& last, const QString& suffix, bool nonameWhenEmpty);

// The same name made from a person's own name fields.
QString ComposePersonName(const ABPerson& person, bool nonameWhenEmpty);

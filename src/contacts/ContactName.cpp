// The display name of an address-book person.
#include "contacts/ContactName.h"

#include "dbreader/ContactRecords.h"

// Joins the parts of a person's name into one display text, with ComposePersonName passing a
// record's own fields to ComposeContactName. Blanks belong to the parts, not to the gaps: a lone
// last name "Lee" gives " Lee", and prefix "Dr" with it gives two blanks between.
QString ComposeContactName(const QString& prefix, const QString& first, const QString& middle,
                           const QString& last, const QString& suffix, bool nonameWhenEmpty)
{
    QString name;
    if (!prefix.isEmpty())
        name += prefix + QLatin1Char(' ');
    name += first;
    for (const QString* part : {&middle, &last, &suffix}) {
        if (!part->isEmpty())
            name += QLatin1Char(' ') + *part;
    }
    if (nonameWhenEmpty && name.isEmpty())
        return QStringLiteral("Noname");
    return name;
}

QString ComposePersonName(const ABPerson& person, bool nonameWhenEmpty)
{
    return ComposeContactName(person.prefix, person.first, person.middle, person.last,
                              person.suffix, nonameWhenEmpty);
}

// The contact lookups of calls, messages, chats and the contacts list: the
// name of the contact that owns a phone number or e-mail address, whether a
// handle belongs to a known contact, and one multi-value of a person.
// GUI thread only, after the scan has completed.
#pragma once

#include <QString>

// The display name (without "Noname") of the contact whose search row holds
// the handle, or an empty text. Comparisons ignore case. Three passes over the
// search rows in list order:
//  1. phone texts, hyphens removed on both sides: the first row that names an
//     existing person gives that person's name;
//  2. when that gave nothing: the first row with a matching phone text gives
//     its own first name;
//  3. when that is empty too: e-mail texts against the handle as given (its
//     hyphens kept): the first row that names an existing person gives its name.
// An empty handle, phone or e-mail text never matches.
QString FindContactNameByNumber(const QString& handle);

// The property of the first multi-value of the first search row, in list
// order, whose phone text as stored equals the handle (ignoring case) and whose
// person owns a multi-value; 0 when there is none. Non-zero reads as "known".
int FindContactByValue(const QString& handle);

// The value of the first multi-value, in list order, owned by the person with
// that property and that deleted flag; an empty text when there is none.
QString GetContactMultiValue(int personId, int property, bool deletedFlag);

// The column names a CREATE TABLE statement declares, read with SQLite's own
// token rules, so that a statement written any valid way gives the columns
// in the order the engine stores them in each record.
#pragma once

#include <QString>
#include <QStringList>

// The declared column names of statement, in order, without their quotes.
// The statement may be written over several lines, with blanks, tabs and
// comments between its tokens, names in any of the four quoting forms,
// parentheses nested in types, defaults and checks, and table constraints
// after the columns. False (and names left empty) when it holds no readable
// column list: another kind of statement, a table made "AS SELECT", a
// virtual table, an unclosed quote or parenthesis, a definition without a
// name, or a statement cut short.
bool DeclaredColumnNames(const QString& statement, QStringList& names);

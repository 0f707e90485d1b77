// How a carved record of which only the part in its page survived (its
// overflow pages were used again) is shown: its text, cut and ending in
// " …", followed by "(partly recovered)", in the window and on saved pages.
#pragma once

#include <QString>

inline QString PartlyRecoveredLabel()
{
    return QStringLiteral("(partly recovered)");
}

// The text with the label behind it when the record is partly recovered.
inline QString WithPartlyRecoveredLabel(const QString& text, bool partlyRecovered)
{
    return partlyRecovered ? text + QLatin1Char(' ') + PartlyRecoveredLabel() : text;
}

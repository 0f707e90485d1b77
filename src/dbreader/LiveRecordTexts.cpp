// Conversions of column values for the table decoders.
#include "dbreader/LiveRecordTexts.h"

#include "dbreader/DateText.h"

#include <cstdlib>

namespace {

// The number at the start of a two-character time field ("09" is 9); 0 when
// it does not start with a digit.
int LeadingNumber(const QString& field)
{
    return std::atoi(field.toLatin1().constData());
}

// The index of the first field (hours, minutes, seconds) in which two
// times of day differ, or -1.
int FirstDifferingField(const QString& first, const QString& second)
{
    for (int field = 0; field < 3; ++field) {
        if (first.mid(3 * field, 2) != second.mid(3 * field, 2))
            return field;
    }
    return -1;
}

} // namespace

std::optional<QString> TravelTimeText(int64_t seconds)
{
    switch (seconds) {
    case 0:
        return QString();
    case 300:
        return QStringLiteral("5 minutes");
    case 900:
        return QStringLiteral("15 minutes");
    case 1800:
        return QStringLiteral("30 minutes");
    case 3600:
        return QStringLiteral("1 hour");
    case 5400:
        return QStringLiteral("1 hour 30 minutes");
    case 7200:
        return QStringLiteral("2 hour");
    default:
        return std::nullopt;
    }
}

QString AvailabilityText(int64_t availability)
{
    return availability == 1 ? QStringLiteral("Free") : QStringLiteral("Busy");
}

void SpanWholeDays(QString& startDate, QString& endDate)
{
    const QString startTime = TimeOfDay(startDate);
    const QString endTime = TimeOfDay(endDate);
    QString startDay = LeadingPart(startDate);
    QString endDay = LeadingPart(endDate);
    if (startDay.compare(endDay, Qt::CaseInsensitive) == 0)
        return;
    const int field = FirstDifferingField(startTime, endTime);
    if (field >= 0) {
        if (LeadingNumber(startTime.mid(3 * field, 2)) > LeadingNumber(endTime.mid(3 * field, 2)))
            startDay = endDay;
        else
            endDay = startDay;
    }
    startDate = startDay + QStringLiteral(" 00:00:00");
    endDate = endDay + QStringLiteral(" 23:59:59");
}

bool IsWholeDayEvent(int32_t entityType, int32_t allDay)
{
    constexpr int32_t kReminder = 3;
    return entityType != kReminder && allDay != 0;
}

QString WhatsAppNumber(const QString& jid, bool cutAtHyphen)
{
    QString user = jid;
    if (cutAtHyphen) {
        const qsizetype hyphen = user.indexOf(QLatin1Char('-'));
        if (hyphen > 0)
            user.truncate(hyphen);
    }
    const qsizetype at = user.indexOf(QLatin1Char('@'));
    if (at > 0)
        user.truncate(at);
    return user.isEmpty() ? QString() : QStringLiteral("+") + user;
}

QString LabelWithoutMarkers(QString label)
{
    label.remove(QStringLiteral("_$!<"));
    label.remove(QStringLiteral(">!$_"));
    return label;
}

void AppendTokens(QList<QString>& list, QString text, QChar separator)
{
    qsizetype next = text.indexOf(separator);
    if (next <= 0) {
        list.append(text);
        return;
    }
    while (next > 0) {
        list.append(text.left(next));
        text.remove(0, next + 1);
        next = text.indexOf(separator);
    }
    if (!text.isEmpty())
        list.append(text);
}

bool IsUnknownCallLocation(const QString& location)
{
    return location.compare(QLatin1String("<<RecentsNumberLocationNotFound>>"),
                            Qt::CaseInsensitive) == 0;
}

QString PhotoCreationDay(const QString& dateText)
{
    return dateText.left(10).replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString PhotoFileName(const QString& directory, const QString& fileName)
{
    if (directory.compare(QLatin1String("PhotoData/Sync/100SYNCD"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SYNC_") + fileName;
    return fileName;
}

QString RecordingFileName(const QString& devicePath)
{
    const QList<QStringView> parts = QStringView(devicePath).split(u'/');
    if (parts.contains(u".."))
        return {};
    const QStringView name = parts.last();
    return name == u"." ? QString() : name.toString();
}

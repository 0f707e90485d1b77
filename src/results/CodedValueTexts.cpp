// Texts of coded call, duration and reminder values.
#include "results/CodedValueTexts.h"

namespace {

// Turns stored integer codes into the English texts of the record lists, without shared state or
// any required order of calls. The two duration texts for calls hand a positive length to
// DurationText and choose a word otherwise. IsPlacedCallCode serves both the kind and the length
// of an older call, so a code it accepts reads "Outgoing" and, with no length, "Cancelled".
constexpr int32_t kOutgoingWithCarrierFlag = 0x10005;

bool IsPlacedCallCode(int32_t code)
{
    return code == 1 || code == 5 || code == 9 || code == kOutgoingWithCarrierFlag;
}

QString TwoDigits(int64_t value)
{
    // As "%02d": at least two digits, a minus sign counting as one.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CallTypeText(int32_t callTypeCode)
{
    // This test has to come before the switch: the placed codes are not listed there and would
    // fall to the default "Incoming".
    if (IsPlacedCallCode(callTypeCode))
        return QStringLiteral("Outgoing");
    switch (callTypeCode) {
    case 16:
        return QStringLiteral("Incoming Face Time");
    case 17:
    case 47:
        return QStringLiteral("Outgoing Face Time");
    case 64:
        return QStringLiteral("Incoming Face Time Audio");
    case 65:
        return QStringLiteral("Outgoing Face Time Audio");
    // Unlisted codes, 0 and negative ones among them, count as incoming.
    default:
        return QStringLiteral("Incoming");
    }
}

QString CallDirectionText(int32_t direction)
{
    return direction == 1 ? QStringLiteral("Outgoing") : QStringLiteral("Incoming");
}

QString CallHistoryDurationText(int32_t seconds, int32_t callTypeCode)
{
    // Zero and negative lengths both count as no length.
    if (seconds > 0)
        return DurationText(seconds);
    // Code 47 (an outgoing FaceTime kind) is not among the cancelled ones:
    // the device marks such a call of no length as missed.
    if (IsPlacedCallCode(callTypeCode) || callTypeCode == 17 || callTypeCode == 65)
        return QStringLiteral("Cancelled");
    return QStringLiteral("Missed");
}

QString CallDurationText(int32_t seconds, int32_t direction)
{
    if (seconds > 0)
        return DurationText(seconds);
    return direction == 1 ? QStringLiteral("Cancelled") : QStringLiteral("Missed");
}

QString DurationText(int64_t seconds)
{
    if (seconds < 60)
        return QStringLiteral("00:") + TwoDigits(seconds);
    if (seconds < 3600)
        return TwoDigits(seconds / 60) + QLatin1Char(':') + TwoDigits(seconds % 60);
    // The minutes are reduced modulo 60 because whole hours are already taken out: 3725 gives 1,
    // 62 % 60 = 2 and 5, so "01:02:05". Hours are not wrapped into days: 360000 reads "100:00:00".
    return TwoDigits(seconds / 3600) + QLatin1Char(':') + TwoDigits((seconds / 60) % 60) +
           QLatin1Char(':') + TwoDigits(seconds % 60);
}

QString ReminderStatusText(const QString& completionDate)
{
    // The date's text is not parsed; any non-empty string means completed.
    return completionDate.isEmpty() ? QStringLiteral("Uncompleted") : QStringLiteral("Completed");
}

QString ReminderPriorityText(int32_t priority)
{
    switch (priority) {
    case 1:
        return QStringLiteral("High");
    case 5:
        return QStringLiteral("Medium");
    case 9:
        return QStringLiteral("Low");
    default:
        return QStringLiteral("None");
    }
}

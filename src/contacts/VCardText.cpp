// The text of one contact's vCard 2.1 file and the file's name.
#include "contacts/VCardText.h"

#include "contacts/ContactFields.h"
#include "contacts/ContactName.h"
#include "contacts/ContactRows.h"

#include <utility>

namespace {

// The longest line a quoted-printable value may fill, the soft break's "=" included.
constexpr int kMaxLineLength = 76;

bool IsPrintableAscii(const QString& text)
{
    for (QChar character : text) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7e)
            return false;
    }
    return true;
}

// The property of a row's field line by its key (compared ignoring case); an
// empty text for a key that has its own line above the fields.
QByteArray FieldProperty(const QString& key)
{
    static const std::pair<const char*, const char*> properties[] = {
        {"Main_Phone", "TEL;type=MAIN"},
        {"Work_Phone", "TEL;type=WORK;type=VOICE"},
        {"Home_Phone", "TEL;type=HOME;type=VOICE"},
        {"iPhone", "TEL;type=IPHONE;type=CELL;type=VOICE"},
        {"Mobile_Phone", "TEL;type=CELL;type=VOICE"},
        {"Home_Fax", "TEL;type=HOME;type=FAX"},
        {"Work_Fax", "TEL;type=WORK;type=FAX"},
        {"Pager", "TEL;type=PAGER"},
        {"Voice", "TEL;type=VOICE"},
        {"Other_Phone", "TEL;type=OTHER;type=VOICE"},
        {"Phone", "TEL"},
        {"Email", "EMAIL;type=INTERNET"},
        {"Home_Email", "EMAIL;type=INTERNET;type=HOME"},
        {"Work_Email", "EMAIL;type=INTERNET;type=WORK"},
        {"iCloud_Email", "EMAIL;type=INTERNET;type=ICLOUD"},
        {"Other_Email", "EMAIL;type=INTERNET;type=OTHER"},
        {"Profile", "EMAIL;type=INTERNET;type=PROFILE"},
        {"Url", "URL"},
        {"Work_Url", "URL;type=WORK"},
        {"Home_Url", "URL;type=HOME"},
        {"HomePage", "URL;type=HOME"},
        {"Other_Url", "URL;type=PREF"},
        {"Address", "ADR"},
        {"Home_Address", "ADR;type=HOME"},
        {"Work_Address", "ADR;type=WORK"},
        {"Other_Address", "ADR;type=OTHER"},
        {"Birthday", "BDAY"},
        {"Note", "NOTE"},
        {"Organization", ""},
    };
    for (const auto& [rowKey, property] : properties) {
        if (key.compare(QLatin1String(rowKey), Qt::CaseInsensitive) == 0)
            return QByteArray(property);
    }
    // Any other field: an extension line named after the key.
    QByteArray name = "X-";
    for (QChar character : key.toUpper()) {
        const char16_t code = character.unicode();
        const bool kept = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        name += kept ? char(code) : '-';
    }
    return name;
}

// The property a multi-value must be written as, whatever its label says: a
// phone, e-mail, web or postal address as its own kind, a date or a related
// name as the extension address books use for it; empty for other values.
QByteArray KindProperty(int property)
{
    switch (property) {
    case kPropertyPhone:
        return "TEL";
    case kPropertyEmail:
        return "EMAIL;type=INTERNET";
    case kPropertyUrl:
        return "URL";
    case kPropertyAddress:
        return "ADR";
    case kPropertyDate:
        return "X-ABDATE";
    case kPropertyRelatedName:
        return "X-ABRELATEDNAMES";
    default:
        return QByteArray();
    }
}

QByteArray PropertyName(const QByteArray& property)
{
    return property.left(property.indexOf(';') < 0 ? property.size() : property.indexOf(';'));
}

} // namespace

QString BirthdayVCardDate(const QString& birthday)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList parts = birthday.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > 3)
        return QString();
    int month = 0;
    for (int index = 0; index < 12; ++index) {
        if (parts[0] == QLatin1String(kMonths[index]))
            month = index + 1;
    }
    bool dayOk = false;
    const int day = parts[1].toInt(&dayOk);
    if (month == 0 || !dayOk || day < 1 || day > 31)
        return QString();
    const QString monthDay = QStringLiteral("%1-%2")
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(day, 2, 10, QLatin1Char('0'));
    if (parts.size() == 2)
        return QStringLiteral("--") + monthDay;
    bool yearOk = false;
    const int year = parts[2].toInt(&yearOk);
    if (!yearOk || year < 1 || year > 9999)
        return QString();
    return QStringLiteral("%1-").arg(year, 4, 10, QLatin1Char('0')) + monthDay;
}

QString VCardContactName(const QList<ContactDetailsToShow>& rows)
{
    QString name = LastNonEmptyRowValue(rows, QLatin1String("Contact Name"));
    name.remove(QLatin1Char(':'));
    return name;
}

QString ContactPicturePath(const QList<ContactDetailsToShow>& rows)
{
    return LastNonEmptyRowValue(rows, QLatin1String("Image"));
}

QString VCardFileName(const QString& contactName, const QString& recordId)
{
    const QString suffix = QLatin1Char('_') + recordId + QStringLiteral(".vcf");
    // Room for the " (2)" an existing file of the same name would add.
    const qsizetype budget = 255 - suffix.toUtf8().size() - 8;
    QString name;
    qsizetype used = 0;
    const QList<uint> codePoints = contactName.toUcs4();
    for (uint codePoint : codePoints) {
        if (codePoint == '/' || codePoint < 0x20 || codePoint == 0x7f ||
            (codePoint >= 0x80 && codePoint < 0xa0))
            continue;
        const QString character =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        const qsizetype size = character.toUtf8().size();
        if (used + size > budget)
            break;
        name += character;
        used += size;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("unknown");
    return name + suffix;
}

QString EscapeVCardValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (QChar character : value) {
        if (character == QLatin1Char('\\') || character == QLatin1Char(';'))
            escaped += QLatin1Char('\\');
        escaped += character;
    }
    return escaped;
}

QByteArray VCardLine(const QByteArray& property, const QString& value)
{
    if (IsPrintableAscii(value))
        return property + ':' + value.toLatin1();
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray text;
    QByteArray line = property + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
    const QByteArray bytes = value.toUtf8();
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        // A blank at the very end would be taken for padding and dropped.
        const bool literal = byte > 0x20 && byte < 0x7f && byte != '=';
        const bool literalBlank = byte == ' ' && index + 1 < bytes.size();
        QByteArray token;
        if (literal || literalBlank) {
            token = QByteArray(1, char(byte));
        } else {
            token = "=";
            token += hexDigits[byte >> 4];
            token += hexDigits[byte & 0x0f];
        }
        if (line.size() + token.size() > kMaxLineLength - 1) {
            text += line + "=\r\n";
            line.clear();
        }
        line += token;
    }
    return text + line;
}

QByteArray VCardText(const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys,
                     const QByteArray& photoJpeg)
{
    // The last named "Contact Name" row names the card; a person's row brings
    // the name's parts, any other (a group of values without its person) is a
    // given name alone.
    const ContactDetailsToShow* nameRow = nullptr;
    for (const ContactDetailsToShow& row : rows) {
        if (!row.value.isEmpty() &&
            row.key.compare(QLatin1String("Contact Name"), Qt::CaseInsensitive) == 0)
            nameRow = &row;
    }
    QStringList nameParts = nameRow != nullptr ? nameRow->nameParts : QStringList();
    if (nameParts.size() != 5)
        nameParts = {QString(), nameRow != nullptr ? nameRow->value : QString(), QString(),
                     QString(), QString()};
    QString formattedName = ComposeContactName(nameParts[3], nameParts[1], nameParts[2],
                                               nameParts[0], nameParts[4], false);
    if (formattedName.isEmpty() && nameRow != nullptr)
        formattedName = nameRow->value;
    QStringList escapedParts;
    for (const QString& part : std::as_const(nameParts))
        escapedParts.append(EscapeVCardValue(part));

    QList<QByteArray> lines = {"BEGIN:VCARD", "VERSION:2.1"};
    lines.append(VCardLine("N", escapedParts.join(QLatin1Char(';'))));
    lines.append(VCardLine("FN", EscapeVCardValue(formattedName)));
    for (const QString& value : NonEmptyRowValues(rows, QLatin1String("NickName")))
        lines.append(VCardLine("NICKNAME", EscapeVCardValue(value)));
    for (const QString& value : NonEmptyRowValues(rows, QLatin1String("Job Title")))
        lines.append(VCardLine("TITLE", EscapeVCardValue(value)));

    // Organization and department share one line: "ORG:" organization ";"
    // department, or ";" department when there is no organization.
    QStringList organizations;
    for (const QString& value : NonEmptyRowValues(rows, QLatin1String("Organization")))
        organizations.append(EscapeVCardValue(value));
    QString departments;
    for (const QString& value : NonEmptyRowValues(rows, QLatin1String("Department")))
        departments += QLatin1Char(';') + EscapeVCardValue(value);
    if (organizations.isEmpty() && !departments.isEmpty())
        organizations.append(QString());
    if (!organizations.isEmpty())
        organizations.last() += departments;
    for (const QString& organization : std::as_const(organizations))
        lines.append(VCardLine("ORG", organization));

    lines.append("PHOTO;ENCODING=BASE64;TYPE=JPEG:" + photoJpeg.toBase64());

    int labelGroup = 0;
    for (qsizetype keyIndex = kFirstVCardFieldKey; keyIndex < fieldKeys.size(); ++keyIndex) {
        const QString& fieldKey = fieldKeys.at(keyIndex);
        for (const ContactDetailsToShow& row : rows) {
            if (row.value.isEmpty() || row.key.compare(fieldKey, Qt::CaseInsensitive) != 0)
                continue;
            QByteArray property = FieldProperty(row.key);
            if (property.isEmpty())
                continue;
            QString value = EscapeVCardValue(row.value);
            // A value whose label names no type of its own kind (a web address
            // labelled "iPhone", a phone with a label of the user's) is written
            // as its kind, with the label beside it as address books read it.
            // A date or a related name keeps a line named after its own label
            // ("X-ANNIVERSARY"), never one of another kind (a date labelled
            // "Mobile" is no phone).
            const QByteArray kind = KindProperty(row.property);
            const bool labelOfAnotherKind = !kind.isEmpty() &&
                                            PropertyName(kind) != PropertyName(property) &&
                                            (!kind.startsWith("X-") || !property.startsWith("X-"));
            QByteArray labelLine;
            if (labelOfAnotherKind) {
                const QByteArray group = "item" + QByteArray::number(++labelGroup) + '.';
                property = group + kind;
                labelLine = VCardLine(group + "X-ABLabel", EscapeVCardValue(row.key));
            }
            if (PropertyName(property) == "BDAY") {
                const QString date = BirthdayVCardDate(row.value);
                if (date.isEmpty())
                    property = "X-BIRTHDAY";
                else
                    value = date;
            }
            // An address's text goes into the street part.
            if (PropertyName(property).endsWith("ADR"))
                value = QStringLiteral(";;") + value + QStringLiteral(";;;;");
            lines.append(VCardLine(property, value));
            if (!labelLine.isEmpty())
                lines.append(labelLine);
        }
    }
    lines.append("END:VCARD");
    return lines.join("\r\n") + "\r\n";
}

// Contact field keys and the labels of multi-values.
#include "contacts/ContactFields.h"

#include "contacts/ContactIndex.h"
#include "recovery/state/RecoveryWindowState.h"

#include <utility>

const QStringList& FixedContactFieldKeys()
{
    static const QStringList keys = {
        // Person fields
        "Image", "Contact Name", "Phonetic Name", "NickName", "Job Title", "Department",
        "Organization", "First Pronunciation", "Middle Pronunciation", "Last Pronunciation",
        "Maiden Name",
        // Phones
        "Home_Phone", "Work_Phone", "Mobile_Phone", "iPhone", "Main_Phone", "Home_Fax", "Work_Fax",
        "Pager", "Voice", "Other_Phone", "Phone",
        // E-mail
        "Email", "Home_Email", "Work_Email", "iCloud_Email", "Other_Email", "Profile",
        // Web
        "HomePage", "Url", "Home_Url", "Work_Url", "Other_Url",
        // Addresses
        "Address", "Home_Address", "Work_Address", "Other_Address",
        // Dates and note
        "Birthday", "Note", "Date", "Anniversary", "Other_Date",
        // Related names
        "Mother", "Father", "Parent", "Brother", "Sister", "Child", "Friend", "Spouse", "Partner",
        "Assistant", "Manager", "Domestic_Partner", "Referred_By", "Relative", "Relation",
        "Other_Relation",
        // Social profiles
        "Twitter", "Facebook", "Flickr", "linkedin", "Myspace", "sinaweibo",
        // Messengers
        "Skype", "MSN", "Facebook_Messenger", "GoogleTalk", "AIM", "Yahoo", "ICQ", "Jabber", "QQ",
        "GaduGadu",
        // The rest
        "Unknown", "Link_Contact"};
    return keys;
}

void InitializeContactFieldKeys()
{
    gContactFieldKeys = FixedContactFieldKeys();
}

void AddContactFieldKey(const QString& key)
{
    if (!key.isEmpty() && !gContactFieldKeys.contains(key, Qt::CaseInsensitive))
        gContactFieldKeys.append(key);
}

namespace {

// The generic key of an unlabelled multi-value.
QString UnlabelledKey(int property)
{
    switch (property) {
    case kPropertyPhone:
        return QStringLiteral("Phone");
    case kPropertyEmail:
        return QStringLiteral("Email");
    case kPropertyAddress:
        return QStringLiteral("Address");
    case kPropertyDate:
        return QStringLiteral("Date");
    case kPropertyUrl:
        return QStringLiteral("Url");
    case kPropertyRelatedName:
        return QStringLiteral("Relation");
    default:
        return QStringLiteral("unknown");
    }
}

// The key of a multi-value labelled "Other" (or carrying no label row).
QString OtherKey(int property, const QString& fallback)
{
    switch (property) {
    case kPropertyRelatedName:
        return QStringLiteral("Other_Relation");
    case kPropertyPhone:
        return QStringLiteral("Other_Phone");
    case kPropertyUrl:
        return QStringLiteral("Other_Url");
    case kPropertyEmail:
        return QStringLiteral("Other_Email");
    case kPropertyDate:
        return QStringLiteral("Other_Date");
    case kPropertyAddress:
        return QStringLiteral("Other_Address");
    case kPropertySocialProfile:
        return QStringLiteral("Social Profile");
    case kPropertyInstantMessage:
        return QStringLiteral("Instant Message");
    case kPropertyNone:
        return QStringLiteral("Unknown");
    default:
        return fallback;
    }
}

// The key of a multi-value labelled "Work" or "Home" (prefix "Work_" or "Home_").
QString PlaceKey(int property, const QString& place, const QString& labelText)
{
    switch (property) {
    case kPropertyPhone:
        return place + QStringLiteral("_Phone");
    case kPropertyUrl:
        return place + QStringLiteral("_Url");
    case kPropertyEmail:
        return place + QStringLiteral("_Email");
    case kPropertyAddress:
        return place + QStringLiteral("_Address");
    default:
        return labelText;
    }
}

// The key of a label text (steps after "Other", "Work" and "Home"); an empty
// text when the label is a custom one.
QString NamedLabelKey(const QString& labelText)
{
    static const std::pair<const char*, const char*> anyCase[] = {
        {"HomeFax", "Home_Fax"},    {"WorkFax", "Work_Fax"}, {"ICloud", "iCloud_Email"},
        {"Mobile", "Mobile_Phone"}, {"Main", "Main_Phone"},
    };
    for (const auto& [label, key] : anyCase) {
        if (labelText.compare(QLatin1String(label), Qt::CaseInsensitive) == 0)
            return QLatin1String(key);
    }
    // Exact spellings only: the device writes "facebook" for the messenger
    // and "Facebook" for the profile.
    static const std::pair<const char*, const char*> exact[] = {
        {"facebook", "Facebook_Messenger"},
        {"Facebook", "Facebook"},
        {"referred by", "Referred_By"},
        {"domestic partner", "Domestic_Partner"},
        {"Anniversary", "Anniversary"},
        {"iPhone", "iPhone"},
        {"Pager", "Pager"},
        {"AIM", "AIM"},
        {"GaduGadu", "GaduGadu"},
        {"GoogleTalk", "GoogleTalk"},
        {"ICQ", "ICQ"},
        {"Jabber", "Jabber"},
        {"MSN", "MSN"},
        {"QQ", "QQ"},
        {"Skype", "Skype"},
        {"Yahoo", "Yahoo"},
        {"Assistant", "Assistant"},
        {"Brother", "Brother"},
        {"Father", "Father"},
        {"Child", "Child"},
        {"Friend", "Friend"},
        {"Manager", "Manager"},
        {"Mother", "Mother"},
        {"Parent", "Parent"},
        {"Sister", "Sister"},
        {"Partner", "Partner"},
        {"Spouse", "Spouse"},
        {"flickr", "Flickr"},
        {"linkedin", "linkedin"},
        {"myspace", "Myspace"},
        {"sinaweibo", "sinaweibo"},
        {"twitter", "twitter"},
        {"HomePage", "HomePage"},
    };
    for (const auto& [label, key] : exact) {
        if (labelText == QLatin1String(label))
            return QLatin1String(key);
    }
    return QString();
}

QString LabelKey(int property, int label)
{
    if (label == 0)
        return UnlabelledKey(property);
    if (label < 0)
        return OtherKey(property, QStringLiteral("unknown"));
    const auto found = CurrentContactIndex().labelByNumber.constFind(label);
    if (found == CurrentContactIndex().labelByNumber.constEnd())
        return QStringLiteral("unknown");
    const QString& labelText = *found;
    if (labelText.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0)
        return OtherKey(property, labelText);
    if (labelText.compare(QLatin1String("Work"), Qt::CaseInsensitive) == 0)
        return PlaceKey(property, QStringLiteral("Work"), labelText);
    if (labelText.compare(QLatin1String("Home"), Qt::CaseInsensitive) == 0)
        return PlaceKey(property, QStringLiteral("Home"), labelText);
    const QString namedKey = NamedLabelKey(labelText);
    return namedKey.isEmpty() ? labelText : namedKey;
}

} // namespace

QString ContactLabelKey(int property, int label)
{
    const QString key = LabelKey(property, label);
    // Custom labels, and the few keys the mapping gives that the fixed list
    // lacks ("Instant Message", "Social Profile", "Home" of a date), join the
    // list so that the writers, which walk it, emit their rows.
    AddContactFieldKey(key);
    return key;
}

QString AddressEntryKeyName(int entryKey)
{
    return CurrentContactIndex().entryKeyByNumber.value(entryKey, QStringLiteral("unknown"));
}

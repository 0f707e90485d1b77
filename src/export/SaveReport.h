// What a save did: the items it could not save and why, whether it was
// stopped, and the message that tells the user at its end.
#pragma once

#include <QList>
#include <QString>

// One checked item the save could not write.
struct NotSavedItem
{
    // What the user knows it by: a file or record name, or a page.
    QString item;
    // Why, in a sentence.
    QString reason;
};

class SaveReport
{
public:
    void AddNotSaved(const QString& item, const QString& reason)
    {
        m_notSaved.append({item, reason});
    }
    void MarkStopped() { m_stopped = true; }

    const QList<NotSavedItem>& NotSaved() const { return m_notSaved; }
    bool Stopped() const { return m_stopped; }
    void Clear()
    {
        m_notSaved.clear();
        m_stopped = false;
    }

private:
    QList<NotSavedItem> m_notSaved;
    bool m_stopped = false;
};

// The texts of the one message box that ends a save.
struct SaveEndMessage
{
    // True when the box is a warning (something was not saved, or stopped).
    bool warning = false;
    QString text;
    QString informativeText;
    // One line per item not saved ("item: reason"); empty when none.
    QString detailedText;
};

// The end message of a save into `savedFolder`: finished; finished with
// items not saved; or stopped, saying what was kept. A stopped save is never
// called finished. A non-empty `resultsNotice` (the results saved are those of
// a stopped scan) is the informative text's first sentence.
SaveEndMessage ComposeSaveEndMessage(const SaveReport& report, const QString& savedFolder,
                                     const QString& resultsNotice = QString());

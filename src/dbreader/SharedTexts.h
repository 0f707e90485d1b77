// One stored copy per distinct text of a walk: a text that many records
// repeat (a chat member's number, a sender's name) is kept once and shared
// by every record that holds it, as Utf8Text copies share their bytes.
#pragma once

#include "dbreader/Utf8Text.h"

#include <QSet>

class SharedTexts
{
public:
    // The copy kept of a text equal to this one, or this one, now kept.
    Utf8Text Shared(const Utf8Text& text)
    {
        if (text.isEmpty())
            return text;
        const auto kept = m_texts.constFind(text);
        if (kept != m_texts.constEnd())
            return *kept;
        m_texts.insert(text);
        return text;
    }

    void Reset() { m_texts = {}; }

private:
    QSet<Utf8Text> m_texts;
};

// Case-folded keys of texts for hash lookups that ignore case.
#include "scan/CaseFoldKey.h"

#include <QHash>

QString FoldedText(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    const qsizetype length = text.size();
    for (qsizetype index = 0; index < length; ++index) {
        char32_t codePoint = text.at(index).unicode();
        // A surrogate without its partner is not joined; it goes through the folding alone as a
        // single unit.
        if (QChar::isHighSurrogate(codePoint) && index + 1 < length &&
            text.at(index + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
            ++index;
        }
        const char32_t foldedPoint = QChar::toCaseFolded(codePoint);
        // Code points above U+FFFF go back as two units: U+10400 folds to U+10428, stored as D801
        // DC28.
        if (QChar::requiresSurrogates(foldedPoint)) {
            folded += QChar(QChar::highSurrogate(foldedPoint));
            folded += QChar(QChar::lowSurrogate(foldedPoint));
        } else {
            folded += QChar(char16_t(foldedPoint));
        }
    }
    return folded;
}

// Texts equal ignoring case get equal hashes, but different texts may collide, so a match still
// needs EqualIgnoringCase.
size_t HashIgnoringCase(const QString& text)
{
    return qHash(FoldedText(text));
}

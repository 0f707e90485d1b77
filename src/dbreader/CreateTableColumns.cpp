// Reading the column list of a CREATE TABLE statement as SQLite tokenizes it.
//
//   CREATE [TEMP | TEMPORARY] TABLE [IF NOT EXISTS] [schema .] name
//     ( column-def , ... [, table-constraint , ...] ) [table-options]
//
//   column-def        name [type] [column-constraint ...]
//   table-constraint  [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE (...) |
//                     CHECK (...) | FOREIGN KEY (...) REFERENCES ...
//
// Between any two tokens there may be blanks, tabs, line breaks, "--"
// comments (to the end of the line) and "/* */" comments. A name is a bare
// word or is quoted as "name", [name], `name` or 'name' (a doubled quote
// inside stands for one). Types, defaults and checks may hold parentheses
// and commas of their own: only a comma outside every parenthesis ends a
// definition. Once a table constraint begins, no column follows.
#include "dbreader/CreateTableColumns.h"

#include <QStringView>

namespace {

struct Token
{
    enum Kind
    {
        Word,   // a bare name or keyword
        Quoted, // a quoted name or string (text without its quotes)
        Number,
        Symbol, // one character: ( ) , . ; and the operators
        End,
        Bad, // an unclosed quote or bracket
    };
    Kind kind = End;
    QString text;

    bool IsSymbol(char symbol) const
    {
        return kind == Symbol && text.size() == 1 && text[0] == QLatin1Char(symbol);
    }
    bool IsKeyword(const char* keyword) const
    {
        return kind == Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool IsName() const { return kind == Word || kind == Quoted; }
};

// The characters SQLite counts as white space between tokens.
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

// Letters, digits, "_", "$" and every character beyond ASCII may form a word.
bool IsWordCharacter(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == QLatin1Char('_') ||
           c == QLatin1Char('$');
}

class Tokenizer
{
public:
    explicit Tokenizer(QStringView text) : m_text(text) {}

    Token Next()
    {
        SkipBlanksAndComments();
        Token token;
        if (m_position >= m_text.size())
            return token;
        const QChar c = m_text[m_position];
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('\''))
            return Quoted(c);
        if (c == QLatin1Char('['))
            return Bracketed();
        if (IsWordCharacter(c)) {
            const qsizetype start = m_position;
            while (m_position < m_text.size() && IsWordCharacter(m_text[m_position]))
                ++m_position;
            token.kind = c.isDigit() ? Token::Number : Token::Word;
            token.text = m_text.mid(start, m_position - start).toString();
            return token;
        }
        token.kind = Token::Symbol;
        token.text = QString(c);
        ++m_position;
        return token;
    }

private:
    void SkipBlanksAndComments()
    {
        while (m_position < m_text.size()) {
            const QStringView rest = m_text.mid(m_position);
            if (IsBlank(rest[0])) {
                ++m_position;
            } else if (rest.startsWith(u"--")) {
                const qsizetype lineEnd = rest.indexOf(QLatin1Char('\n'));
                m_position = lineEnd < 0 ? m_text.size() : m_position + lineEnd + 1;
            } else if (rest.startsWith(u"/*")) {
                // An unclosed comment runs to the end, as in SQLite.
                const qsizetype close = rest.indexOf(u"*/", 2);
                m_position = close < 0 ? m_text.size() : m_position + close + 2;
            } else {
                return;
            }
        }
    }

    // "...", `...` or '...', a doubled quote standing for one.
    Token Quoted(QChar quote)
    {
        Token token;
        for (qsizetype i = m_position + 1; i < m_text.size(); ++i) {
            if (m_text[i] != quote) {
                token.text += m_text[i];
            } else if (i + 1 < m_text.size() && m_text[i + 1] == quote) {
                token.text += quote;
                ++i;
            } else {
                token.kind = Token::Quoted;
                m_position = i + 1;
                return token;
            }
        }
        token.kind = Token::Bad;
        m_position = m_text.size();
        return token;
    }

    // [...], which has no escape: the first "]" closes it.
    Token Bracketed()
    {
        Token token;
        const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_position + 1);
        if (close < 0) {
            token.kind = Token::Bad;
            m_position = m_text.size();
            return token;
        }
        token.kind = Token::Quoted;
        token.text = m_text.mid(m_position + 1, close - m_position - 1).toString();
        m_position = close + 1;
        return token;
    }

    QStringView m_text;
    qsizetype m_position = 0;
};

// The words that begin a table constraint instead of a column.
bool BeginsTableConstraint(const Token& token)
{
    for (const char* keyword : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"}) {
        if (token.IsKeyword(keyword))
            return true;
    }
    return false;
}

// Reads the statement up to and including the "(" that opens the column list.
bool ReadUpToColumnList(Tokenizer& tokens)
{
    Token token = tokens.Next();
    if (!token.IsKeyword("CREATE"))
        return false;
    token = tokens.Next();
    if (token.IsKeyword("TEMP") || token.IsKeyword("TEMPORARY"))
        token = tokens.Next();
    if (!token.IsKeyword("TABLE"))
        return false;
    token = tokens.Next();
    if (token.IsKeyword("IF")) {
        if (!tokens.Next().IsKeyword("NOT") || !tokens.Next().IsKeyword("EXISTS"))
            return false;
        token = tokens.Next();
    }
    if (!token.IsName())
        return false;
    token = tokens.Next();
    if (token.IsSymbol('.')) {
        if (!tokens.Next().IsName())
            return false;
        token = tokens.Next();
    }
    return token.IsSymbol('(');
}

enum class DefinitionEnd
{
    Comma,      // another definition follows
    ListClosed, // the ")" that closes the column list
    Unreadable,
};

// Skips the rest of one definition, over parentheses of its own.
DefinitionEnd SkipDefinition(Tokenizer& tokens)
{
    int depth = 0;
    for (;;) {
        const Token token = tokens.Next();
        if (token.kind == Token::End || token.kind == Token::Bad)
            return DefinitionEnd::Unreadable;
        if (token.IsSymbol('(')) {
            ++depth;
        } else if (token.IsSymbol(')')) {
            if (depth == 0)
                return DefinitionEnd::ListClosed;
            --depth;
        } else if (token.IsSymbol(',') && depth == 0) {
            return DefinitionEnd::Comma;
        }
    }
}

} // namespace

bool DeclaredColumnNames(const QString& statement, QStringList& names)
{
    names.clear();
    Tokenizer tokens(statement);
    if (!ReadUpToColumnList(tokens))
        return false;
    QStringList declared;
    bool inConstraints = false;
    for (;;) {
        // Every definition, column or constraint, begins with a word.
        const Token first = tokens.Next();
        if (!first.IsName())
            return false;
        inConstraints = inConstraints || BeginsTableConstraint(first);
        if (!inConstraints)
            declared.append(first.text);
        const DefinitionEnd end = SkipDefinition(tokens);
        if (end == DefinitionEnd::Unreadable)
            return false;
        if (end == DefinitionEnd::ListClosed)
            break;
    }
    if (declared.isEmpty())
        return false;
    names = declared;
    return true;
}

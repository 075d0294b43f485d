/*
 * Cuts a command line into words in one pass; quotes change how characters join the current word
 * but do not end it, so a"b c"d gives the single word ab cd.
 */
#include "ShellWords.h"

namespace shellwords {

QStringList split(QStringView text)
{
    QStringList words;
    QString word;
    bool inWord = false; // "" is a word of its own
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (inWord) words << std::exchange(word, QString());
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\'') {
            for (++i; i < text.size() && text[i] != u'\''; ++i)
                word += text[i];
        } else if (c == u'"') {
            for (++i; i < text.size() && text[i] != u'"'; ++i) {
                // Before any other character the backslash stays: "a\b" keeps all three
                // characters.
                if (text[i] == u'\\' && i + 1 < text.size() && QStringView(u"\"\\$`").contains(text[i + 1]))
                    ++i;
                word += text[i];
            }
        } else if (c == u'\\' && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words << word;
    return words;
}

} // namespace shellwords

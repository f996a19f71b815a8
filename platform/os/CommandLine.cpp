#include "platform/os/CommandLine.h"

namespace os2 {

QStringList SplitArguments(const QString& parameters)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    auto finish = [&] {
        if (current.startsWith(u'"'))
            current.remove(0, 1);
        if (current.endsWith(u'"'))
            current.chop(1);
        arguments << current;
        current.clear();
        inArgument = false;
    };
    for (const QChar c : parameters) {
        if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument)
                finish();
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        current += c;
        inArgument = true;
    }
    if (inArgument)
        finish();
    return arguments;
}

std::optional<QString> QuoteArgument(const QString& argument)
{
    if (argument.contains(QChar(0)))
        return std::nullopt;
    // Splitting strips at most one quote at each end, so these four are the only texts
    // that can give the argument back; the first that does, with its quotes balanced so
    // that the blank after it still ends it, is the one.
    const QString quote(u'"');
    for (const QString& candidate :
         {argument, quote + argument + quote, quote + argument, argument + quote}) {
        if (candidate.count(u'"') % 2 == 0 && SplitArguments(candidate) == QStringList{argument})
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> QuoteArguments(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        const std::optional<QString> one = QuoteArgument(argument);
        if (!one)
            return std::nullopt;
        quoted << *one;
    }
    return quoted.join(u' ');
}

std::optional<QString> QuoteAsOneArgument(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
    if (quoted.count(u'"') % 2 == 0 && SplitArguments(quoted) == QStringList{text})
        return quoted;
    return QuoteArgument(text);
}

} // namespace os2

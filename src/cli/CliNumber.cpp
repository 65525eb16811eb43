#include "cli/CliNumber.h"

#include "cli/CliCommand.h"

#include <QRegularExpression>
#include <cmath>

std::optional<double> cliNumber(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> cliNumberOption(const QCommandLineParser& parser, const QString& name)
{
    const QString text = parser.value(name);
    const std::optional<double> number = cliNumber(text);
    if (!number)
        cliErr() << "drivetally-cli: --" << name << " takes a number written plainly (as 7.75), "
                 << "not \"" << text << "\".\n";
    return number;
}

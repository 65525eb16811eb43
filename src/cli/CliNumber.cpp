#include "cli/CliNumber.h"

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

bool isCliNumber(const QString& text)
{
    return cliNumber(text).has_value();
}

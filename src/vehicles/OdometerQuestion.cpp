#include "vehicles/OdometerQuestion.h"

#include "common/Format.h"
#include "common/NumberParse.h"
#include "common/Prompts.h"
#include "common/Rounding.h"

#include <cmath>
#include <limits>

QString currentOdometerQuestion(const QString& automobileName, bool metric)
{
    return (metric ? QStringLiteral("The database currently contains the kilometers stated below "
                                    "as your current kilometers for the ")
                   : QStringLiteral("The database currently contains the mileage stated below as "
                                    "your current mileage for the "))
        + automobileName + QStringLiteral(".  Would you like to update this number?");
}

QString notAValidNumber()
{
    return QStringLiteral("The value you entered is not a valid number");
}

std::optional<qint32> askCurrentOdometer(Prompts& prompts, const QString& automobileName,
    bool metric, qint64 recorded, const QLocale& locale)
{
    const QString offered = numberToText(static_cast<double>(recorded));
    const QString question = currentOdometerQuestion(automobileName, metric);
    QString suggested = offered;
    for (;;) {
        const std::optional<QString> answer = prompts.askText(question, suggested);
        if (!answer || answer->isEmpty() || *answer == offered)
            return std::nullopt;
        const std::optional<double> value = parseNumber(*answer, locale, NumberReading::Grouped);
        if (value && std::isfinite(*value)) {
            const double whole = roundHalfEven(*value);
            if (whole >= std::numeric_limits<qint32>::min()
                && whole <= std::numeric_limits<qint32>::max())
                return static_cast<qint32>(whole);
        }
        prompts.inform(notAValidNumber(), Prompts::Icon::Information);
        suggested = *answer;
    }
}

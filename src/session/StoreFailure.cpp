#include "session/StoreFailure.h"

#include "store/StoreError.h"

QString failureReason(const StoreError& error)
{
    switch (error.kind()) {
    case StoreError::Kind::Busy:
        return QStringLiteral("another program is using the database");
    case StoreError::Kind::ReadOnly:
        return QStringLiteral("the database or its folder cannot be written to");
    case StoreError::Kind::NotFound:
        return QStringLiteral("the file is not there");
    case StoreError::Kind::NotADatabase:
        // The engine's words are kept for the curious; ours say it first.
        if (error.engineText().startsWith(QLatin1String("the ")))
            return error.engineText();
        return QStringLiteral("the file is damaged or is not a Drivetally database (%1)")
            .arg(error.engineText());
    case StoreError::Kind::Missing:
    case StoreError::Kind::Engine:
        break;
    }
    return error.engineText().isEmpty() ? error.doing() : error.engineText();
}

#include "command.h"

#include <QtCore/QString>

int runCharsets(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}

int runCharset(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}

int runEntities(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}


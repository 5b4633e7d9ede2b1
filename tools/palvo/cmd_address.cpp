#include "command.h"

#include <QtCore/QString>

int runAddress(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}

int runMailto(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}


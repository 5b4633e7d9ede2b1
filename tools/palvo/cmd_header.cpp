#include "command.h"

#include <QtCore/QString>

int runHeader(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}


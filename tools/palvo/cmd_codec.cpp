#include "command.h"

#include <QtCore/QString>

int runEncode(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}

int runDecode(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}

int runBase45Decode(const QStringList &)
{
    return fail(ExitFailure, QStringLiteral("this command is not built yet"));
}


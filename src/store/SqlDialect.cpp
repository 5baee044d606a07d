/*
 * Wraps names in double quotes for use in SQL text.
 */
#include "store/SqlDialect.h"

QString SqlDialect::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // An undoubled inner quote would end the identifier early; a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

#include "store/TableInfo.h"

#include "store/SqlDialect.h"

int TableInfo::indexOf(const QString &field) const
{
    // The exact spelling first: most callers write the name as the table does,
    // and it saves folding the name on every read.
    const auto exact = m_exact.constFind(field);
    if (exact != m_exact.constEnd())
        return exact.value();
    return m_folded.value(field.toCaseFolded(), -1);
}

void TableInfo::buildLookup()
{
    m_exact.clear();
    m_folded.clear();
    QStringList quoted;
    for (int i = 0; i < fields.size(); ++i) {
        m_exact.insert(fields[i].name, i);
        const QString folded = fields[i].name.toCaseFolded();
        if (!m_folded.contains(folded))
            m_folded.insert(folded, i);
        quoted << SqlDialect::quoteIdentifier(fields[i].name);
    }
    quotedName = SqlDialect::quoteIdentifier(name);
    columnList = quoted.join(QStringLiteral(", "));
}

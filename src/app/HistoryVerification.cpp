/*
 * Checks the history of each schema database that has the history table and turns the outcome into
 * text. verify() opens each such file and lets it check its own chain; allFit() and report() work
 * on the findings it returns.
 */
#include "app/HistoryVerification.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <algorithm>

namespace HistoryVerification {

QList<Finding> verify(const StoreLocation &location, const QString &databasePassword)
{
    QList<Finding> findings;
    for (const DatabaseDef &database : Schema::databases()) {
        const bool keepsHistory = std::any_of(database.tables.cbegin(), database.tables.cend(), [](const TableDef &t) {
            return t.name == Schema::historyTable();
        });
        if (!keepsHistory)
            continue;
        Finding finding;
        finding.fileName = database.fileName;
        Database::Options options;
        options.readOnly = true;
        // A file that does not open still yields a finding, so it appears in report() and makes
        // allFit() false.
        if (const std::unique_ptr<Database> opened =
                Database::open(location, database.fileName, databasePassword, nullptr, options)) {
            finding.opened = true;
            finding.check = opened->checkHistory();
        }
        findings << finding;
    }
    return findings;
}

bool allFit(const QList<Finding> &findings)
{
    // An empty list counts as fitting, since all_of is true for no elements.
    return std::all_of(findings.cbegin(), findings.cend(),
                       [](const Finding &finding) { return finding.opened && finding.check.fits(); });
}

QString report(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &finding : findings) {
        lines << finding.fileName + QStringLiteral(": ")
                + (finding.opened ? finding.check.message() : QStringLiteral("pliku nie można otworzyć."));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace HistoryVerification

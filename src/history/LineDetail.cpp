/*
 * Builds the two panes of a line's detail. For an ordinary line they hold the row's own values.
 * For a file replacement the row's before and after are SHA-256 sums, and versionPane passes them
 * with the path in field to the reader to get the text of that version.
 */
#include "history/LineDetail.h"

#include "richtext/RtfReader.h"
#include "store/HistoryEvents.h"

#include <QTextDocument>

namespace LineDetail {

bool isFileReplacement(const HistoryLine &row)
{
    return row.event == HistoryEvent::FileReplaced;
}

QString plainText(const QByteArray &bytes)
{
    QTextDocument document;
    RtfReader::read(bytes, document);
    return document.toPlainText();
}

namespace {
Pane versionPane(const QString &title, const HistoryLine &row, const QString &sha256, const FileVersionReader &versions)
{
    // The text starts as the missing-version notice and stays so when there is no reader, or when
    // it reports neither bytes nor damage.
    Pane pane{title + QStringLiteral(" (SHA-256 ") + sha256 + QLatin1Char(')'), missingVersion()};
    if (sha256.isEmpty()) {
        pane.text.clear(); // a file that did not exist before
        pane.title = title;
        return pane;
    }
    if (versions) {
        const FileVersion version = versions(row.field, sha256);
        if (version.bytes)
            pane.text = plainText(*version.bytes);
        else if (version.damaged)
            pane.text = damagedVersion();
    }
    return pane;
}
} // namespace

Panes panes(const HistoryLine &row, const FileVersionReader &versions)
{
    if (!isFileReplacement(row))
        return {{QStringLiteral("Przed"), row.before}, {QStringLiteral("Po"), row.after}};
    return {versionPane(QStringLiteral("Przed"), row, row.before, versions),
            versionPane(QStringLiteral("Po"), row, row.after, versions)};
}

} // namespace LineDetail

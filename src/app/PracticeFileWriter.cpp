#include "app/PracticeFileWriter.h"

#include "app/Program.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/FileVersions.h"
#include "store/HistoryContext.h"
#include "store/HistoryEvents.h"
#include "store/HistoryLine.h"
#include "store/Schema.h"

namespace PracticeFileWriter {

namespace {

HistoryLine replacementLine(const QString &relativePath, const QString &former, const QString &current, qint64 patient)
{
    return {.event = HistoryEvent::FileReplaced, .patient = patient, .field = relativePath, .before = former, .after = current};
}

// Whether the line of `replacement` is in the history already (the kill came
// after it): a line of that file and both hashes from the note's time on.
std::optional<bool> hasLine(Database &database, const FileVersions::Pending &replacement)
{
    const Criterion same = Criterion::exactly(QStringLiteral("Zdarzenie"), HistoryEvent::FileReplaced)
                           && Criterion::exactly(QStringLiteral("Pole"), replacement.relativePath)
                           && Criterion::exactly(QStringLiteral("Przed"), replacement.former)
                           && Criterion::exactly(QStringLiteral("Po"), replacement.current)
                           && Criterion::atLeast(QStringLiteral("CzasUTC"), replacement.note.since);
    const auto page = database.readPageDescending(Schema::historyTable(), same, 0, 1);
    if (!page)
        return std::nullopt;
    return !page->isEmpty();
}

} // namespace

bool write(Program &program, const QString &path, const QByteArray &bytes, qint64 patientId)
{
    // Spelt as the history's lines spell their time (store/HistoryChain).
    const FileVersions::Note note{
        .patient = patientId,
        .since = program.historyContext().currentTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")),
        .user = program.historyContext().user};
    const std::optional<FileVersions::Replacement> replacement = FileVersions::replace(program.AppDir, path, bytes, note);
    if (!replacement)
        return false;
    // The text is saved whatever the history says: a line that cannot be
    // written is in the log, and its note stays for the next start to write it.
    if (replacement->replaced()
        && program.appendHistory(replacementLine(FileVersions::relativePath(program.AppDir, path), replacement->former,
                                                 replacement->current, patientId)))
        FileVersions::settle(replacement->noteFile);
    return true;
}

void writeMissingLines(Program &program)
{
    const QList<FileVersions::Pending> notes = FileVersions::pending(program.AppDir);
    if (notes.isEmpty())
        return;
    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    if (!database)
        return;
    HistoryContext &context = program.historyContext();
    const QString loggedIn = context.user;
    for (const FileVersions::Pending &each : notes) {
        if (each.renamed) {
            const std::optional<bool> written = hasLine(*database, each);
            if (!written)
                continue;
            // The line names who replaced the file, not who logged in now.
            context.user = each.note.user;
            const bool appended = *written
                || database->appendHistory(replacementLine(each.relativePath, each.former, each.current, each.note.patient));
            context.user = loggedIn;
            if (!appended)
                continue;
        }
        FileVersions::settle(each.noteFile);
    }
}

} // namespace PracticeFileWriter

#include "app/PracticeFileWriter.h"

#include "app/Program.h"
#include "store/FileVersions.h"
#include "store/HistoryEvents.h"
#include "store/HistoryLine.h"

namespace PracticeFileWriter {

bool write(Program &program, const QString &path, const QByteArray &bytes, qint64 patientId)
{
    const std::optional<FileVersions::Replacement> replacement = FileVersions::replace(program.AppDir, path, bytes);
    if (!replacement)
        return false;
    // The text is saved whatever the history says: a line that cannot be
    // written is in the log, and the former version is kept regardless.
    if (replacement->replaced())
        program.appendHistory({.event = HistoryEvent::FileReplaced,
                               .patient = patientId,
                               .field = FileVersions::relativePath(program.AppDir, path),
                               .before = replacement->former,
                               .after = replacement->current});
    return true;
}

} // namespace PracticeFileWriter

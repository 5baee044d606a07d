#include "app/PracticeFileWriter.h"

#include "app/Program.h"
#include "store/FileVersions.h"

namespace PracticeFileWriter {

bool write(Program &program, const QString &path, const QByteArray &bytes, qint64 patientId)
{
    const std::optional<FileVersions::Replacement> replacement = FileVersions::replace(program.AppDir, path, bytes);
    if (!replacement)
        return false;
    Q_UNUSED(patientId);
    return true;
}

} // namespace PracticeFileWriter

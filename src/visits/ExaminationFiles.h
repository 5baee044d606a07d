#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The three examination texts of a visit: where each visit's text and each
// template lives, which phrase database serves its fields, and how a new field
// is numbered.
namespace ExaminationFiles {

enum class Text { Interview, Physical, Additional };

// "w", "b", "d": the mark of a text with unsaved changes.
QString mark(Text text);
// The text of a mark; false for any other value.
bool fromMark(const QString &mark, Text *text);
// "Wywiad.mdb", "Badanie.mdb", "Dodatkowe.mdb".
QString phraseDatabase(Text text);
// The dictionary target of its phrases: "Wywiad", "BadanieF", "BadanieD".
QString dictionaryTarget(Text text);

// The examinations of "Badania dod.", in the chooser's order.
const QStringList &additionalExaminations();

// AppDir + "wizyty/w17.atx", "wizyty/b17.atx", "wizyty/baddod/dMorfologia krwi17.atx".
// `examination` is used by the additional examinations only and must be one of
// additionalExaminations(); empty text otherwise, so no name can leave the folder.
QString visitFile(const QString &appDir, Text text, int visitId, const QString &examination = {});
// AppDir + "szablony/wywiad.atx", "szablony/badanie.atx", "szablony/baddod/RTG.atx".
QString templateFile(const QString &appDir, Text text, const QString &examination = {});

// The number of a new field: the count of the phrase database's tables, or
// the next one after it that is not `taken` (a table of that name exists, or a
// field of the text already has it). Never below 1.
int nextFieldNumber(int tableCount, const std::function<bool(int)> &taken);

} // namespace ExaminationFiles

/*
 * Drives a RichTextEdit widget as an application would: through its setters, typed keys, mouse
 * clicks, the clipboard and files on disk, then compares text, selection, formats, signals and
 * load results. A fresh, shown widget is built before a test and destroyed after it, so document
 * state does not leak from one test to the next, while the temporary folder is shared by the whole
 * run. Positions are character offsets in which a paragraph break counts as one, and most expected
 * numbers come from counting letters in the sample strings. Tests that listen for a signal attach
 * the spy after preparing the text, so that only the action under test is counted.
 */
#include "support/Typing.h"

#include "DocumentDescription.h"

#include "richtext/RichTextEdit.h"
#include "richtext/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QTextTable>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The middle of the character at `position`, in viewport coordinates.
QPoint pointOfCharacter(RichTextEdit &edit, int position)
{
    // Averages the caret's x before and after the character, so both positions must lie on one
    // visual line and `position + 1` must still be inside the document. Clicking the middle
    // instead of an edge leaves no doubt about which character is hit.
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    const QRect before = edit.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = edit.cursorRect(cursor);
    return QPoint((before.center().x() + after.center().x()) / 2, before.center().y());
}

} // namespace

// Qt Test finds the tests as private slots through the meta-object, so a new test has to be
// declared in this section to run. A slot named after a test with `_data` added supplies the rows
// for that test.
class RichTextEditTest : public QObject
{
    Q_OBJECT

private slots:
    // Run by Qt Test around each test function, and for tests with rows around each row, so one
    // row never sees the text another row left.
    void init();
    void cleanup();

    void typingMarksTheDocumentUnsaved();
    void replacingTheDocumentLeavesItSaved();
    void selectionStartLengthAndReplacement();
    void fontOfTheSelection();
    void fieldMarkOnTheSelection();
    void fieldAtTheCaret_data();
    void fieldAtTheCaret();
    void clickOnAFieldActivatesIt();
    void rightButtonReportsItsPositionAndKeepsTheSelection();
    void saveAndLoadKeepFormattingAndFields();
    void loadAndSaveFailures();
    void onlyWholeRtfIsLoaded_data();
    void onlyWholeRtfIsLoaded();
    void pasteTakesInWhatAFileKeeps_data();
    void pasteTakesInWhatAFileKeeps();
    void saveLeavesTheCaretWhereItWas();

private:
    // Owned by the test: created in init() and deleted in cleanup(). It has no parent that would
    // delete it.
    RichTextEdit *m_edit = nullptr;
    // Lives as long as the test object, so files written by one test or row stay there for later
    // ones. Reused names must be overwritten, and names expected to be missing must not be created
    // elsewhere.
    QTemporaryDir m_dir;
};

void RichTextEditTest::init()
{
    m_edit = new RichTextEdit;
    m_edit->resize(500, 300);
    m_edit->show();
    // Caret rectangles and mouse events need a window that is laid out and on screen, so the tests
    // wait for it here.
    QVERIFY(QTest::qWaitForWindowExposed(m_edit));
}

void RichTextEditTest::cleanup()
{
    // Runs even when a test stopped early at a failed check, because those macros only return from
    // the test function.
    delete m_edit;
    m_edit = nullptr;
}

void RichTextEditTest::typingMarksTheDocumentUnsaved()
{
    m_edit->setText(QStringLiteral("Wywiad"));
    QSignalSpy changed(m_edit, &RichTextEdit::changed);
    QVERIFY(!m_edit->isModified());

    m_edit->setFocus();
    // "Wywiad" has six letters, so 6 is the end of the text and the typed characters are appended.
    m_edit->setSelectionStart(6);
    typeText(m_edit, QStringLiteral(" ż"));

    QCOMPARE(m_edit->text(), QStringLiteral("Wywiad ż"));
    QVERIFY(m_edit->isModified());
    // One signal per typed character: the space and the "ż".
    QCOMPARE(changed.count(), 2);
}

void RichTextEditTest::replacingTheDocumentLeavesItSaved()
{
    const QString path = m_dir.filePath(QStringLiteral("a.rtf"));
    m_edit->setText(QStringLiteral("tekst"));
    QVERIFY(m_edit->save(path));
    m_edit->replaceSelection(QStringLiteral("x"));
    QVERIFY(m_edit->isModified());

    // Attached after the edit above, so the zero below covers clear(), load() and setText()
    // together: none of them counts as a change by the user.
    QSignalSpy changed(m_edit, &RichTextEdit::changed);
    m_edit->clear();
    QVERIFY(!m_edit->isModified());
    QVERIFY(m_edit->load(path));
    QVERIFY(!m_edit->isModified());
    m_edit->setText(QStringLiteral("nowy"));
    QVERIFY(!m_edit->isModified());
    QCOMPARE(changed.count(), 0);

    // An undo after loading must not bring back the text from before.
    QVERIFY(!m_edit->document()->isUndoAvailable());
}

void RichTextEditTest::selectionStartLengthAndReplacement()
{
    m_edit->setText(QStringLiteral("Ala ma kota\ni psa"));
    m_edit->setSelectionStart(4);
    m_edit->setSelectionLength(2);
    QCOMPARE(m_edit->selectionStart(), 4);
    QCOMPARE(m_edit->selectionLength(), 2);
    QCOMPARE(m_edit->selectedText(), QStringLiteral("ma"));

    // The caret ends up behind the new text: start 4 plus the five letters of "miała" gives 9,
    // with nothing selected.
    m_edit->replaceSelection(QStringLiteral("miała"));
    QCOMPARE(m_edit->text(), QStringLiteral("Ala miała kota\ni psa"));
    QCOMPARE(m_edit->selectionLength(), 0);
    QCOMPARE(m_edit->selectionStart(), 9);

    // The callers select everything with a length far past the end.
    m_edit->setSelectionStart(0);
    m_edit->setSelectionLength(30000000);
    QCOMPARE(m_edit->selectionLength(), m_edit->text().size());
    QCOMPARE(m_edit->selectedText(), m_edit->text());

    // Starts outside the text are clamped to its ends rather than refused: -5 becomes 0, and 1000
    // becomes 20, the text's length with the line break counted as one.
    m_edit->setSelectionStart(-5);
    QCOMPARE(m_edit->selectionStart(), 0);
    m_edit->setSelectionStart(1000);
    QCOMPARE(m_edit->selectionStart(), m_edit->text().size());
    m_edit->replaceSelection(QStringLiteral("!"));
    QVERIFY(m_edit->text().endsWith(QStringLiteral("psa!")));
}

void RichTextEditTest::fontOfTheSelection()
{
    m_edit->setText(QStringLiteral("Szanowna Pani"));
    // "Szanowna " takes positions 0 to 8, so 9 with length 4 is exactly "Pani".
    m_edit->setSelectionStart(9);
    m_edit->setSelectionLength(4);
    m_edit->setFontName(QStringLiteral("Liberation Serif"));
    m_edit->setFontSize(17);
    m_edit->setFontBold(true);

    QCOMPARE(m_edit->fontName(), QStringLiteral("Liberation Serif"));
    QCOMPARE(m_edit->fontSize(), 17.0);
    QVERIFY(m_edit->fontBold());

    // Only the selection took the font.
    m_edit->setSelectionStart(3);
    QVERIFY(!m_edit->fontBold());
    QVERIFY(m_edit->fontName() != QStringLiteral("Liberation Serif"));
    QVERIFY(m_edit->isModified());
}

void RichTextEditTest::fieldMarkOnTheSelection()
{
    m_edit->setText(QStringLiteral("Skarży się na ból głowy."));
    // Positions 14 to 22 hold "ból głowy", without the full stop.
    m_edit->setSelectionStart(14);
    m_edit->setSelectionLength(9);
    m_edit->setFieldMark(6);

    QTextCursor cursor(m_edit->document());
    // QTextCursor::charFormat() describes the character before the cursor, so position 16 reads
    // the "ó" at 15. That letter lies in both the marked range and the shorter range unmarked
    // below, which lets the same cursor check both steps.
    cursor.setPosition(16);
    QTextCharFormat format = cursor.charFormat();
    QCOMPARE(FieldMark::number(format), 6);
    QCOMPARE(format.foreground().color(), QColor(0, 128, 0));
    QCOMPARE(format.underlineStyle(), FieldMark::underlineStyle);

    m_edit->setSelectionStart(14);
    m_edit->setSelectionLength(3);
    m_edit->setFieldMark(0);
    // The format is a copy, so it has to be fetched again after the mark is removed. Removing a
    // mark must also take away its colour and underline, not just its number.
    format = cursor.charFormat();
    QCOMPARE(FieldMark::number(format), 0);
    QCOMPARE(format.foreground().color(), QColor(Qt::black));
    QCOMPARE(format.underlineStyle(), QTextCharFormat::NoUnderline);

    // Without a selection nothing is marked.
    m_edit->setSelectionStart(2);
    m_edit->setFieldMark(9);
    QCOMPARE(m_edit->fieldAt().number, 0);
}

void RichTextEditTest::fieldAtTheCaret_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // "Ból: " + field 4 "głowy" + " i " + field 5 "brzucha" + "\n" + field 5 "w nocy"
    QTest::addRow("before any field") << 1 << 0 << 1 << 0;
    // Fields are found on either side of the caret: 5 is the position before the "g" of "głowy"
    // and 10 the one after its "y", and both report field 4. At 11 neither neighbour is marked, so
    // the result is number 0 with the caret as start and length 0.
    QTest::addRow("at a field's start") << 5 << 4 << 5 << 5;
    QTest::addRow("inside") << 7 << 4 << 5 << 5;
    QTest::addRow("just after its end") << 10 << 4 << 5 << 5;
    QTest::addRow("between two fields") << 11 << 0 << 11 << 0;
    // Runs with the same number on both sides of a paragraph break make one span: "brzucha" (7),
    // the break (1) and "w nocy" (6) give 14 characters from 13, ending at 27.
    QTest::addRow("across a paragraph end") << 14 << 5 << 13 << 14;
    QTest::addRow("at the document's end") << 27 << 5 << 13 << 14;
}

void RichTextEditTest::fieldAtTheCaret()
{
    QTextCursor cursor(m_edit->document());
    cursor.insertText(QStringLiteral("Ból: "));
    cursor.insertText(QStringLiteral("głowy"), FieldMark::formatFor(4));
    // The format for number 0 is passed explicitly, since text inserted without a format would
    // take over the one of the field before it.
    cursor.insertText(QStringLiteral(" i "), FieldMark::formatFor(0));
    cursor.insertText(QStringLiteral("brzucha"), FieldMark::formatFor(5));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("w nocy"), FieldMark::formatFor(5));

    QFETCH(int, caret);
    m_edit->setSelectionStart(caret);
    const FieldMark::Span span = m_edit->fieldAt();
    QTEST(span.number, "number");
    QTEST(span.start, "start");
    QTEST(span.length, "length");
}

void RichTextEditTest::clickOnAFieldActivatesIt()
{
    m_edit->setText(QStringLiteral("Badanie: prawidłowe, bez zmian"));
    // "prawidłowe" occupies positions 9 to 18, and the comma follows at 19.
    m_edit->setSelectionStart(9);
    m_edit->setSelectionLength(10);
    m_edit->setFieldMark(6);
    m_edit->setSelectionStart(0);
    QSignalSpy activated(m_edit, &RichTextEdit::fieldActivated);

    QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, pointOfCharacter(*m_edit, 12));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toInt(), 6);
    // The caller reads the field at the caret the click placed.
    QCOMPARE(m_edit->fieldAt().number, 6);
    QCOMPARE(m_edit->fieldAt().start, 9);
    QCOMPARE(m_edit->fieldAt().length, 10);

    // Plain text, even right beside the field, activates nothing.
    QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, pointOfCharacter(*m_edit, 3));
    // The comma touches the field, and a caret at 19 would still report it through fieldAt().
    // Activation therefore has to depend on the character that was hit, not on the caret's field.
    QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, pointOfCharacter(*m_edit, 19));
    QCOMPARE(activated.count(), 1);
}

void RichTextEditTest::rightButtonReportsItsPositionAndKeepsTheSelection()
{
    m_edit->setText(QStringLiteral("Zaznaczony tekst"));
    m_edit->setSelectionStart(0);
    m_edit->setSelectionLength(10);
    QSignalSpy pressed(m_edit, &RichTextEdit::rightButtonPressed);

    // Character 13 lies in "tekst", outside the selected first ten letters. A press there must not
    // move the caret and drop the selection.
    const QPoint inViewport = pointOfCharacter(*m_edit, 13);
    QTest::mousePress(m_edit->viewport(), Qt::RightButton, {}, inViewport);
    QTest::mouseRelease(m_edit->viewport(), Qt::RightButton, {}, inViewport);

    QCOMPARE(pressed.count(), 1);
    // The signal carries coordinates of the widget itself, while the mouse event is sent in
    // viewport coordinates, hence the mapping.
    QCOMPARE(pressed.first().first().toPoint(), m_edit->viewport()->mapTo(m_edit, inViewport));
    QCOMPARE(m_edit->selectionLength(), 10);
}

void RichTextEditTest::saveAndLoadKeepFormattingAndFields()
{
    m_edit->setText(QStringLiteral("Pacjentka zgłasza duszność wysiłkową."));
    // Positions 18 to 25 are "duszność". The bold range 0 to 8 is "Pacjentka", so the field and
    // the font change do not overlap.
    m_edit->setSelectionStart(18);
    m_edit->setSelectionLength(8);
    m_edit->setFieldMark(12);
    m_edit->setSelectionStart(0);
    m_edit->setSelectionLength(9);
    m_edit->setFontBold(true);
    m_edit->setFontSize(15);
    const QString path = m_dir.filePath(QStringLiteral("w17.atx"));
    QVERIFY(m_edit->save(path));
    QVERIFY(!m_edit->isModified());

    // Loading into a second widget proves that the text, field and font come from the file and not
    // from state left in the first one.
    RichTextEdit other;
    QVERIFY(other.load(path));
    QCOMPARE(other.text(), m_edit->text());
    other.setSelectionStart(20);
    QCOMPARE(other.fieldAt().number, 12);
    QCOMPARE(other.fieldAt().start, 18);
    QCOMPARE(other.fieldAt().length, 8);
    other.setSelectionStart(3);
    QVERIFY(other.fontBold());
    QCOMPARE(other.fontSize(), 15.0);
}

void RichTextEditTest::loadAndSaveFailures()
{
    m_edit->setText(QStringLiteral("zostaje"));
    // A failed load must leave the current text alone, so the user does not lose a document by
    // choosing a bad file.
    QVERIFY(!m_edit->load(m_dir.filePath(QStringLiteral("brak.atx"))));
    QCOMPARE(m_edit->loadResult(), RichTextEdit::LoadResult::Unreadable);
    QCOMPARE(m_edit->text(), QStringLiteral("zostaje"));

    m_edit->replaceSelection(QStringLiteral("!"));
    QVERIFY(!m_edit->save(m_dir.filePath(QStringLiteral("no-such-folder/w1.atx"))));
    // After a failed save the document still counts as unsaved, since the change exists nowhere on
    // disk.
    QVERIFY(m_edit->isModified());

    // A folder in the file's place cannot be replaced.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("w2.atx")));
    QVERIFY(!m_edit->save(m_dir.filePath(QStringLiteral("w2.atx"))));
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("w2.atx"))).isDir());
}


void RichTextEditTest::onlyWholeRtfIsLoaded_data()
{
    using Result = RichTextEdit::LoadResult;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Result>("result");
    QTest::addRow("whole") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Tekst.\\par}") << Result::Loaded;
    QTest::addRow("whole, bytes after its end") << QByteArray("{\\rtf1 Tekst.}\r\n\0") << Result::Loaded;
    QTest::addRow("cut off in the font table") << QByteArray("{\\rtf1 {\\fonttbl") << Result::Unreadable;
    QTest::addRow("cut off in the text") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Pacjent zg") << Result::Unreadable;
    QTest::addRow("escaped braces are text") << QByteArray("{\\rtf1 a \\} b \\{ c}") << Result::Loaded;
    // The only closing brace is escaped and therefore text, so the outer group stays open and the
    // file counts as cut off.
    QTest::addRow("an escaped brace does not close") << QByteArray("{\\rtf1 a \\}") << Result::Unreadable;
    // The three bytes after `\bin3 ` are data, the fourth brace closes the inner group, and the
    // one after "koniec" closes the document. Counting all braces alike would end the document too
    // early.
    QTest::addRow("braces inside binary data") << QByteArray("{\\rtf1 {\\*\\x\\bin3 }}}} koniec}") << Result::Loaded;
    // A file with nothing in it, or only line ends, loads as an empty document instead of being
    // reported as damaged or foreign.
    QTest::addRow("empty file") << QByteArray() << Result::Loaded;
    QTest::addRow("blank lines") << QByteArray("\r\n\r\n") << Result::Loaded;
    // The missing RTF header decides before the braces do: the open brace here does not turn the
    // result into Unreadable.
    QTest::addRow("plain text") << QByteArray("zwykly tekst {") << Result::NotRtf;
    QTest::addRow("a .docx") << QByteArray("PK\x03\x04\x14\0\x06\0[Content_Types].xml", 30) << Result::NotRtf;
    // The length is given because the content holds zero bytes, at the first of which a plain C
    // string would end.
    QTest::addRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << Result::NotRtf;
}

void RichTextEditTest::onlyWholeRtfIsLoaded()
{
    QFETCH(QByteArray, content);
    QFETCH(RichTextEdit::LoadResult, result);
    const QString path = m_dir.filePath(QStringLiteral("cut.atx"));
    QFile file(path);
    // Rows share this file name, so the earlier content is truncated. Closing the file before
    // load() makes sure that the bytes have been written out.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    m_edit->setText(QStringLiteral("zostaje"));
    QCOMPARE(m_edit->load(path), result == RichTextEdit::LoadResult::Loaded);
    QCOMPARE(m_edit->loadResult(), result);
    if (result != RichTextEdit::LoadResult::Loaded)
        QCOMPARE(m_edit->text(), QStringLiteral("zostaje"));
    QCOMPARE(RichTextEdit::notRtfMessage(QStringLiteral("szablony/wywiad.atx")),
             QDir::toNativeSeparators(QStringLiteral("Plik szablony/wywiad.atx nie jest dokumentem RTF")));
}


void RichTextEditTest::pasteTakesInWhatAFileKeeps_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("taken");
    // KURANDIS_TEST_DATA has to be a string literal supplied by the build, because it is joined to
    // the file name at compile time.
    QFile referral(QStringLiteral(KURANDIS_TEST_DATA "/referral-office-suite.rtf"));
    QVERIFY(referral.open(QIODevice::ReadOnly));
    QTest::addRow("a word processor's RTF: lists, a table, a picture") << "text/rtf" << referral.readAll() << true;
    QTest::addRow("a web page's table in a table")
        << "text/html"
        << QByteArray("<table border=1><tr><td>RR</td><td><table><tr><td>120</td><td>80</td></tr></table></td></tr>"
                      "</table><ul><li>jeden</li><li><b>dwa</b></li></ul>")
        << true;
    // The object carries a displayable result, "x", yet the paste is still refused, as the
    // equation itself would be lost.
    QTest::addRow("an equation") << "text/rtf"
                                 << QByteArray("{\\rtf1 wz\\'f3r {\\object\\objemb{\\*\\objclass Equation.3}"
                                               "{\\*\\objdata 0102}{\\result x}} koniec}")
                                 << false;
    QTest::addRow("a picture that cannot be fetched")
        << "text/html" << QStringLiteral("<p>zdjęcie <img src=\"http://127.0.0.1:1/brak.png\" width=20 height=20></p>").toUtf8()
        << false;
}

void RichTextEditTest::pasteTakesInWhatAFileKeeps()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, content);
    QFETCH(bool, taken);
    m_edit->setText(QStringLiteral("Początek "));
    m_edit->setSelectionStart(9);
    QSignalSpy refused(m_edit, &RichTextEdit::pasteRefused);
    auto *data = new QMimeData;
    data->setData(type, content);
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    m_edit->paste();

    QCOMPARE(refused.count(), taken ? 0 : 1);
    // A refusal is complete: not even the readable text around the rejected part is inserted, and
    // the signal's argument holds the message for the user.
    if (!taken) {
        QCOMPARE(m_edit->text(), QStringLiteral("Początek "));
        QVERIFY(refused.first().first().toString().startsWith(QStringLiteral("Tego fragmentu nie można wkleić")));
        return;
    }
    // "Początek " alone has 9 characters. The web page row adds at least 15 more from its cell and
    // list texts, so passing 20 shows that content arrived.
    QVERIFY(m_edit->text().size() > 20);
    // What the control shows is what a saved file gives back.
    const QString file = m_dir.filePath(QStringLiteral("wklejony.rtf"));
    QVERIFY(m_edit->save(file));
    QTextDocument saved;
    QCOMPARE(RtfReader::load(file, saved), RtfReader::LoadResult::Loaded);
    QCOMPARE(describeDocument(saved), describeDocument(*m_edit->document()));
    // Equal descriptions would also result if the paste itself had dropped the structure, so a
    // table and a list are required explicitly.
    QVERIFY(describeDocument(saved).contains(QStringLiteral("table ")));
    QVERIFY(describeDocument(saved).contains(QStringLiteral(" list ")));
}

void RichTextEditTest::saveLeavesTheCaretWhereItWas()
{
    m_edit->setText(QStringLiteral("Badanie przedmiotowe bez zmian"));
    m_edit->setSelectionStart(8);
    // Thirteen characters from 8 take in "przedmiotowe" and the space after it. Saving must
    // restore both ends of the selection, not only the caret.
    m_edit->setSelectionLength(13);
    QVERIFY(m_edit->save(m_dir.filePath(QStringLiteral("badanie.rtf"))));
    QCOMPARE(m_edit->selectionStart(), 8);
    QCOMPARE(m_edit->selectionLength(), 13);
    QCOMPARE(m_edit->selectedText(), QStringLiteral("przedmiotowe "));
}

QTEST_MAIN(RichTextEditTest)
#include "richtextedit_test.moc"

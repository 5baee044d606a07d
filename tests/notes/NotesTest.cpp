// The notes window driven as a user would: clicking nodes, typing notes,
// pressing the buttons and Delete, then reading the index and the note files.
#include "app/SharedTextFile.h"
#include "notes/Memo.h"
#include "notes/NoteFiles.h"
#include "notes/NotesIndex.h"
#include "support/RecordingPrinter.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"
#include "store/FileReplace.h"
#include "support/Screenshots.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// A parent is the 1-based position of another node in the list, and 0 stands for the top level. In
// {folder("A"), note("b", 1)} the note hangs under A, because A is the first entry.
NoteNode folder(const QString &text, int parent = 0) { return {parent, text, true}; }
NoteNode note(const QString &text, int parent = 0) { return {parent, text, false}; }

// A file that can't be opened gives the text "<missing>" instead of empty bytes, so a failed
// comparison tells an absent file from an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The text goes through the same editor document and RTF writer that produce formatted notes, so
// the window gets a real RTF file to load. A failing QVERIFY marks the test as failed but returns
// from this helper alone; the calling test runs on.
void writeNoteFile(const QString &path, const QString &text)
{
    RichTextEdit edit;
    edit.setText(text);
    QVERIFY(FileReplace::writeWhole(path, RtfWriter::write(*edit.document())));
}

// Loading through the editor reduces the file to its plain text, so tests compare what a user
// would read and don't depend on the RTF markup around it.
QString noteFileText(const QString &path)
{
    RichTextEdit edit;
    if (!edit.load(path))
        return QStringLiteral("<missing>");
    return edit.text();
}

} // namespace

// QCOMPARE picks this overload up to print nodes when a comparison fails; note("b", 1) shows as
// "1/b/leaf".
char *toString(const NoteNode &node)
{
    // Text and key are passed in one arg call, which replaces both markers in a single pass. With
    // separate calls a node text containing "%3" would be taken for a marker itself.
    return QTest::toString(QStringLiteral("%1/%2/%3").arg(node.parent).arg(node.text, node.folder ? "closed" : "leaf"));
}

// Tests that open the window get a fresh installation from init(), usually lay down an index and
// note files in it, then call openMemo() and act on the widgets. Results are read back from disk
// as well as from the window, so a change that exists in memory alone is noticed.
class NotesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void indexLines_data();
    void indexLines();
    void indexFileIsCodePageWithCrLf();
    void removalRenumbers_data();
    void removalRenumbers();

    void openingSortsTopLevelOnceAndKeepsPictures();
    void newFolderAndNewNoteFollowTheCurrentNode();
    void clickingShowsTheNoteAndSavesTheOneLeft();
    void saveWithoutCurrentNoteWritesNothing();
    void noteChangedElsewhereIsKept();
    void removalInTheMiddleKeepsEveryNoteWithItsText_data();
    void removalInTheMiddleKeepsEveryNoteWithItsText();
    void removalThatCannotMoveFilesChangesNothing();
    void renamingInPlaceIsWrittenAndNeverEmpty();
    void everyChangeOfTheTreeSurvivesAKill();
    void thousandNodesAtMost();
    void unreadableIndexKeepsWindowShut();
    void closingSavesTheShownNote();
    void printButtonPrintsHeaderTitleAndUnsavedText();
    void screenshot();

private:
    Memo &openMemo();
    void writeIndex(const QList<NoteNode> &nodes);
    QString appFile(const QString &name) const { return m_installation->appDir() + name; }
    // Positions count from 1 in the order of the index. A note is tied to its file by this number
    // and not by its name, which is why removing a node has to move the files of those after it.
    QString noteFile(int position) const { return NotesIndex::noteFile(m_installation->appDir(), position); }
    QList<NoteNode> storedIndex() const;
    void click(QTreeWidgetItem *item);
    void pressButton(const QString &name);

    std::unique_ptr<TestInstallation> m_installation;
    // Owned by the fixture and deleted in cleanup(). A test that deletes the window itself must
    // set this back to null, or cleanup() would delete it a second time.
    Memo *m_memo = nullptr;
};

// Qt Test calls this before each test function and again before each data row. If a check in here
// fails, the test body isn't run.
void NotesTest::init()
{
    // The rules need no installation, and making one for each of their rows is slow.
    static const QSet<QByteArray> rules{"indexLines", "removalRenumbers"};
    m_memo = nullptr;
    // Tests named in the set leave m_installation null, so they must stay away from appFile(),
    // noteFile(), writeIndex() and openMemo(), which all dereference it.
    if (rules.contains(QTest::currentTestFunction()))
        return;
    m_installation = std::make_unique<TestInstallation>();
    QVERIFY2(m_installation->isValid(), qPrintable(m_installation->error()));
    m_memo = nullptr;
}

void NotesTest::cleanup()
{
    // The window was built on the installation's program, so it has to go before the installation
    // does. Deleting a null pointer is harmless for tests that opened no window.
    delete m_memo;
    m_memo = nullptr;
    m_installation.reset();
}

// The window is created on the first call and reused later, while open() runs on each call. Once a
// test has deleted the window and nulled m_memo, the next call builds a new one, which stands for
// a restart of the program.
Memo &NotesTest::openMemo()
{
    if (!m_memo)
        m_memo = new Memo(m_installation->program());
    m_memo->open();
    return *m_memo;
}

// Call this before openMemo(): the window takes its nodes from the index when it opens and doesn't
// look at the file again while it stays open.
void NotesTest::writeIndex(const QList<NoteNode> &nodes)
{
    QVERIFY(NotesIndex::write(NotesIndex::indexFile(m_installation->appDir()), nodes));
}

// Reads the index from disk and not from the window's nodes(), so it shows what has really been
// written at that moment.
QList<NoteNode> NotesTest::storedIndex() const
{
    QList<NoteNode> nodes;
    NotesIndex::read(NotesIndex::indexFile(m_installation->appDir()), nodes);
    return nodes;
}

// Performs a real mouse click and then demands that the item has become current. It therefore
// doesn't suit a click that the window is expected to refuse; such a click has to be sent to the
// viewport directly.
void NotesTest::click(QTreeWidgetItem *item)
{
    QVERIFY(item);
    QTreeWidget *tree = m_memo->tree();
    // An item inside a collapsed folder has an empty rectangle, so there would be nothing to
    // click. Every ancestor is opened first, then the item is scrolled into view.
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->scrollToItem(item);
    // The event goes to the viewport because visualItemRect() gives viewport coordinates; sent to
    // the tree itself, it would be off by the frame and header.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

void NotesTest::pressButton(const QString &name)
{
    auto *button = m_memo->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    // QPushButton::click() silently does nothing on a disabled button, so without this check a
    // test could go on as if the press had happened.
    QVERIFY2(button->isEnabled(), qPrintable(name));
    button->click();
}

// Each node takes three lines: parent position, text, and the key "closed" for a folder or "leaf"
// for a note. The last column tells whether format() must give back exactly the same lines, which
// holds just for input already in the written form.
void NotesTest::indexLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<NoteNode>>("nodes");
    QTest::addColumn<bool>("roundTrip");

    QTest::newRow("folder holding two notes")
        << QStringList{" 0", "Gabinet", "closed", " 1", "Apteka", "leaf", " 1", "Sprzęt", "leaf"}
        << QList<NoteNode>{folder("Gabinet"), note("Apteka", 1), note("Sprzęt", 1)} << true;
    QTest::newRow("blanks around the parent ignored")
        << QStringList{"0", "A", "closed", "  1  ", "B", "leaf"}
        << QList<NoteNode>{folder("A"), note("B", 1)} << false;
    // While the first node is read, position 2 doesn't exist yet, and " x" is no number; both
    // parents become 0. Accepting a later parent would let nodes point forwards or at themselves.
    QTest::newRow("parent not read yet goes to the top")
        << QStringList{" 2", "A", "leaf", " x", "B", "closed"}
        << QList<NoteNode>{note("A"), folder("B")} << false;
    QTest::newRow("unknown key is a note, empty text kept")
        << QStringList{" 0", "", "open"} << QList<NoteNode>{note("")} << false;
    // Five lines make one full node and one that lacks its key; the second is kept and counts as a
    // note.
    QTest::newRow("last node without its key line")
        << QStringList{" 0", "A", "closed", " 1", "B"} << QList<NoteNode>{folder("A"), note("B", 1)} << false;
    QTest::newRow("a lone parent line is no node") << QStringList{" 0"} << QList<NoteNode>{} << false;
}

void NotesTest::indexLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<NoteNode>, nodes);
    QFETCH(bool, roundTrip);
    QCOMPARE(NotesIndex::parse(lines), nodes);
    if (roundTrip)
        QCOMPARE(NotesIndex::format(nodes), lines);
}

void NotesTest::indexFileIsCodePageWithCrLf()
{
    writeIndex({folder(QStringLiteral("Łódź")), note(QStringLiteral("żółw"), 1)});
    // One byte per letter is expected: "Łódź" takes four bytes here, where UTF-8 would need seven.
    // The plain letter d is spelled \x64 because d is a hex digit, and written directly after \xf3
    // it would be read as part of that escape.
    QCOMPARE(fileBytes(NotesIndex::indexFile(m_installation->appDir())),
             QByteArray(" 0\r\n\xa3\xf3\x64\x9f\r\nclosed\r\n 1\r\n\xbf\xf3\xb3w\r\nleaf\r\n"));
}

void NotesTest::removalRenumbers_data()
{
    QTest::addColumn<QList<NoteNode>>("nodes");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QList<std::pair<int, int>>>("moves");
    QTest::addColumn<QList<NoteNode>>("remaining");

    // 1 A { 2 b, 4 C { 5 d }, 6 e }, 3 f
    const QList<NoteNode> tree{folder("A"), note("b", 1), note("f"), folder("C", 1), note("d", 4), note("e", 1)};
    // Positions 4, 5 and 6 each drop by one, and d's parent changes from 4 to 3 because C itself
    // has moved. The moves run from the lowest position up, so each target has been vacated before
    // it is needed: 3 is removed, 4 goes to 3, then 5 to 4.
    QTest::newRow("a note in the middle") << tree << 3 << QList<int>{3}
                                          << QList<std::pair<int, int>>{{4, 3}, {5, 4}, {6, 5}}
                                          << QList<NoteNode>{folder("A"), note("b", 1), folder("C", 1), note("d", 3),
                                                             note("e", 1)};
    // The sub-tree isn't contiguous: f at position 3 lies between A's descendants and survives,
    // moving to 1. Node 5 goes too, although its direct parent is 4, so descendants are followed
    // through every level.
    QTest::newRow("a folder with its sub-tree") << tree << 1 << QList<int>{1, 2, 4, 5, 6}
                                                << QList<std::pair<int, int>>{{3, 1}} << QList<NoteNode>{note("f")};
    // Node e moves from 6 to 4 but keeps parent 1, since A lies before the removed nodes. Just
    // parents behind a gap are renumbered.
    QTest::newRow("an inner folder") << tree << 4 << QList<int>{4, 5} << QList<std::pair<int, int>>{{6, 4}}
                                     << QList<NoteNode>{folder("A"), note("b", 1), note("f"), note("e", 1)};
    QTest::newRow("the last node") << tree << 6 << QList<int>{6} << QList<std::pair<int, int>>{} << tree.first(5);
    // Positions start at 1, so 0 names no node and the list comes back unchanged.
    QTest::newRow("no such node") << tree << 0 << QList<int>{} << QList<std::pair<int, int>>{} << tree;
}

void NotesTest::removalRenumbers()
{
    QFETCH(QList<NoteNode>, nodes);
    QFETCH(int, position);
    const NotesIndex::Removal removal = NotesIndex::removal(nodes, position);
    // QTEST compares with the data column of the given name, so the expected values need no
    // QFETCH.
    QTEST(removal.removed, "removed");
    QTEST(removal.moves, "moves");
    QTEST(removal.remaining, "remaining");
}

void NotesTest::openingSortsTopLevelOnceAndKeepsPictures()
{
    writeIndex({note(QStringLiteral("Zjazd")), folder(QStringLiteral("Łąki")), note(QStringLiteral("b"), 2),
                note(QStringLiteral("a"), 2), note(QStringLiteral("Apteka"))});
    QVERIFY(QFile::remove(appFile(QStringLiteral("open.bmp"))));
    Memo &memo = openMemo();
    QTreeWidget *tree = memo.tree();
    QVERIFY(memo.isVisible());
    QCOMPARE(memo.windowTitle(), QStringLiteral("Notatki"));
    QCOMPARE(tree->topLevelItemCount(), 3);
    const QStringList top{tree->topLevelItem(0)->text(0), tree->topLevelItem(1)->text(0),
                          tree->topLevelItem(2)->text(0)};
    // Ł sorts between A and Z, as in the Polish alphabet. A comparison by character code would put
    // "Łąki" behind "Zjazd".
    QCOMPARE(top, (QStringList{"Apteka", "Łąki", "Zjazd"}));
    // Children keep the order they were added in.
    QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("b"));
    // Position 0 means that no node is current; opening the window selects nothing.
    QCOMPARE(memo.currentPosition(), 0);

    // The folder's open picture is missing: a built-in one stands in.
    QTreeWidgetItem *folderItem = tree->topLevelItem(1);
    folderItem->setExpanded(true);
    QVERIFY(!folderItem->icon(0).isNull());
    folderItem->setExpanded(false);
    QVERIFY(!folderItem->icon(0).isNull());

    // Coming back to the open window does not read the index again.
    memo.open();
    QCOMPARE(memo.nodes().size(), 5);
    QVERIFY(memo.close());
    memo.open();
    // The count must still be 5 after closing and reopening; nodes added on top of the old ones
    // would make it 10.
    QCOMPARE(memo.nodes().size(), 5);
}

void NotesTest::newFolderAndNewNoteFollowTheCurrentNode()
{
    writeIndex({folder(QStringLiteral("A")), folder(QStringLiteral("B")), folder(QStringLiteral("C"))});
    Memo &memo = openMemo();

    // "Nowa Notatka" with no node clicked since opening adds nothing.
    memo.newNote();
    QCOMPARE(memo.nodes().size(), 3);

    click(memo.itemAt(3));
    QCOMPARE(memo.currentPosition(), 3);
    // With C current, the new folder goes under position 3 and the current node is cleared. The
    // second press therefore adds a folder at the top level.
    pressButton(QStringLiteral("NowyFolder"));
    QCOMPARE(memo.currentPosition(), 0);
    pressButton(QStringLiteral("NowyFolder"));
    click(memo.itemAt(2));
    pressButton(QStringLiteral("NowaNotatka"));
    // Adding a note leaves its parent current, unlike adding a folder, so several notes can be
    // added to one folder in a row.
    QCOMPARE(memo.currentPosition(), 2);
    QVERIFY(memo.close());

    // New nodes are appended at positions 4, 5 and 6 wherever they appear in the tree. Existing
    // positions stay as they are, and so no note file has to move.
    QCOMPARE(storedIndex(), (QList<NoteNode>{folder("A"), folder("B"), folder("C"), folder("Nowy Folder", 3),
                                             folder("Nowy Folder"), note("Nowy Dokument", 2)}));
    QVERIFY(m_installation->dialogs.shown().isEmpty());
}

void NotesTest::clickingShowsTheNoteAndSavesTheOneLeft()
{
    writeIndex({folder(QStringLiteral("Gabinet")), note(QStringLiteral("Apteka"), 1),
                note(QStringLiteral("Bez pliku"), 1)});
    writeNoteFile(noteFile(1), QStringLiteral("tekst folderu"));
    writeNoteFile(noteFile(2), QStringLiteral("Zamówić leki"));
    Memo &memo = openMemo();

    click(memo.itemAt(2));
    QCOMPARE(memo.text()->text(), QStringLiteral("Zamówić leki"));
    memo.text()->setFocus();
    // A freshly shown note has its cursor at the start, so typing without this step would put the
    // new words in front of the old text.
    memo.text()->moveCursor(QTextCursor::End);
    typeText(memo.text(), QStringLiteral(" na środę"));

    // A folder shows no text, whatever file lies under its position.
    click(memo.itemAt(1));
    QCOMPARE(memo.text()->text(), QString());
    QVERIFY(memo.text()->isReadOnly());
    QCOMPARE(noteFileText(noteFile(2)), QStringLiteral("Zamówić leki na środę"));

    // A note whose file doesn't exist yet opens empty and can be edited; a missing file is no
    // error and brings up no message.
    click(memo.itemAt(3));
    QCOMPARE(memo.text()->text(), QString());
    QVERIFY(!memo.text()->isReadOnly());
    click(memo.itemAt(2));
    QCOMPARE(memo.text()->text(), QStringLiteral("Zamówić leki na środę"));
    // Clicking without typing writes nothing.
    QVERIFY(!QFile::exists(noteFile(3)));
    QVERIFY(m_installation->dialogs.shown().isEmpty());
}

// Another workstation saved the note since it was shown: its text stays in the
// file, this one's goes into a copy beside it, and the user is told.
void NotesTest::noteChangedElsewhereIsKept()
{
    writeIndex({note(QStringLiteral("Apteka"))});
    writeNoteFile(noteFile(1), QStringLiteral("Zamówić leki"));
    Memo &memo = openMemo();
    click(memo.itemAt(1));
    // The file is rewritten after the note has been shown, so its content no longer matches what
    // the window loaded. That difference is what the save has to notice.
    writeNoteFile(noteFile(1), QStringLiteral("Zamówić leki i strzykawki"));
    memo.text()->setFocus();
    memo.text()->moveCursor(QTextCursor::End);
    typeText(memo.text(), QStringLiteral(" na środę"));
    pressButton(QStringLiteral("ZapiszNotatke"));

    QCOMPARE(noteFileText(noteFile(1)), QStringLiteral("Zamówić leki i strzykawki"));
    const QFileInfo file(noteFile(1));
    const QFileInfoList copies = file.dir().entryInfoList({file.completeBaseName() + QStringLiteral("-kopia-*")});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(noteFileText(copies.first().filePath()), QStringLiteral("Zamówić leki na środę"));
    QCOMPARE(m_installation->dialogs.messages(),
             QStringList{SharedTextFile::changedElsewhereMessage(noteFile(1), copies.first().filePath())});
    // After the conflict the editor shows the other workstation's text, so further typing builds
    // on what the file now holds.
    QCOMPARE(memo.text()->text(), QStringLiteral("Zamówić leki i strzykawki"));
}

void NotesTest::saveWithoutCurrentNoteWritesNothing()
{
    writeIndex({folder(QStringLiteral("A")), note(QStringLiteral("b"), 1)});
    Memo &memo = openMemo();
    memo.saveNote();
    click(memo.itemAt(1));
    // The first save has no current node and this one has a folder; neither may create a note
    // file.
    memo.saveNote();
    const QStringList files = QDir(appFile(QStringLiteral("memo"))).entryList({QStringLiteral("*.rtf")});
    QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));

    click(memo.itemAt(2));
    typeText(memo.text(), QStringLiteral("x"));
    pressButton(QStringLiteral("ZapiszNotatke"));
    QCOMPARE(noteFileText(noteFile(2)), QStringLiteral("x"));
}

void NotesTest::removalInTheMiddleKeepsEveryNoteWithItsText_data()
{
    QTest::addColumn<int>("removedPosition");
    QTest::addColumn<QStringList>("removedNames");
    QTest::newRow("a note") << 3 << QStringList{"Sprzęt"};
    // The folder at 4 holds the notes at 5 and 8, with 6 and 7 belonging elsewhere. Removing it
    // must move file 6 to 4 and file 7 to 5.
    QTest::newRow("a folder whose notes lie apart") << 4 << QStringList{"Kurs EKG", "Podatki"};
}

void NotesTest::removalInTheMiddleKeepsEveryNoteWithItsText()
{
    QFETCH(int, removedPosition);
    QFETCH(QStringList, removedNames);
    // Six notes: 2, 3, 5, 6, 7, 8; each file holds the text "text of <name>".
    const QList<NoteNode> tree{folder("Gabinet"),  note("Apteka", 1), note("Sprzęt", 1), folder("Szkolenia"),
                               note("Kurs EKG", 4), note("Zjazd", 1), note("Urlop"),       note("Podatki", 4)};
    writeIndex(tree);
    for (int p = 1; p <= tree.size(); ++p) {
        if (!tree[p - 1].folder)
            writeNoteFile(noteFile(p), QStringLiteral("text of ") + tree[p - 1].text);
    }
    Memo &memo = openMemo();
    click(memo.itemAt(removedPosition));
    QTest::keyClick(memo.tree(), Qt::Key_Delete);
    QCOMPARE(memo.currentPosition(), 0);
    // A second Delete finds no current node.
    QTest::keyClick(memo.tree(), Qt::Key_Delete);
    // A removed folder counts in addition to its notes: 8 - (1 + 0) = 7 nodes remain in the first
    // row and 8 - (2 + 1) = 5 in the second. Had the second Delete removed something, the count
    // would be lower.
    QCOMPARE(memo.nodes().size(), tree.size() - (removedNames.size() + (removedPosition == 4 ? 1 : 0)));

    // Each text names its own note, so a file that moved to the wrong position, or didn't move,
    // shows up as a mismatch. The checks return from the lambda alone, but a failure still fails
    // the test.
    const auto everyNoteOpensItsOwnText = [&] {
        int notes = 0;
        for (int p = 1; p <= memo.nodes().size(); ++p) {
            QTreeWidgetItem *item = memo.itemAt(p);
            QVERIFY(!removedNames.contains(item->text(0)));
            click(item);
            if (memo.nodes()[p - 1].folder)
                continue;
            ++notes;
            QCOMPARE(memo.text()->text(), QStringLiteral("text of ") + item->text(0));
        }
        // Guards against a loop that passes because it met too few notes: 5 must have been
        // compared in the first row and 4 in the second.
        QCOMPARE(notes, 6 - int(removedNames.size()));
    };
    everyNoteOpensItsOwnText();
    // The index on disk already agrees with the files.
    QCOMPARE(storedIndex(), memo.nodes());
    QVERIFY(memo.close());
    memo.open();
    everyNoteOpensItsOwnText();

    // The removed texts are kept aside, and no later node can find them.
    QStringList aside;
    const QDir asideFolder(NoteFileMoves::asideFolder(m_installation->appDir()));
    for (const QString &name : asideFolder.entryList({QStringLiteral("*.rtf")}))
        aside << noteFileText(asideFolder.filePath(name));
    // Names in the folder for removed notes needn't follow the order of the notes, so the texts
    // are sorted. This relies on removedNames being listed in sorted order in the data rows.
    aside.sort();
    QStringList expected;
    for (const QString &name : removedNames)
        expected << QStringLiteral("text of ") + name;
    QCOMPARE(aside, expected);
    // The file behind the last node must be gone, or the next node added would take over its text.
    // In the second row the new folder gets position 6 and the new note 7, where "Urlop" had its
    // file before the removal.
    QVERIFY(!QFile::exists(noteFile(memo.nodes().size() + 1)));
    pressButton(QStringLiteral("NowyFolder"));
    click(memo.itemAt(memo.nodes().size()));
    pressButton(QStringLiteral("NowaNotatka"));
    click(memo.itemAt(memo.nodes().size()));
    QCOMPARE(memo.text()->text(), QString());
    QVERIFY(m_installation->dialogs.shown().isEmpty());
}

void NotesTest::removalThatCannotMoveFilesChangesNothing()
{
    const QList<NoteNode> tree{note("a"), note("b"), note("c")};
    writeIndex(tree);
    for (int p = 1; p <= 3; ++p)
        writeNoteFile(noteFile(p), tree[p - 1].text);
    // A file where the folder for removed notes should be.
    QVERIFY(QFile(NoteFileMoves::asideFolder(m_installation->appDir()).chopped(1)).open(QIODevice::WriteOnly));
    Memo &memo = openMemo();
    click(memo.itemAt(2));
    QTest::keyClick(memo.tree(), Qt::Key_Delete);
    QCOMPARE(m_installation->dialogs.lastMessage(),
             QStringLiteral("Nie udało się przenieść plików notatek; nic nie zostało usunięte"));
    // The removal is all or nothing: the nodes in the window, the index on disk and the three
    // files must all be as before. A partial removal would leave notes showing one another's text.
    QCOMPARE(memo.nodes(), tree);
    QCOMPARE(storedIndex(), tree);
    for (int p = 1; p <= 3; ++p)
        QCOMPARE(noteFileText(noteFile(p)), tree[p - 1].text);
}

void NotesTest::renamingInPlaceIsWrittenAndNeverEmpty()
{
    writeIndex({folder(QStringLiteral("Gabinet")), note(QStringLiteral("Apteka"), 1), note(QStringLiteral("c"))});
    Memo &memo = openMemo();
    // F2 opens the tree's in-place editor, which is found as the widget of the current index.
    // Without Enter the editor stays open with its text not yet committed.
    const auto editName = [&](QTreeWidgetItem *item, const QString &text, bool pressEnter) {
        click(item);
        QTest::keyClick(memo.tree(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(memo.tree()->indexWidget(memo.tree()->currentIndex()));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
        if (pressEnter)
            QTest::keyClick(editor, Qt::Key_Return);
    };
    editName(memo.itemAt(1), QString(), true);
    // An empty name is refused and the old one stays.
    QCOMPARE(memo.itemAt(1)->text(0), QStringLiteral("Gabinet"));
    editName(memo.itemAt(3), QStringLiteral("Żółta"), true);
    // The window closes with the editor still open.
    editName(memo.itemAt(2), QStringLiteral("Leki"), false);
    QVERIFY(memo.close());
    // Closing the window commits the open editor, so "Leki" reaches the index although Enter was
    // not pressed.
    QCOMPARE(storedIndex(), (QList<NoteNode>{folder("Gabinet"), note("Leki", 1), note("Żółta")}));
}

void NotesTest::everyChangeOfTheTreeSurvivesAKill()
{
    writeIndex({folder(QStringLiteral("Gabinet"))});
    Memo &memo = openMemo();
    click(memo.itemAt(1));
    pressButton(QStringLiteral("NowaNotatka"));
    click(memo.itemAt(2));
    typeText(memo.text(), QStringLiteral("Zamówić strzykawki"));
    pressButton(QStringLiteral("ZapiszNotatke"));
    pressButton(QStringLiteral("NowyFolder"));
    click(memo.itemAt(1));
    QTest::keyClick(memo.tree(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(memo.tree()->indexWidget(memo.tree()->currentIndex()));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, QStringLiteral("Rejestracja"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor's Return is committed from the event loop.
    QTRY_COMPARE(memo.itemAt(1)->text(0), QStringLiteral("Rejestracja"));

    // Killed: the window goes without its closing path.
    delete m_memo;
    m_memo = nullptr;
    // All three changes are on disk although the window was never closed. The new folder has
    // parent 2, a note, because that note was current when the button was pressed; a note can have
    // children too.
    QCOMPARE(storedIndex(), (QList<NoteNode>{folder("Rejestracja"), note("Nowy Dokument", 1), folder("Nowy Folder", 2)}));
    Memo &again = openMemo();
    QCOMPARE(again.nodes().size(), 3);
    click(again.itemAt(2));
    QCOMPARE(again.text()->text(), QStringLiteral("Zamówić strzykawki"));
    // Adding and renaming move no files, so nothing may have landed in the folder for removed
    // notes.
    QVERIFY(QDir(appFile(QStringLiteral("memo/usuniete"))).entryList(QDir::Files).isEmpty());
    QVERIFY(m_installation->dialogs.shown().isEmpty());
}

void NotesTest::thousandNodesAtMost()
{
    // The folder is position 1 and the loop adds 2 to MaxNodes, which fills the index exactly to
    // its limit; the next addition is the first one too many.
    QList<NoteNode> tree{folder(QStringLiteral("Archiwum"))};
    for (int i = 2; i <= NotesIndex::MaxNodes; ++i)
        tree << note(QString::number(i), 1);
    writeIndex(tree);
    Memo &memo = openMemo();
    click(memo.itemAt(1));
    pressButton(QStringLiteral("NowaNotatka"));
    QCOMPARE(m_installation->dialogs.lastMessage(),
             QStringLiteral("Notatki mogą mieć najwyżej 1000 pozycji; nic nie zostało dodane"));
    pressButton(QStringLiteral("NowyFolder"));
    // One message for each refused button: the limit covers folders as well as notes.
    QCOMPARE(m_installation->dialogs.messages().size(), 2);
    QCOMPARE(memo.nodes().size(), NotesIndex::MaxNodes);
    QVERIFY(memo.close());
    QCOMPARE(storedIndex().size(), NotesIndex::MaxNodes);
}

void NotesTest::unreadableIndexKeepsWindowShut()
{
    const QString index = NotesIndex::indexFile(m_installation->appDir());
    QVERIFY(QDir().mkpath(index)); // a folder in the index's place cannot be read
    Memo &memo = openMemo();
    QVERIFY(!memo.isVisible());
    QCOMPARE(m_installation->dialogs.lastMessage(),
             QStringLiteral("Nie można odczytać pliku notatek ") + QDir::toNativeSeparators(index));
    // The failed opening must leave what stands in the index's place untouched and not replace it
    // with an empty index.
    QVERIFY(QFileInfo(index).isDir());
}

void NotesTest::closingSavesTheShownNote()
{
    writeIndex({note(QStringLiteral("a")), note(QStringLiteral("b"))});
    Memo &memo = openMemo();
    click(memo.itemAt(1));
    typeText(memo.text(), QStringLiteral("zamknięcie"));
    QVERIFY(memo.close());
    QCOMPARE(noteFileText(noteFile(1)), QStringLiteral("zamknięcie"));

    // The program ended at once from the card keeps the note too.
    memo.open();
    click(memo.itemAt(2));
    typeText(memo.text(), QStringLiteral("koniec"));
    // The window is still open here and close() isn't called, so the save has to come from the
    // program's own ending.
    m_installation->program().endProgram();
    QCOMPARE(noteFileText(noteFile(2)), QStringLiteral("koniec"));

    // A note that cannot be saved keeps the window open unless the user agrees.
    click(memo.itemAt(1));
    typeText(memo.text(), QStringLiteral("!"));
    QFile::remove(noteFile(1));
    // A folder under the note's own file name makes the save fail.
    QVERIFY(QDir().mkpath(noteFile(1)));
    // The answer has to be set before close(), because the question is asked while close() is
    // running.
    m_installation->dialogs.answerConfirm(false);
    QVERIFY(!memo.close());
    QVERIFY(memo.isVisible());
    QCOMPARE(m_installation->dialogs.messages().last(), QStringLiteral("Zamknąć okno bez zapisania notatki?"));
    // The failure is reported first and the question follows. Taking first() works because nothing
    // earlier in this test brought up a message.
    QVERIFY(m_installation->dialogs.messages().first().startsWith(QStringLiteral("Nie udało się zapisać notatki ")));
    QCOMPARE(memo.text()->text(), QStringLiteral("!zamknięcie"));
    // Nor does clicking another node leave it.
    QTreeWidget *tree = memo.tree();
    // Sent directly, since click() would fail the test when the clicked item doesn't become
    // current, and here the window must go back to the note it can't save.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(memo.itemAt(2)).center());
    QCOMPARE(memo.currentPosition(), 1);
    QCOMPARE(tree->currentItem(), memo.itemAt(1));
    QCOMPARE(memo.text()->text(), QStringLiteral("!zamknięcie"));
    QVERIFY(m_installation->dialogs.lastMessage().startsWith(QStringLiteral("Nie udało się zapisać notatki ")));
}

void NotesTest::printButtonPrintsHeaderTitleAndUnsavedText()
{
    writeIndex({note(QStringLiteral("Apteka"))});
    Memo &memo = openMemo();
    click(memo.itemAt(1));
    typeText(memo.text(), QStringLiteral("Zamówić gazę"));
    pressButton(QStringLiteral("DrukujNotatke"));
    QCOMPARE(m_installation->printers.count(), 1);
    const RecordingPrinter::Record &printed = m_installation->printers.last();
    const QStringList lines = printed.texts();
    // The header line comes from the program's settings, so the test reads the same value and
    // doesn't fix a text of its own.
    QVERIFY2(lines.contains(m_installation->program().settings.value(QStringLiteral("Nazwa1"))),
             qPrintable(lines.join('|')));
    const auto title = std::find_if(printed.lines.cbegin(), printed.lines.cend(),
                                    [](const RecordingPrinter::Line &l) { return l.text == QStringLiteral("Apteka"); });
    // The iterator is dereferenced below, so a missing title must end the test here.
    QVERIFY(title != printed.lines.cend());
    QVERIFY(title->font.bold && title->font.underline);
    QCOMPARE(printed.richTexts.size(), 1);
    const RecordingPrinter::RichText &text = printed.richTexts.first();
    // The note was typed and not saved, so this text can come from the editor alone.
    QCOMPARE(text.text, QStringLiteral("Zamówić gazę"));
    // Vertical positions grow downwards, so a larger top means that the note's text starts below
    // its title.
    QVERIFY(text.top > title->y);
    QVERIFY(text.left > 0 && text.right > text.left);
    QCOMPARE(printed.endedDocuments, 1);
    QVERIFY(m_installation->dialogs.shown().isEmpty());
}

void NotesTest::screenshot()
{
    KURANDIS_SCREENSHOTS_WANTED();
    writeIndex({folder(QStringLiteral("Gabinet")), note(QStringLiteral("Zamówienia leków"), 1),
                note(QStringLiteral("Przegląd sprzętu"), 1), folder(QStringLiteral("Szkolenia")),
                note(QStringLiteral("Kurs EKG – Łódź"), 4), note(QStringLiteral("Urlopy"))});
    writeNoteFile(noteFile(2), QStringLiteral("Zamówić: gaza jałowa, strzykawki 5 ml, rękawiczki nitrylowe."));
    Memo &memo = openMemo();
    click(memo.itemAt(2));
    // The first folder was opened by click() on its child; the second has to be expanded by hand
    // for its note to appear in the picture.
    memo.itemAt(4)->setExpanded(true);
    QVERIFY(Screenshots::save(memo, QStringLiteral("memo")));
}

QTEST_MAIN(NotesTest)
#include "NotesTest.moc"

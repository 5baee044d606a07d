// Nothing typed into the card is lost: refused saves, changes made with the
// mouse, and two workstations on one data folder.
#include "app/BoundForm.h"
#include "app/InstallationSettings.h"
#include "app/Program.h"
#include "app/SaveFailure.h"
#include "app/Settings.h"
#include "patients/Foto.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SqliteDialect.h"
#include "support/CardFixture.h"
#include "support/LockHolder.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/Workstation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

namespace {

// QProcess::execute waits for the program to end and gives its exit code, or a negative number
// when it could not be started or crashed. So a missing mount command and a refused mount both
// come back as false, which prepare() turns into a reason to skip.
bool run(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// The card of a test installation holding one patient unless told otherwise.
class Card : public CardFixture
{
public:
    // The default is one patient with the surname "Nowak", which the tests read back as key 1. A
    // test that moves between cards has to pass two records itself.
    explicit Card(const QList<QVariantMap> &records = {cardPatient(QStringLiteral("Nowak"))},
                  TestInstallation::Storage storage = TestInstallation::Storage::DataDirectory)
        : CardFixture(records, storage)
    {}
};

// What keeps the card's saves from reaching the file; lifted by clear().
class Obstacle
{
public:
    // The kind decides which of the two calls does the work. DiskFull needs both, prepare() for
    // the small disk and apply() to fill it; ReadOnlyFile is finished by prepare() and Locked is
    // done by apply() alone. A test therefore calls both, in that order, with loadAs() between
    // them.
    enum Kind { DiskFull, Locked, ReadOnlyFile };

    Obstacle(Kind kind, Card &card) : m_kind(kind), m_card(card) {}
    // clear() unmounts for a read-only file but leaves the small disk mounted, hence the second
    // call. Where clear() has unmounted already, m_mounted is empty and unmount() does nothing. A
    // failed QVERIFY returns from the test early, so this destructor is what takes the mounts away
    // then.
    ~Obstacle() { clear(); unmount(); }

    // Before the card opens the file: the folder on a small disk of its own,
    // or the file read only.
    QString prepare()
    {
        // An empty result means the obstacle is ready; any other text is the reason to skip the
        // test. This has to run before loadAs(): a folder mounted later would leave the card
        // writing to the file it had already opened underneath.
        const QString data = m_card.installation.dataDir();
        if (m_kind == DiskFull) {
            if (geteuid() != 0)
                return QStringLiteral("a small disk needs root to mount it");
            // Mounting over the folder hides the files in it, so they are first copied to m_saved
            // and then, once the mount stands, copied from there into the empty disk. The names
            // are appended straight to `data`, which therefore has to end with a separator.
            QDir().mkpath(m_saved.path());
            for (const QString &name : QDir(data).entryList(QDir::Files))
                QFile::copy(data + name, m_saved.filePath(name));
            // Two megabytes leave room for the test's files and still fill up quickly: apply() can
            // write at most 512 blocks of 4096 bytes.
            if (!run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=2m", "tmpfs", data}))
                return QStringLiteral("no tmpfs can be mounted here");
            // Noted before the files are copied back, so the destructor takes the mount away
            // whatever happens next.
            m_mounted = data;
            for (const QString &name : QDir(m_saved.path()).entryList(QDir::Files))
                QFile::copy(m_saved.filePath(name), data + name);
        } else if (m_kind == ReadOnlyFile) {
            const QString file = m_card.databasePath();
            if (geteuid() == 0) {
                // Root writes through file permissions: a read-only view of the file instead.
                if (!run(QStringLiteral("mount"), {"--bind", file, file})
                    || !run(QStringLiteral("mount"), {"-o", "remount,ro,bind", file}))
                    return QStringLiteral("no read-only bind mount here");
                m_mounted = file;
            } else {
                // An ordinary user is stopped by the permission bits alone. clear() gives the
                // owner the right to write back.
                QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            }
        }
        return {};
    }

    // Once the card is open: the disk filled, or the file locked by another connection.
    void apply()
    {
        // Filling waits until the card is open, so that the saves are what fails and not the
        // opening. The read-only file needs nothing here.
        if (m_kind == DiskFull) {
            QFile filler(m_card.installation.dataDir() + QStringLiteral("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // QFile buffers what it is given, so write() alone can report success on a full disk.
            // flush() hands each block to the system, and the first block that does not fit ends
            // the loop.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else if (m_kind == Locked) {
            // The lock is taken when the object is built, which is why it sits in an optional:
            // built here, after the card has opened the file, and destroyed by clear(). Without
            // the check a lock that was not obtained would let the saves through and the test
            // would blame the card.
            m_lock.emplace(m_card.databasePath());
            QVERIFY(m_lock->isHeld());
        }
    }

    void clear()
    {
        // May be called more than once: the test lifts the obstacle and the destructor lifts it
        // again. Removing a missing filler merely fails, and resetting an empty optional does
        // nothing. The small disk stays mounted here because the card's database still lies on it.
        if (m_kind == DiskFull) {
            QFile::remove(m_card.installation.dataDir() + QStringLiteral("filler"));
        } else if (m_kind == Locked) {
            m_lock.reset();
        } else if (m_kind == ReadOnlyFile) {
            // Unmounted first, since permissions cannot be changed through a read-only mount.
            unmount();
            QFile::setPermissions(m_card.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
        }
    }

private:
    void unmount()
    {
        // "-l" detaches the mount at once even while the card still holds files open on it; a
        // plain umount would be refused as busy.
        if (!m_mounted.isEmpty())
            run(QStringLiteral("umount"), {"-l", m_mounted});
        m_mounted.clear();
    }

    Kind m_kind;
    // A reference, so the obstacle has to be declared after its card. It is then destroyed first,
    // while the installation's folder still exists for the clean-up.
    Card &m_card;
    QTemporaryDir m_saved;
    // The mount point to take away again, either the data folder or the database file; empty while
    // nothing is mounted.
    QString m_mounted;
    std::optional<LockHolder> m_lock;
};

// Opens the context menu of `box` as a right click does and chooses its entry
// `actionName` (Qt's names: "edit-paste", "edit-delete", "edit-undo").
bool chooseFromContextMenu(QWidget *box, const QString &actionName)
{
    // A QPlainTextEdit is a scroll area: mouse events, and the context menu with them, arrive at
    // its viewport. A line edit gets them itself.
    QWidget *target = box;
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        target = text->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    // sendEvent() returns after the box has handled the event, so the menu, if there is one, is
    // already open as the active popup. No popup means the box offered no menu, and the caller's
    // QVERIFY fails.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    // A line edit's entries carry no names in Qt 6.4: known by their untranslated text.
    static const QHash<QString, QString> texts = {{QStringLiteral("edit-undo"), QStringLiteral("&Undo")},
                                                  {QStringLiteral("edit-paste"), QStringLiteral("&Paste")},
                                                  {QStringLiteral("edit-delete"), QStringLiteral("Delete")}};
    for (QAction *action : menu->actions()) {
        // An entry without an object name is compared by its text up to the tab, behind which Qt
        // puts the shortcut: "&Undo\tCtrl+Z" is compared as "&Undo".
        const bool named = action->objectName() == actionName
            || (action->objectName().isEmpty() && action->text().section(QLatin1Char('\t'), 0, 0) == texts.value(actionName));
        // A disabled entry counts as not found, so a Paste or Undo that the box does not offer
        // ends in false. Choosing it with Return sends the change through the menu, as a user's
        // choice would go, instead of calling the box's own slot.
        if (named && action->isEnabled()) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    }
    // An open popup would go on taking the input of whatever the test does next.
    menu->close();
    return false;
}

int countStarting(const ScriptedDialogs &dialogs, const QString &prefix)
{
    // Counted by the beginning, because a message goes on with a reason that differs from one
    // fault to another.
    int count = 0;
    for (const QString &text : dialogs.messages())
        count += text.startsWith(prefix) ? 1 : 0;
    return count;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a partner ending in
// "_data" once for each row that the partner adds. Each run builds its own Card, so changes made
// in one do not reach the next.
class CardSavingTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedSaveIsToldOnceAndKeptPending_data();
    void refusedSaveIsToldOnceAndKeptPending();
    void moveAndCloseAskBeforeDroppingAChange();
    void everyWayOfChangingABoxIsSaved_data();
    void everyWayOfChangingABoxIsSaved();
    void middleClickPasteIsSaved();
    void workstationsKeepEachOthersFields_data() { TestInstallation::addStorageRows(); }
    void workstationsKeepEachOthersFields();
    void readerFindsEveryBoxLocked();
    void tabReachesTheVoivodeship();
    void newCardPutsTheCursorInTheSurname_data();
    void newCardPutsTheCursorInTheSurname();
    void endCommandKeepsATick();
};

void CardSavingTest::refusedSaveIsToldOnceAndKeptPending_data()
{
    // The kind travels as int, a type QFETCH can read without registering the enum, and is cast
    // back in the test. The reasons come from SaveFailure, so a change in their wording needs no
    // change here.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("recovers"); // a file opened read only stays so for the open card
    QTest::newRow("disk full") << int(Obstacle::DiskFull) << SaveFailure::reason(StoreFailure::DiskFull, {}) << true;
    QTest::newRow("locked by another connection")
        << int(Obstacle::Locked) << SaveFailure::reason(StoreFailure::Busy, {}) << true;
    QTest::newRow("read-only file") << int(Obstacle::ReadOnlyFile) << SaveFailure::reason(StoreFailure::ReadOnly, {})
                                    << false;
}

void CardSavingTest::refusedSaveIsToldOnceAndKeptPending()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(bool, recovers);
    Card card;
    QVERIFY(card.installation.isValid());
    Obstacle obstacle(Obstacle::Kind(kind), card);
    if (const QString skip = obstacle.prepare(); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    // The order matters: prepared before the file is opened, applied after it. Otherwise the
    // opening would meet the fault and not the typing.
    QVERIFY(card.loadAs());
    obstacle.apply();

    // No key waits out the store's busy timeout, and none goes to a message box.
    QLineEdit *fund = card.box(QStringLiteral("Kasa"));
    QElapsedTimer timer;
    timer.start();
    typeText(fund, QStringLiteral("Śląska"));
    // Six letters are typed and all of them together have to take less than one busy timeout. If
    // even one key waited for the lock to the end, this would fail.
    QVERIFY2(timer.elapsed() < card.installation.program().StoreBusyTimeoutMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(fund->text(), QStringLiteral("Śląska"));
    QVERIFY(card.foto->form().editPending());
    QCOMPARE(countStarting(card.dialogs(), SaveFailure::prefix()), 0);
    auto *notice = card.box<QLabel>(QStringLiteral("saveNotice"));
    QVERIFY(notice->isVisible());
    // The notice may go on after the reason, so its beginning is compared.
    QVERIFY2(notice->text().startsWith(SaveFailure::prefix() + reason), qPrintable(notice->text()));
    // A notice that took the focus would swallow the next keys meant for the box.
    QVERIFY(!notice->hasFocus());
    // The log names the table, the key and the field once, never what was typed
    // (a read-only file also refuses the history's line of the card's opening).
    const QStringList logged = card.installation.logLines().filter(QStringLiteral("Zapis odrzucony"));
    QCOMPARE(logged, QStringList{QStringLiteral("Zapis odrzucony: tabela Pacjenci, klucz 1, pola Kasa: ") + reason});
    // The middle of the word is looked for, so a line holding just a part of what was typed, such
    // as "Śląsk", is found as well.
    QVERIFY(!QStringList(card.installation.logLines(false)).join(QLatin1Char('\n')).contains(QStringLiteral("ląsk")));
    // A refused save leaves no history line either, nor a field open for one.
    StoredTable history(card.installation, Schema::mainDatabase(), Schema::historyTable());
    StoredTable openEdits(card.installation, Schema::mainDatabase(), Schema::openEditsTable());
    QVERIFY(!history.texts(QStringLiteral("Pole")).contains(QStringLiteral("Kasa")));
    QCOMPARE(openEdits.count(), 0);
    obstacle.clear();
    if (!recovers) {
        // With the file still refused for this card, typing goes on in the box: " Kasa" joins
        // "Śląska", the notice stays, and the stored field is still empty.
        typeText(fund, QStringLiteral(" Kasa"));
        QCOMPARE(fund->text(), QStringLiteral("Śląska Kasa"));
        QVERIFY(notice->isVisible());
        QCOMPARE(card.stored(1, QStringLiteral("Kasa")).toString(), QString());
        QCOMPARE(countStarting(card.dialogs(), SaveFailure::prefix()), 0);
        return;
    }

    // Once the fault ends the change is saved in the background, without another key.
    QTRY_COMPARE_WITH_TIMEOUT(card.stored(1, QStringLiteral("Kasa")).toString(), QStringLiteral("Śląska"),
                              3 * BoundForm::retryIntervalMs);
    // Saved in the background means nothing is left waiting, so a later move or close has no
    // reason to ask.
    QVERIFY(!card.foto->form().editPending());
    // The save that got through has its one line once the field is left, from
    // what was stored to what was typed.
    QCOMPARE(openEdits.count(), 1);
    // Focus moves in a window that is shown. Entering and leaving the field closes its open edit,
    // whose count falls from 1 to 0 as the history gains its line.
    QVERIFY(card.show());
    card.driver->enter(QStringLiteral("Kasa"));
    card.driver->leave(QStringLiteral("Kasa"));
    QCOMPARE(openEdits.count(), 0);
    // One line in spite of six letters and the repeated attempts.
    QCOMPARE(history.texts(QStringLiteral("Pole")).count(QStringLiteral("Kasa")), 1);
    QCOMPARE(history.texts(QStringLiteral("Po")).last(), QStringLiteral("Śląska"));
    QCOMPARE(history.texts(QStringLiteral("Przed")).last(), QString());
    QVERIFY(notice->isHidden());
    QCOMPARE(fund->text(), QStringLiteral("Śląska"));
    QCOMPARE(countStarting(card.dialogs(), SaveFailure::prefix()), 0);
}

void CardSavingTest::moveAndCloseAskBeforeDroppingAChange()
{
    Card card({cardPatient(QStringLiteral("Nowak")), cardPatient(QStringLiteral("Lis"))});
    QVERIFY(card.installation.isValid());
    Obstacle obstacle(Obstacle::ReadOnlyFile, card);
    if (const QString skip = obstacle.prepare(); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    QVERIFY(card.loadAs());
    const QString question = SaveFailure::question(SaveFailure::reason(StoreFailure::ReadOnly, {}));

    // Moving: tried again once on request, then dropped; the move goes on.
    typeText(card.box(QStringLiteral("Imie")), QStringLiteral("Jan"));
    // Messages from the typing are cleared away, so that the list below holds the questions of the
    // move alone.
    card.dialogs().clear();
    // The answers are used in the order given. "Yes" tries the save again, which is refused and
    // asks again; "no" then drops the change. That makes two questions with the same text.
    card.dialogs().answerConfirm(true);
    card.dialogs().answerConfirm(false);
    card.foto->moveNext();
    QCOMPARE(card.dialogs().messages(), (QStringList{question, question}));
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Lis"));
    QVERIFY(!card.foto->form().editPending());
    // Coming back reads the record again, so an empty box shows that "Jan" was given up and is not
    // still waiting somewhere.
    card.foto->movePrevious();
    QCOMPARE(card.box(QStringLiteral("Imie"))->text(), QString()); // dropped, and said so

    // Closing asks as well; dropping lets the card close.
    typeText(card.box(QStringLiteral("Imie")), QStringLiteral("Ewa"));
    card.dialogs().clear();
    card.dialogs().answerConfirm(false);
    card.foto->close();
    QCOMPARE(card.dialogs().messages(), QStringList{question});
    obstacle.clear();
    // Read after the obstacle is gone, to see what the file itself holds: neither "Jan" nor "Ewa"
    // got there.
    QCOMPARE(card.stored(1, QStringLiteral("Imie")).toString(), QString());
}

void CardSavingTest::everyWayOfChangingABoxIsSaved_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    // Each box starts as "Nowak" with "x" typed after it, and "-ABC" on the clipboard.
    QTest::newRow("line: context menu Paste") << "Nazwisko" << "edit-paste" << "Nowakx-ABC";
    // The test selects the whole text before it opens the menu, so Delete leaves an empty field.
    QTest::newRow("line: context menu Delete") << "Nazwisko" << "edit-delete" << "";
    // Undo takes back the typed "x" and no more: "Nowakx" becomes "Nowak" again.
    QTest::newRow("line: context menu Undo") << "Nazwisko" << "edit-undo" << "Nowak";
    QTest::newRow("multi-line: context menu Paste") << "Uwagi" << "edit-paste" << "Nowakx-ABC";
    QTest::newRow("multi-line: context menu Delete") << "Uwagi" << "edit-delete" << "";
    QTest::newRow("multi-line: context menu Undo") << "Uwagi" << "edit-undo" << "Nowak";
    QTest::newRow("voivodeship: context menu Paste") << "Woj" << "edit-paste" << "Nowakx-ABC";
}

void CardSavingTest::everyWayOfChangingABoxIsSaved()
{
    QFETCH(QString, field);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    QVariantMap record = cardPatient(QStringLiteral("Nowak"));
    // The three fields start with the same text, so one column of expected values serves them all.
    record.insert(QStringLiteral("Uwagi"), QStringLiteral("Nowak"));
    record.insert(QStringLiteral("Woj"), QStringLiteral("Nowak"));
    Card card({record});
    QVERIFY(card.loadAs());
    QWidget *control = card.foto->form().control(field);
    QVERIFY(control);
    QWidget *box = control;
    // The voivodeship is an editable combo box; its typing and its context menu belong to the line
    // edit inside it.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        box = combo->lineEdit();

    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        // end(false) moves the caret without selecting; with a selection the "x" would replace the
        // name.
        line->end(false);
        typeText(line, QStringLiteral("x"));
        // Selected after the typing, since Delete is enabled just for a selection and typing would
        // have replaced it.
        if (action == QLatin1String("edit-delete"))
            line->selectAll();
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(box)) {
        text->moveCursor(QTextCursor::End);
        typeText(text, QStringLiteral("x"));
        if (action == QLatin1String("edit-delete"))
            text->selectAll();
    }
    // Settles the starting point: the typed "x" is stored before the menu is used, so what changes
    // afterwards is the menu's doing.
    QCOMPARE(card.stored(1, field).toString(), QStringLiteral("Nowakx"));
    QApplication::clipboard()->setText(QStringLiteral("-ABC"));
    QVERIFY(chooseFromContextMenu(box, action));
    QCOMPARE(card.stored(1, field).toString(), expected);
    // The menu's change counts in the history as typing does: its own line, both values.
    StoredTable history(card.installation, Schema::mainDatabase(), Schema::historyTable());
    QCOMPARE(history.texts(QStringLiteral("Pole")).last(), field);
    // "Nowakx" and not "Nowak": the typing and the menu's change were not run together into one
    // line.
    QCOMPARE(history.texts(QStringLiteral("Przed")).last(), QStringLiteral("Nowakx"));
    QCOMPARE(history.texts(QStringLiteral("Po")).last(), expected);
    QCOMPARE(history.texts(QStringLiteral("Zdarzenie")).last(), QStringLiteral("zmiana"));
}

void CardSavingTest::middleClickPasteIsSaved()
{
    // The selection pasted by the middle button is a separate clipboard that some platforms do not
    // have; there the test is skipped.
    if (!QApplication::clipboard()->supportsSelection())
        QSKIP("this display has no selection to paste with the middle button");
    Card card;
    QVERIFY(card.loadAs());
    QLineEdit *surname = card.box(QStringLiteral("Nazwisko"));
    surname->end(false);
    QApplication::clipboard()->setText(QStringLiteral("-Lis"), QClipboard::Selection);
    QTest::mouseClick(surname, Qt::MiddleButton, Qt::NoModifier, surname->rect().center());
    // The paste goes in where the click lands, so no fixed text can be expected and the file is
    // compared with the box. That alone would also hold if nothing had been pasted, hence the next
    // check.
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), surname->text());
    QVERIFY(surname->text().contains(QStringLiteral("-Lis")));
}

void CardSavingTest::workstationsKeepEachOthersFields()
{
    KURANDIS_FETCH_STORAGE(storage);
    Card card({cardPatient(QStringLiteral("Nowak"))}, storage);
    QVERIFY(card.installation.isValid());
    Workstation other(card.installation);
    Foto *a = card.loadAs();
    QVERIFY(a);
    other.program.loadMainWindows();
    other.program.completeLogin(QStringLiteral("Admin"), QStringLiteral("2"));
    Foto *b = &other.program.window<Foto>();
    QCOMPARE(b->findChild<QLineEdit *>(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Nowak"));

    // A changes the health fund, then B, still showing the card as loaded, the tax number.
    typeText(a->findChild<QLineEdit *>(QStringLiteral("Kasa")), QStringLiteral("Śląska"));
    // B was loaded before A saved and still shows an empty fund. If B wrote its whole record, the
    // fund would go back to empty; both values are there because a save carries the changed field.
    typeText(b->findChild<QLineEdit *>(QStringLiteral("NIP")), QStringLiteral("123"));
    QCOMPARE(card.stored(1, QStringLiteral("Kasa")).toString(), QStringLiteral("Śląska"));
    QCOMPARE(card.stored(1, QStringLiteral("NIP")).toString(), QStringLiteral("123"));
    // B's card shows what A stored once it has saved.
    QCOMPARE(b->findChild<QLineEdit *>(QStringLiteral("Kasa"))->text(), QStringLiteral("Śląska"));
    QVERIFY(other.dialogs.shown().isEmpty());

    // Both change the surname: A first; B is not let to overwrite it without a word.
    QLineEdit *surnameA = a->findChild<QLineEdit *>(QStringLiteral("Nazwisko"));
    surnameA->end(false);
    typeText(surnameA, QStringLiteral("-Lis"));
    QLineEdit *surnameB = b->findChild<QLineEdit *>(QStringLiteral("Nazwisko"));
    surnameB->end(false);
    // B's box held "Nowak" when loaded, and the file now holds "Nowak-Lis". The save is refused,
    // the file keeps A's name, and B's box takes it over with one message; the typed "a" is not
    // kept.
    typeText(surnameB, QStringLiteral("a"));
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak-Lis"));
    QCOMPARE(surnameB->text(), QStringLiteral("Nowak-Lis"));
    QCOMPARE(other.dialogs.messages(), QStringList{BoundForm::defaultConflictMessage()});
    // From what it now shows, B's next change is its own to make.
    surnameB->end(false);
    typeText(surnameB, QStringLiteral("a"));
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak-Lisa"));
    // Still the one message from before: this change started from what is stored and met no
    // conflict.
    QCOMPARE(other.dialogs.messages().size(), 1);
    QVERIFY(card.dialogs().shown().isEmpty());
    card.installation.program().window<Foto>().close();
}

void CardSavingTest::readerFindsEveryBoxLocked()
{
    Card card;
    QVERIFY(card.loadAs(QStringLiteral("1")));
    const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("Pacjenci"));
    QVERIFY(table);
    int bound = 0;
    for (const FieldDef &def : table->fields) {
        QWidget *control = card.foto->form().control(def.name);
        // A field of the table without a box on the card has nothing to lock.
        if (!control)
            continue;
        ++bound;
        // Text boxes may be locked by being read only or by being disabled. A tick box or a combo
        // box has to be disabled to pass.
        bool locked = !control->isEnabled();
        if (auto *line = qobject_cast<QLineEdit *>(control))
            locked = locked || line->isReadOnly();
        if (auto *text = qobject_cast<QPlainTextEdit *>(control))
            locked = locked || text->isReadOnly();
        QVERIFY2(locked, qPrintable(def.name));
    }
    // Guards the loop: if control() found next to nothing, the checks above would pass without
    // having looked at anything.
    QVERIFY(bound > 40);
    typeText(card.box(QStringLiteral("Kasa")), QStringLiteral("Śląska"));
    QCOMPARE(card.box(QStringLiteral("Kasa"))->text(), QString());

    // A box that takes no typing looks so: on the window's ground, not white;
    // the same boxes are white again for somebody who may write.
    const auto looksReadOnly = [](const QWidget *box) {
        return box->palette().color(QPalette::Base) == box->palette().color(QPalette::Window);
    };
    // The same widgets are looked at twice, first for the reader and then after the second login,
    // so the colour has to change on a card that is already open.
    const QList<QWidget *> boxes{card.box(QStringLiteral("Nazwisko")), card.box(QStringLiteral("Kasa")),
                                 card.box<QPlainTextEdit>(QStringLiteral("Uczulony"))};
    for (const QWidget *box : boxes)
        QVERIFY2(looksReadOnly(box), qPrintable(box->objectName()));
    card.installation.logIn(QStringLiteral("2"));
    for (const QWidget *box : boxes) {
        QVERIFY2(!looksReadOnly(box), qPrintable(box->objectName()));
        // Compared with the palette the application gives such a widget, so a colour merely
        // different from the window's ground is not enough.
        QCOMPARE(box->palette().color(QPalette::Base), QApplication::palette(box).color(QPalette::Base));
    }
    QVERIFY(!card.box(QStringLiteral("Nazwisko"))->isReadOnly());
    QVERIFY(looksReadOnly(card.box(QStringLiteral("Id")))); // the key is only shown
}

void CardSavingTest::tabReachesTheVoivodeship()
{
    Card card;
    QVERIFY(card.loadAs());
    card.foto->show();
    QApplication::setActiveWindow(card.foto);
    QVERIFY(QTest::qWaitForWindowActive(card.foto));
    auto *woj = card.box<QComboBox>(QStringLiteral("Woj"));
    // The focus of an editable combo box can be reported on the box or on the line edit inside it;
    // either counts.
    const auto inVoivodeship = [woj] { return woj->hasFocus() || woj->lineEdit()->hasFocus(); };
    // Forward from the town's postcode, back from the telephone at work.
    for (const auto &[start, modifier] : {std::pair{QStringLiteral("KodM"), Qt::NoModifier},
                                          std::pair{QStringLiteral("WojKod"), Qt::ShiftModifier}}) {
        card.box(start)->setFocus();
        bool reached = false;
        // Up to three steps, so a box or two may lie between. Each key goes to the widget that has
        // the focus by then, and a QWidget takes Tab with Shift as a step back.
        for (int step = 0; step < 3 && !reached; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
            reached = inVoivodeship();
        }
        QVERIFY2(reached, qPrintable(start));
    }
}

void CardSavingTest::newCardPutsTheCursorInTheSurname_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Nowy pacjent") << "newPatientButton";
    QTest::newRow("Dodaj nową pozycję") << "mnuDodaj";
}

void CardSavingTest::newCardPutsTheCursorInTheSurname()
{
    QFETCH(QString, command);
    Card card;
    QVERIFY(card.loadAs());
    card.foto->show();
    QApplication::setActiveWindow(card.foto);
    QVERIFY(QTest::qWaitForWindowActive(card.foto));
    // The focus is put elsewhere first; otherwise it might have been in the surname already and
    // the command would prove nothing.
    card.box<QWidget>(QStringLiteral("Uwagi"))->setFocus();
    // The rows name objects, not kinds: one is a tool button to be clicked, the other a menu
    // action to be triggered.
    if (auto *button = card.foto->findChild<QToolButton *>(command))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        card.foto->findChild<QAction *>(command)->trigger();
    QCOMPARE(card.box(QStringLiteral("Id"))->text(), QStringLiteral("2"));
    QCOMPARE(QApplication::focusWidget(), card.box(QStringLiteral("Nazwisko")));
    // Typed into whatever has the focus, and read back under key 2, the new card's.
    typeText(QApplication::focusWidget(), QStringLiteral("Lis"));
    QCOMPARE(card.stored(2, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lis"));
}

// Expands to main(), which sets up the QApplication the windows need and runs the slots of the
// class.
QTEST_MAIN(CardSavingTest)
// A tick waits for the next save; "&Koniec" ends the program, and the tick
// is still stored.
void CardSavingTest::endCommandKeepsATick()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.installation.isValid());
    QVERIFY(card.loadAs());
    QCheckBox *christmas = card.box<QCheckBox>(QStringLiteral("BozeNar"));
    QVERIFY(!christmas->isChecked());
    // Aimed at the small square at the left edge. A check box ignores a click beyond its label,
    // and the middle of a wide one may lie there.
    QTest::mouseClick(christmas, Qt::LeftButton, {}, QPoint(4, christmas->height() / 2));
    QVERIFY(christmas->isChecked());
    auto *end = card.foto->findChild<QAction *>(QStringLiteral("mnuKoniec"));
    QVERIFY(end);
    end->trigger();
    QVERIFY(card.installation.program().endWasRequested());
    QCOMPARE(card.stored(1, QStringLiteral("BozeNar")).toString(), QStringLiteral("true"));
    // The tick has its one line.
    StoredTable history(card.installation, Schema::mainDatabase(), Schema::historyTable());
    // The waiting tick is stored once and told once, although ending the program also closes the
    // card.
    QCOMPARE(history.texts(QStringLiteral("Pole")).count(QStringLiteral("BozeNar")), 1);
    QCOMPARE(history.texts(QStringLiteral("Przed")).last(), QStringLiteral("False"));
    QCOMPARE(history.texts(QStringLiteral("Po")).last(), QStringLiteral("True"));
}

#include "CardSavingTest.moc"

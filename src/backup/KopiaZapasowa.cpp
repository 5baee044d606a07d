/*
 * Lets the administrator set up backups and take one at once. The settings file is the shared
 * state: load() fills the widgets from it, store() checks the widgets and writes them back, and
 * showState() shows the last verified backup. Both save() and takeNow() go through store() first,
 * so a backup runs only with settings that were accepted and written. The passphrase is asked for
 * only while the settings hold no key pair.
 */
#include "backup/KopiaZapasowa.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "backup/BackupKeys.h"
#include "backup/BackupProgressDialog.h"
#include "backup/BackupRules.h"
#include "backup/BackupRun.h"
#include "backup/BackupSettings.h"
#include "backup/BackupStatus.h"
#include "login/PasswordBox.h"
#include "store/HistoryEvents.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and connects the widgets without reading any settings; load() fills them when open()
// shows the window. The passphrase fields, their labels and the warning sit inside
// m_passphraseBox, so that one setVisible() call hides them together.
KopiaZapasowa::KopiaZapasowa(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program),
      m_folder(new QLineEdit(this)), m_daily(new QCheckBox(QStringLiteral("Codziennie przy zamykaniu programu"), this)),
      m_passphraseBox(new QWidget(this)), m_passphrase(new QLineEdit(m_passphraseBox)),
      m_repeated(new QLineEdit(m_passphraseBox)), m_keyState(new QLabel(this)), m_state(new QLabel(this))
{
    setObjectName(QStringLiteral("KopiaZapasowa"));
    setWindowTitle(QStringLiteral("Kopia zapasowa"));
    m_folder->setObjectName(QStringLiteral("Folder"));
    m_folder->setMinimumWidth(420);
    m_daily->setObjectName(QStringLiteral("Codziennie"));
    m_passphrase->setObjectName(QStringLiteral("Haslo"));
    m_repeated->setObjectName(QStringLiteral("Powtorz"));
    makePasswordBox(m_passphrase);
    makePasswordBox(m_repeated);
    m_keyState->setObjectName(QStringLiteral("Klucz"));
    m_keyState->setWordWrap(true);
    m_state->setObjectName(QStringLiteral("Stan"));
    m_state->setWordWrap(true);

    auto *choose = new QPushButton(QStringLiteral("Wybierz..."), this);
    choose->setObjectName(QStringLiteral("Wybierz"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(choose);
    auto *where = new QFormLayout;
    where->addRow(QStringLiteral("Folder kopii zapasowych:"), folderRow);

    auto *warning = new QLabel(QStringLiteral("Bez tego hasła żadnej kopii zapasowej nie da się nigdy odtworzyć. "
                                              "Zapisz je i przechowuj w bezpiecznym miejscu, z dala od komputera; "
                                              "program go nie przechowuje i nie może go przypomnieć."),
                               m_passphraseBox);
    warning->setObjectName(QStringLiteral("Ostrzezenie"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    auto *passphrases = new QFormLayout(m_passphraseBox);
    passphrases->setContentsMargins(0, 0, 0, 0);
    passphrases->addRow(new QLabel(QStringLiteral("Hasło kopii zapasowych (co najmniej %1 znaków), potrzebne do "
                                                  "odtworzenia każdej kopii:")
                                       .arg(BackupKeys::minimumPassphraseLength),
                                   m_passphraseBox));
    passphrases->addRow(QStringLiteral("Hasło:"), m_passphrase);
    passphrases->addRow(QStringLiteral("Powtórz hasło:"), m_repeated);
    passphrases->addRow(warning);

    FormBoxes::ButtonRow buttons(this);
    QPushButton *now = buttons.addApart(QStringLiteral("Wykonaj teraz"), QStringLiteral("WykonajTeraz"));
    QPushButton *save = buttons.addSave();
    QPushButton *close = buttons.add(QStringLiteral("Zamknij"));

    auto *layout = new QVBoxLayout(this);
    // Keeps the window at its layout's size, so it shrinks or grows when load() hides or shows the
    // passphrase box.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(where);
    layout->addWidget(m_daily, 0, Qt::AlignLeft);
    layout->addWidget(m_keyState);
    layout->addWidget(m_passphraseBox);
    layout->addWidget(m_state);
    layout->addLayout(buttons.layout());

    connect(choose, &QPushButton::clicked, this, &KopiaZapasowa::chooseFolder);
    // textEdited comes from typing only, not from setText(), so load() and chooseFolder() enable
    // the box themselves. A disabled box means the folder was empty: the first character typed
    // ticks and enables it, and further characters leave the administrator's choice alone.
    connect(m_folder, &QLineEdit::textEdited, this, [this](const QString &text) {
        // A folder just set turns the daily backup on; the administrator may turn it off.
        if (!text.trimmed().isEmpty() && !m_daily->isEnabled())
            m_daily->setChecked(true);
        m_daily->setEnabled(!text.trimmed().isEmpty());
    });
    connect(now, &QPushButton::clicked, this, &KopiaZapasowa::takeNow);
    connect(save, &QPushButton::clicked, this, &KopiaZapasowa::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void KopiaZapasowa::open()
{
    // The settings are read only when the window was hidden; choosing the menu item again just
    // brings it forward and keeps what has been typed.
    if (!isVisible()) {
        load();
        show();
        centreOnScreen(this);
    }
    raise();
    activateWindow();
}

// Resets every field to what the file holds, dropping unsaved edits and any typed passphrase.
// store() calls it too after a successful write.
void KopiaZapasowa::load()
{
    const BackupSettings settings = BackupSettings::read(m_program.AppDir);
    // With no folder chosen yet a proposal is shown; it becomes a setting only when store() writes
    // it.
    m_folder->setText(settings.folder.isEmpty() ? BackupRules::defaultFolder(m_program.AppDir, m_program.DataDir)
                                                : QDir::toNativeSeparators(settings.folder));
    // Without a folder the box starts ticked, whatever the file says about the daily backup, so
    // the first save turns it on unless it is unticked.
    m_daily->setChecked(settings.folder.isEmpty() || settings.daily);
    m_daily->setEnabled(true);
    m_passphrase->clear();
    m_repeated->clear();
    m_passphraseBox->setVisible(!settings.hasKey());
    m_keyState->setText(settings.hasKey() ? QStringLiteral("Klucz kopii zapasowych jest ustawiony: kopie powstają bez "
                                                           "hasła, hasło jest potrzebne tylko do ich odtworzenia.")
                                          : QStringLiteral("Pierwsza kopia tworzy klucz kopii zapasowych z hasła "
                                                           "podanego poniżej."));
    showState();
}

void KopiaZapasowa::showState()
{
    // Reads the file again instead of taking a value from the caller, so a backup noted during
    // takeNow() is seen.
    const BackupSettings settings = BackupSettings::read(m_program.AppDir);
    const QDateTime last = BackupRun::lastVerified(settings);
    m_state->setText(last.isValid() ? QStringLiteral("Ostatnia sprawdzona kopia zapasowa: %1")
                                          .arg(last.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                                    : QStringLiteral("Nie ma jeszcze sprawdzonej kopii zapasowej"));
}

void KopiaZapasowa::chooseFolder()
{
    const QString chosen = m_program.dialogs().directoryName(QStringLiteral("Folder kopii zapasowych"), m_folder->text());
    // An empty name means nothing was chosen; the folder stays as it was.
    if (chosen.isEmpty())
        return;
    m_folder->setText(QDir::toNativeSeparators(chosen));
    m_daily->setEnabled(true);
}

// The order matters: the folder is checked before a key is made, so a bad folder leaves no new key
// behind. Each failure shows its message and returns false, with the window still open for a
// correction.
bool KopiaZapasowa::store()
{
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    const QString problem = BackupRules::folderProblem(folder, m_program.AppDir, m_program.DataDir);
    if (!problem.isEmpty()) {
        m_program.dialogs().message(problem);
        return false;
    }
    // Starts from the file's current values, so the key and the last verified backup, which the
    // window does not edit, are written back unchanged.
    BackupSettings settings = BackupSettings::read(m_program.AppDir);
    const BackupRun::Installation installation{m_program.AppDir, m_program.DataDir,
                                               m_program.installation.databasePassword, m_program.storeLocation()};
    // An existing key pair is never replaced here; the passphrase fields count only for the first
    // one.
    if (!settings.hasKey()) {
        const QString passphraseProblem = BackupRun::passphraseProblem(m_passphrase->text(), m_repeated->text());
        if (!passphraseProblem.isEmpty()) {
            m_program.dialogs().message(passphraseProblem);
            return false;
        }
        const QString keyProblem = BackupRun::createKey(installation, settings, m_passphrase->text());
        // The typed passphrase is cleared whether or not the key was made, so after a failure it
        // must be typed again.
        m_passphrase->clear();
        m_repeated->clear();
        if (!keyProblem.isEmpty()) {
            m_program.dialogs().message(keyProblem);
            return false;
        }
    }
    settings.folder = QDir::cleanPath(folder);
    settings.daily = m_daily->isChecked();
    if (!settings.write(m_program.AppDir)) {
        m_program.dialogs().message(QStringLiteral("Nie można zapisać ustawień kopii zapasowej w pliku instalacja.ini"));
        return false;
    }
    // Shows the stored state: with a key now present, the passphrase box disappears.
    load();
    return true;
}

void KopiaZapasowa::save()
{
    // Closes only after a successful store, so that rejected input stays on screen.
    if (store())
        close();
}

// Stores the window's choices first, so the backup goes to the folder shown and has a key.
void KopiaZapasowa::takeNow()
{
    if (!store())
        return;
    // store() worked on its own copy, so the folder and key it wrote are read back here.
    BackupSettings settings = BackupSettings::read(m_program.AppDir);
    BackupRun::Outcome outcome;
    {
        // The inner block destroys the progress dialog before the result message appears.
        BackupProgressDialog dialog(this, QStringLiteral("Kopia zapasowa..."));
        outcome = BackupRun::take({m_program.AppDir, m_program.DataDir, m_program.installation.databasePassword,
                                   m_program.storeLocation()},
                                  settings, m_program.clock().now(), dialog.progress());
    }
    // Only a successful backup enters the history; the message below is shown for every outcome, a
    // cancelled one included.
    if (outcome.ok)
        m_program.appendHistory({.event = HistoryEvent::BackupMade, .after = QDir::toNativeSeparators(outcome.file)});
    showState();
    // Works out the status bar notice again, since a fresh backup can make the warning out of
    // date.
    BackupStatus::showWarning(m_program);
    m_program.dialogs().message(outcome.message);
}

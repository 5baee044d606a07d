/*
 * Shows a backup's progress in a modal window and hands the user's cancel back to the running
 * work. That work occupies the event loop's thread, so the constructor and each progress call
 * process events themselves.
 */
#include "backup/BackupProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

BackupProgressDialog::BackupProgressDialog(QWidget *owner, const QString &caption)
    : m_dialog(new QProgressDialog(caption, QString(), 0, 100, owner))
{
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), m_dialog);
    cancel->setObjectName(QStringLiteral("AnulujKopie"));
    m_dialog->setCancelButton(cancel);
    m_dialog->setObjectName(QStringLiteral("PostepKopii"));
    m_dialog->setWindowTitle(QStringLiteral("Kopia zapasowa"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(420);
    m_dialog->setValue(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

BackupProgressDialog::~BackupProgressDialog()
{
    delete m_dialog;
}

BackupProgress BackupProgressDialog::progress()
{
    // The value stays below 100 while work still reports: 5 of 8 steps give 62, 8 of 8 give 99.
    // The function captures `this`, so it must not outlive this object.
    return [this](qint64 done, qint64 total, const QString &what) {
        if (total > 0)
            m_dialog->setValue(int(qBound(qint64(0), done * 100 / total, qint64(99))));
        m_dialog->setLabelText(QStringLiteral("Kopia zapasowa: %1").arg(what));
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    };
}

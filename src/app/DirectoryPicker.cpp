/*
 * Shows a drive box above a tree of folders. Choosing a drive calls showDrive(), which points the
 * model at it and makes its root the current row; path() and the scrolling read that current row,
 * so it holds the picker's choice. The model loads folders in the background, so rows may arrive
 * after a call has returned.
 */
#include "app/DirectoryPicker.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

DirectoryPicker::DirectoryPicker(QWidget *parent)
    : QWidget(parent), m_drives(new QComboBox(this)), m_directories(new QTreeView(this)),
      m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_directories->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_directories->hideColumn(column);
    m_directories->header()->hide();

    for (const QFileInfo &drive : QDir::drives())
        m_drives->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_drives);
    layout->addWidget(m_directories);

    // activated comes from a person's choice, not from setCurrentIndex, so the constructor calls
    // showDrive itself for the first drive.
    connect(m_drives, &QComboBox::activated, this, &DirectoryPicker::showDrive);
    // The model reads folders in the background: the chosen one is brought
    // into view again as the folders above it arrive.
    connect(m_model, &QFileSystemModel::directoryLoaded, this,
            [this] { m_directories->scrollTo(m_directories->currentIndex(), QAbstractItemView::PositionAtCenter); });
    showDrive(0);
}

void DirectoryPicker::showDrive(int index)
{
    // Also covers an empty drive box, where the constructor's call with 0 finds no entry.
    if (index < 0 || index >= m_drives->count())
        return;
    const QString drive = m_drives->itemText(index);
    m_model->setRootPath(drive);
    // The drive's current directory is its root here: nothing keeps one per drive.
    m_directories->setRootIndex(m_model->index(drive).parent());
    m_directories->setCurrentIndex(m_model->index(drive));
}

QString DirectoryPicker::path() const
{
    const QModelIndex current = m_directories->currentIndex();
    if (!current.isValid())
        return m_drives->currentText();
    return QDir::toNativeSeparators(m_model->filePath(current));
}

bool DirectoryPicker::setDrive(const QString &letter)
{
    if (letter.isEmpty())
        return false;
    for (int i = 0; i < m_drives->count(); ++i) {
        // Only the first letter counts, in either case: "data" would match an entry that begins
        // with "D".
        if (m_drives->itemText(i).startsWith(letter.left(1), Qt::CaseInsensitive)) {
            m_drives->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool DirectoryPicker::setPath(const QString &directory)
{
    if (directory.isEmpty() || !QDir(directory).exists())
        return false;
    // A relative path or one with ".." is brought to its plain absolute form before the lookup:
    // "/a/b/../c" becomes "/a/c".
    const QString clean = QDir::cleanPath(QDir(directory).absolutePath());
    const QModelIndex index = m_model->index(clean);
    if (!index.isValid())
        return false;
    // The directoryLoaded handler scrolls to the current index, so setting it here keeps this
    // folder in view while more rows arrive.
    m_directories->setCurrentIndex(index);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_directories->expand(parent);
    m_directories->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

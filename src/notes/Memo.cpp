/*
 * Shows a tree of folders and notes with an editor for the chosen note, and keeps the index file
 * and the note files in step with it. A node's place in m_items, counted from 1, is its position
 * in the index and selects its text file, so the order of m_items matters and the order on screen
 * does not. Choosing another node goes through saveShownNote() before setCurrent() replaces the
 * text. Changes to the tree are written to the index at once, and the index is written again on
 * closing. Signals of the tree are blocked wherever code changes it and the handlers must not
 * answer.
 */
#include "notes/Memo.h"
#include "app/StandardIcons.h"

#include "app/Dialogs.h"
#include "app/PasteRefusals.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "notes/NoteFiles.h"
#include "notes/NotePrintout.h"
#include "notes/NotesIndex.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"

#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Holds a bool, read through isFolder(); a node without it counts as a note.
constexpr int FolderRole = Qt::UserRole;
// The last name the node had that was not empty.
constexpr int NameRole = Qt::UserRole + 1;

const QString newFolderName = QStringLiteral("Nowy Folder");
const QString newNoteName = QStringLiteral("Nowy Dokument");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void NotesTreeWidget::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited, Delete belongs to the editor and must not remove the node.
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
        emit deletePressed();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Ends a rename still in progress as if it had been confirmed. commitData() writes the name into
// the item, which reaches nameEdited() through itemChanged; without this, saving the index would
// store the old name.
void NotesTreeWidget::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

Memo::Memo(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Window), m_program(program), m_tree(new NotesTreeWidget(this)),
      m_text(new RichTextEdit(this)), m_file(program), m_newFolder(new QPushButton(newFolderName, this)),
      m_newNote(new QPushButton(QStringLiteral("Nowa Notatka"), this)),
      m_save(new QPushButton(QStringLiteral("Zapisz notatkę"), this)),
      m_print(new QPushButton(QStringLiteral("Drukuj notatkę"), this))
{
    setObjectName(QStringLiteral("Memo"));
    setWindowTitle(QStringLiteral("Notatki"));
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_text->setObjectName(QStringLiteral("RichTextBox1"));
    reportRefusedPastes(m_text, m_program.dialogs());
    m_newFolder->setObjectName(QStringLiteral("NowyFolder"));
    m_newNote->setObjectName(QStringLiteral("NowaNotatka"));
    m_save->setObjectName(QStringLiteral("ZapiszNotatke"));
    m_print->setObjectName(QStringLiteral("DrukujNotatke"));

    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A name is edited by clicking the node already selected or by the platform's edit key; a
    // double click is left to open and close folders.
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setSortingEnabled(false);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_newFolder, m_newNote, m_save, m_print})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 2);
    layout->addWidget(m_text, 3);
    layout->addLayout(buttons);
    resize(640, 600);

    connect(m_newFolder, &QPushButton::clicked, this, &Memo::newFolder);
    connect(m_newNote, &QPushButton::clicked, this, &Memo::newNote);
    connect(m_save, &QPushButton::clicked, this, &Memo::saveNote);
    connect(m_print, &QPushButton::clicked, this, &Memo::printNote);
    connect(m_tree, &NotesTreeWidget::deletePressed, this, &Memo::removeCurrent);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { chooseItem(item); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { nameEdited(item); });
    // Changing the icon also emits itemChanged, so nameEdited() runs here as well; it finds the
    // name unchanged and writes nothing.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (isFolder(item))
            item->setIcon(0, m_openPicture);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (isFolder(item))
            item->setIcon(0, m_closedPicture);
    });
    // The program may end at once from the card: the notes are kept all the same.
    connect(&m_program, &Program::endRequested, this, [this] {
        // A hidden window may hold an empty or outdated tree, and writing that would replace a
        // good index. The open editor is committed first so that its name gets into the index.
        if (isVisible()) {
            m_tree->commitOpenEditor();
            saveShownNote();
            writeIndex();
        }
    });
    updateButtons();
}

// Counted from 1. With no current node indexOf() gives -1 and the result is 0, which itemAt()
// turns back into null.
int Memo::currentPosition() const
{
    return int(m_items.indexOf(m_current)) + 1;
}

QTreeWidgetItem *Memo::itemAt(int position) const
{
    return position >= 1 && position <= m_items.size() ? m_items.at(position - 1) : nullptr;
}

bool Memo::isFolder(const QTreeWidgetItem *item) const
{
    return item && item->data(0, FolderRole).toBool();
}

// Lists the nodes in the order of m_items, with the parent as a position: a note under the third
// node gets parent 3, a top node 0. Where the tree shows a node does not affect this.
QList<NoteNode> Memo::nodes() const
{
    QList<NoteNode> result;
    for (const QTreeWidgetItem *item : m_items) {
        NoteNode node;
        node.parent = item->parent() ? int(m_items.indexOf(item->parent())) + 1 : 0;
        node.text = item->text(0);
        node.folder = isFolder(item);
        result << node;
    }
    return result;
}

void Memo::open()
{
    // A window already open is only brought forward; reading the index again would discard the
    // text being edited.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Must come before readIndex(), because addNode() gives the items these icons.
    loadPictures();
    {
        // Clearing changes the current item, and chooseItem() would then work with m_current while
        // its item is being deleted.
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
    }
    // The tree owned the items, so after clear() these pointers are invalid and have to go before
    // anything uses them.
    m_items.clear();
    m_current = nullptr;
    readIndex();
    // The window stays hidden, and both closeEvent() and the end of the program write nothing for
    // a hidden window, so the unreadable file is not overwritten.
    if (!m_indexReadable) {
        m_program.dialogs().message(QStringLiteral("Nie można odczytać pliku notatek ")
                                    + shown(NotesIndex::indexFile(m_program.AppDir)));
        return;
    }
    setCurrent(nullptr);
    show();
    centreOnScreen(this);
    raise();
    activateWindow();
}

void Memo::loadPictures()
{
    // A picture missing from the installation is replaced by the style's own.
    const auto picture = [this](const QString &key, QStyle::StandardPixmap fallback) {
        const QPixmap pixmap(m_program.appFile(key + QStringLiteral(".bmp")));
        return pixmap.isNull() ? standardIcon(this, fallback) : QIcon(pixmap);
    };
    m_openPicture = picture(QStringLiteral("open"), QStyle::SP_DirOpenIcon);
    m_closedPicture = picture(QStringLiteral("closed"), QStyle::SP_DirClosedIcon);
    m_leafPicture = picture(QStringLiteral("leaf"), QStyle::SP_FileIcon);
}

void Memo::readIndex()
{
    QList<NoteNode> read;
    m_indexReadable = NotesIndex::read(NotesIndex::indexFile(m_program.AppDir), read)
                      != NotesIndex::ReadResult::Unreadable;
    const QSignalBlocker blocker(m_tree);
    // Parents are looked up among the nodes already added, so they have to come earlier in the
    // index. Parent 0, or a position not reached yet, puts the node at the top level.
    for (const NoteNode &node : read)
        addNode(itemAt(node.parent), node.text, node.folder);

    QList<QTreeWidgetItem *> top;
    // Only the top level is sorted, and m_items is left alone: a folder at position 5 may be shown
    // first and still keeps position 5 and its files.
    while (m_tree->topLevelItemCount() > 0)
        top << m_tree->takeTopLevelItem(0);
    // Polish collation puts "Ł" directly after "L", where comparing character codes would put it
    // after "Z".
    QCollator polish{QLocale(QLocale::Polish, QLocale::Poland)};
    // A stable sort keeps folders of the same name in the order of the index.
    std::stable_sort(top.begin(), top.end(), [&polish](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return polish.compare(a->text(0), b->text(0)) < 0;
    });
    m_tree->addTopLevelItems(top);
}

// Reports nothing itself: keepIndex() turns a failure into a log line and a message, while
// closeEvent() asks whether to close all the same.
bool Memo::writeIndex()
{
    QDir().mkpath(m_program.appFile(QStringLiteral("memo")));
    return NotesIndex::write(NotesIndex::indexFile(m_program.AppDir), nodes());
}

void Memo::keepIndex()
{
    if (writeIndex())
        return;
    const QString file = NotesIndex::indexFile(m_program.AppDir);
    m_program.logFailure(QStringLiteral("Nie udało się zapisać pliku ") + file);
    m_program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku notatek ") + shown(file));
}

QTreeWidgetItem *Memo::addNode(QTreeWidgetItem *parent, const QString &text, bool folder)
{
    // Filled in before it joins the tree, so that these calls emit no itemChanged and nameEdited()
    // does not write the index for each of them.
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, NameRole, text);
    item->setData(0, FolderRole, folder);
    item->setIcon(0, folder ? m_closedPicture : m_leafPicture);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Appended last, so existing nodes keep their positions and files: with 7 nodes the new one
    // gets position 8.
    m_items << item;
    if (parent) {
        parent->addChild(item);
        parent->setExpanded(true);
    } else {
        m_tree->addTopLevelItem(item);
    }
    return item;
}

// To be called before addNode(), since it prepares the place at the end of m_items. With 4 nodes
// it moves a leftover file of position 5 out of the way; if that fails, nothing is added.
bool Memo::mayAdd()
{
    if (m_items.size() >= NotesIndex::MaxNodes) {
        m_program.dialogs().message(
            QStringLiteral("Notatki mogą mieć najwyżej %1 pozycji; nic nie zostało dodane").arg(NotesIndex::MaxNodes));
        return false;
    }
    // A text file left under the next position belongs to no node: it must
    // not become the new node's text.
    NoteFileMoves moves(m_program.AppDir);
    if (!moves.setAside(int(m_items.size()) + 1)) {
        m_program.logFailure(QStringLiteral("Nie udało się przenieść pliku ")
                             + NotesIndex::noteFile(m_program.AppDir, int(m_items.size()) + 1));
        m_program.dialogs().message(QStringLiteral("Nie udało się przenieść pliku ")
                                    + shown(NotesIndex::noteFile(m_program.AppDir, int(m_items.size()) + 1)));
        return false;
    }
    return true;
}

void Memo::newFolder()
{
    if (!mayAdd())
        return;
    // Without a current node the folder goes to the top level, and there is no shown text to save.
    if (!m_current) {
        addNode(nullptr, newFolderName, true);
        keepIndex();
        return;
    }
    // The text has to be saved first, because setCurrent(nullptr) below empties the editor. A
    // failed save gives up the new folder and keeps the text on screen.
    if (!saveShownNote())
        return;
    addNode(m_current, newFolderName, true);
    keepIndex();
    // With nothing chosen any more, the next new folder goes to the top level unless a node is
    // picked first.
    setCurrent(nullptr);
}

void Memo::newNote()
{
    if (!m_current || !mayAdd())
        return;
    // The current node stays chosen and its text shown; the new note has no file until it is first
    // saved.
    addNode(m_current, newNoteName, false);
    keepIndex();
}

bool Memo::saveShownNote()
{
    // True means the caller may replace the text: there was nothing to save, or the text has been
    // kept. False means it exists only in the editor.
    if (!m_current || isFolder(m_current) || m_text->isReadOnly() || !m_text->isModified())
        return true;
    QDir().mkpath(m_program.appFile(QStringLiteral("memo")));
    // setCurrent() tied m_file to the file it opened. If the current position now gives another
    // path, nothing is written and the save counts as failed.
    const QString file = NotesIndex::noteFile(m_program.AppDir, currentPosition());
    // Another workstation's note is never saved over: this text goes beside it.
    const SharedTextFile::Outcome outcome =
        m_file.path() == file ? m_file.save(RtfWriter::write(*m_text->document()), m_program.clock().now())
                              : SharedTextFile::Outcome::Failed;
    if (outcome == SharedTextFile::Outcome::Saved) {
        m_text->setModified(false);
        return true;
    }
    if (outcome == SharedTextFile::Outcome::ChangedElsewhere) {
        // Composed before setCurrent(), which makes m_file remember the note anew.
        const QString message = SharedTextFile::changedElsewhereMessage(file, m_file.copyPath());
        // Loads the other workstation's text into the editor. The user's own text has been put
        // beside it, so the caller may go on.
        setCurrent(m_current);
        m_program.dialogs().message(message);
        return true;
    }
    m_program.logFailure(QStringLiteral("Nie udało się zapisać notatki ") + file);
    m_program.dialogs().message(QStringLiteral("Nie udało się zapisać notatki ") + shown(file));
    return false;
}

void Memo::saveNote()
{
    if (!m_current || isFolder(m_current) || m_text->isReadOnly())
        return;
    // Marks the text as changed so that the button writes the note even when nothing was typed;
    // saveShownNote() would otherwise skip it.
    m_text->setModified(true);
    saveShownNote();
}

void Memo::printNote()
{
    if (!m_current || isFolder(m_current))
        return;
    // Prints what the editor holds, including changes not saved yet.
    NotePrintout::print(m_program, m_current->text(0), *m_text->document(), font());
}

void Memo::chooseItem(QTreeWidgetItem *item)
{
    if (item == m_current)
        return;
    // The save concerns m_current, so it must happen before setCurrent() moves on. If it fails,
    // the tree goes back to the old node with signals blocked, and this method is not entered
    // again.
    if (!saveShownNote()) {
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(m_current);
        return;
    }
    setCurrent(item);
}

// Replaces the shown text without saving it, so callers that may have changes call saveShownNote()
// first. For a node, the tree's own selection is left as it is; only null clears it.
void Memo::setCurrent(QTreeWidgetItem *item)
{
    m_current = item;
    m_text->clear();
    bool editable = item && !isFolder(item);
    if (editable) {
        const QString file = NotesIndex::noteFile(m_program.AppDir, currentPosition());
        m_file.remember(file, 0);
        // A note without a file is a new one: it opens empty and can be edited.
        if (QFileInfo::exists(file) && !m_text->load(file)) {
            // Shown read-only, so that nothing is saved over the file.
            editable = false;
            m_program.dialogs().message(m_text->loadResult() == RichTextEdit::LoadResult::NotRtf
                                            ? RichTextEdit::notRtfMessage(file)
                                            : QStringLiteral("Nie można odczytać notatki ") + shown(file));
        }
    }
    m_text->setReadOnly(!editable);
    if (!item) {
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(nullptr);
        m_tree->clearSelection();
    }
    updateButtons();
}

void Memo::nameEdited(QTreeWidgetItem *item)
{
    // A node without a name could not be seen in the tree: it keeps its last one.
    const QSignalBlocker blocker(m_tree);
    // Blank names count as empty: three spaces typed over "Nowy Folder" bring "Nowy Folder" back,
    // and the index is not written.
    if (item->text(0).trimmed().isEmpty()) {
        item->setText(0, item->data(0, NameRole).toString());
        return;
    }
    // Arrives here for icon changes too, or when the editor is closed with the same name.
    if (item->text(0) == item->data(0, NameRole).toString())
        return;
    item->setData(0, NameRole, item->text(0));
    keepIndex();
}

void Memo::removeCurrent()
{
    // Saved before the positions shift, while the text still belongs to the file of the current
    // position.
    if (!m_current || !saveShownNote())
        return;
    const NotesIndex::Removal removal = NotesIndex::removal(nodes(), currentPosition());
    NoteFileMoves moves(m_program.AppDir);
    // The files move first and the index follows. If either step fails, the tree and m_items have
    // not been changed yet and still match the old positions.
    if (!moves.apply(removal)) {
        m_program.logFailure(QStringLiteral("Nie udało się przenieść plików notatek w ") + m_program.appFile(QStringLiteral("memo")));
        m_program.dialogs().message(QStringLiteral("Nie udało się przenieść plików notatek; nic nie zostało usunięte"));
        return;
    }
    // The index is written at once, so that it never names files by the old positions.
    QDir().mkpath(m_program.appFile(QStringLiteral("memo")));
    if (!NotesIndex::write(NotesIndex::indexFile(m_program.AppDir), removal.remaining)) {
        // The files go back to the positions that the index on disk still names.
        moves.undo();
        m_program.logFailure(QStringLiteral("Nie udało się zapisać pliku ") + NotesIndex::indexFile(m_program.AppDir));
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku notatek ")
                                    + shown(NotesIndex::indexFile(m_program.AppDir))
                                    + QStringLiteral("; nic nie zostało usunięte"));
        return;
    }
    QTreeWidgetItem *root = m_current;
    // Cleared before the item is deleted, so that m_current never points to a deleted node.
    m_current = nullptr;
    {
        const QSignalBlocker blocker(m_tree);
        // Goes from the last removed position to the first, so the ones still to come stay valid:
        // for 2 and 4, index 3 goes first and then index 1. In the other direction the second
        // removal would hit the wrong node.
        for (auto it = removal.removed.crbegin(); it != removal.removed.crend(); ++it)
            m_items.removeAt(*it - 1);
        // Deleting the item also deletes its children and takes the whole branch out of the tree.
        delete root;
    }
    setCurrent(nullptr);
}

void Memo::updateButtons()
{
    const bool note = m_current && !isFolder(m_current);
    // A new note needs a node to go under, whereas a new folder can also go to the top level, so
    // its button stays enabled.
    m_newNote->setEnabled(m_current != nullptr);
    m_save->setEnabled(note);
    m_print->setEnabled(note);
}

void Memo::closeEvent(QCloseEvent *event)
{
    // A window never opened has no tree to write.
    if (!isVisible()) {
        event->accept();
        return;
    }
    // Comes first, so that a name still being typed is part of the index written below.
    m_tree->commitOpenEditor();
    // Saving is tried first, and the question appears only when it failed; answering no keeps the
    // window open with the text intact.
    if (!saveShownNote() && !m_program.dialogs().confirm(QStringLiteral("Zamknąć okno bez zapisania notatki?"))) {
        event->ignore();
        return;
    }
    // Written again even if nothing changed, which gives an earlier failed write in keepIndex()
    // another chance before the tree is left.
    if (!writeIndex()
        && !m_program.dialogs().confirm(QStringLiteral("Nie udało się zapisać pliku notatek ")
                                        + shown(NotesIndex::indexFile(m_program.AppDir))
                                        + QStringLiteral(". Zamknąć okno bez zapisu?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

#include "app/BoundForm.h"

#include "app/AccessLevel.h"
#include "app/Dialogs.h"
#include "app/FieldSize.h"
#include "app/FormBoxes.h"
#include "app/PasteRefusals.h"
#include "app/Program.h"
#include "app/SaveFailure.h"
#include "richtext/RichTextEdit.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

BindError::BindError(const QString &field, const QString &problem)
    : std::logic_error(QStringLiteral("BoundForm: field \"%1\": %2").arg(field, problem).toStdString()),
      m_field(field)
{
}

BoundForm::BoundForm(Program &program, QObject *parent)
    : QObject(parent), m_program(program), m_retry(new QTimer(this))
{
    m_retry->setInterval(retryIntervalMs);
    connect(m_retry, &QTimer::timeout, this, &BoundForm::retry);
}

void BoundForm::checkBindable(const QWidget *control, const QString &field)
{
    if (!control)
        throw BindError(field, QStringLiteral("no control of that name"));
    const bool bindable = qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control)
                          || qobject_cast<const RichTextEdit *>(control) || qobject_cast<const QCheckBox *>(control)
                          || qobject_cast<const QComboBox *>(control);
    if (!bindable)
        throw BindError(field, QStringLiteral("a %1 cannot be bound").arg(QLatin1String(control->metaObject()->className())));
}

void BoundForm::bind(QWidget *control, const QString &field, ChangeSaving saving)
{
    checkBindable(control, field);
    m_bindings.append({control, field, true, true, saving, {}, Pending::None, false});
    connectChanges(int(m_bindings.size()) - 1);
}

void BoundForm::bindComputed(QWidget *control, const QString &field, ChangeSaving saving)
{
    checkBindable(control, field);
    m_bindings.append({control, field, true, false, saving, {}, Pending::None, false});
    connectChanges(int(m_bindings.size()) - 1);
}

void BoundForm::bindChild(const QWidget *window, const QString &field, ChangeSaving saving)
{
    bind(window ? window->findChild<QWidget *>(field) : nullptr, field, saving);
}

void BoundForm::bindDisplay(QWidget *control, const QString &field)
{
    checkBindable(control, field);
    m_bindings.append({control, field, false, false, ChangeSaving::Immediate, {}, Pending::None, false});
}

void BoundForm::watch(QWidget *control)
{
    if (!control)
        throw BindError(QStringLiteral("(watched control)"), QStringLiteral("no control"));
    m_watched.append(control);
    control->installEventFilter(this);
}

void BoundForm::connectChanges(int index)
{
    // Every signal here reports a change however it was made (typing, paste,
    // Delete, Undo, the window's own writing); load() is told apart by m_loading.
    QWidget *control = m_bindings.at(index).control;
    const auto changed = [this, index] { controlChanged(index); };
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        connect(box, &QCheckBox::toggled, this, changed);
        return;
    }
    control->installEventFilter(this);
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        connect(line, &QLineEdit::textChanged, this, changed);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        connect(text, &QPlainTextEdit::textChanged, this, changed);
    } else if (auto *rich = qobject_cast<RichTextEdit *>(control)) {
        connect(rich, &RichTextEdit::changed, this, changed);
        reportRefusedPastes(rich, m_program.dialogs());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An editable combo box hands its focus to its line edit.
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        // The edit text is reported before the current text; a window's own
        // handler of it (connected later) then finds the change marked.
        connect(combo, &QComboBox::editTextChanged, this, changed);
        connect(combo, &QComboBox::currentTextChanged, this, changed);
    }
}

void BoundForm::limitTextLengths(const TableDef &table)
{
    for (const Binding &binding : std::as_const(m_bindings))
        FieldSize::cap(binding.control, table, binding.field);
}

QWidget *BoundForm::control(const QString &field) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.field.compare(field, Qt::CaseInsensitive) == 0)
            return binding.control;
    }
    return nullptr;
}

void BoundForm::load()
{
    // Another record, or this one read again: what was typed is left.
    leaveFields();
    const bool hasRecord = m_records && m_records->hasCurrent();
    for (Binding &binding : m_bindings) {
        show(binding, hasRecord ? m_records->value(binding.field) : QVariant());
        binding.pending = Pending::None;
    }
    recovered();
    updateLocks();
    emit loaded();
}

void BoundForm::show(Binding &binding, const QVariant &value)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    // A box that shows the value already is left as it is, its cursor where
    // the user left it (reading the record again at an activation).
    if (binding.control && valueOf(binding.control) != value)
        showValue(binding.control, value);
    binding.shown = value;
    m_loading = wasLoading;
}

bool BoundForm::mayEdit() const
{
    return m_records && m_records->hasCurrent() && !m_records->isReadOnly() && !m_readOnly
        && !m_program.isReader();
}

bool BoundForm::hasUnsavedChanges() const
{
    for (const Binding &binding : m_bindings) {
        if (binding.pending == Pending::Changed)
            return true;
    }
    return false;
}

void BoundForm::withoutSaving(const std::function<void()> &change)
{
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    change();
    m_quiet = wasQuiet;
}

void BoundForm::controlChanged(int index)
{
    if (m_loading || !mayEdit())
        return;
    Binding &binding = m_bindings[index];
    if (!binding.writable)
        return;
    // A computed box follows a change; it is no change of its own.
    if (m_quiet || !binding.typed) {
        if (binding.pending == Pending::None)
            binding.pending = Pending::Rider;
        return;
    }
    // Keystrokes go on being one change until a change of another kind comes.
    binding.keyed = (binding.pending != Pending::Changed || binding.keyed) && typedNow(binding.control);
    binding.pending = Pending::Changed;
    const bool savesAtOnce = !qobject_cast<QCheckBox *>(binding.control.data())
                             && !qobject_cast<RichTextEdit *>(binding.control.data());
    if (binding.saving == ChangeSaving::Immediate && savesAtOnce)
        changeMade();
}

void BoundForm::changeMade()
{
    if (m_loading || m_quiet || m_busy || !hasUnsavedChanges())
        return;
    save();
}

bool BoundForm::save()
{
    if (m_busy)
        return false;
    // The typist is never held up: a lock held elsewhere is waited for
    // briefly, and a refusal is said on the window's notice.
    return write(false);
}

void BoundForm::retry()
{
    if (!m_failing || !hasUnsavedChanges()) {
        recovered();
        return;
    }
    // Nothing could be kept now (no record, read only): the next change tries.
    if (!mayEdit()) {
        m_retry->stop();
        return;
    }
    if (!m_busy)
        write(false);
}

bool BoundForm::saveIfChanged()
{
    if (m_busy)
        return true;
    if (!hasUnsavedChanges()) {
        leaveFields();
        return true;
    }
    bool waitForLock = !m_failing;
    while (!write(waitForLock)) {
        if (!m_failing)
            return false; // editing is not allowed: nothing could be kept
        m_busy = true;
        const bool again = m_program.dialogs().confirm(SaveFailure::question(m_failureReason));
        m_busy = false;
        if (!again) {
            dropChanges();
            return false;
        }
        waitForLock = true;
    }
    leaveFields();
    return true;
}

void BoundForm::leaveFields()
{
    if (!m_records || !m_records->hasOpenEdits() || m_records->isEditing())
        return;
    if (!m_records->closeOpenEdits()) {
        m_program.logFailure(QStringLiteral("Nie można zapisać historii pól: tabela %1: %2")
                                 .arg(m_records->tableName(),
                                      SaveFailure::reason(m_records->lastFailure(), m_records->lastError())));
    }
}

bool BoundForm::isTypingKey(const QKeyEvent &event)
{
    for (const QKeySequence::StandardKey whole :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(whole))
            return false;
    }
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool BoundForm::typedNow(const QWidget *control) const
{
    if (!control || !m_keyTarget || !m_keyTypes)
        return false;
    if (m_keyTarget == control)
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(control);
    return combo && combo->lineEdit() == m_keyTarget;
}

bool BoundForm::write(bool waitForLock)
{
    if (!mayEdit())
        return false;
    QList<int> writing;
    for (int i = 0; i < m_bindings.size(); ++i) {
        Binding &binding = m_bindings[i];
        if (binding.pending == Pending::None || !binding.control)
            continue;
        // A value the window wrote again as it was (totals computed after a load) is nothing to write.
        const QVariant value = valueOf(binding.control);
        if (binding.pending == Pending::Rider && (value == binding.shown || value.toString() == binding.shown.toString())) {
            binding.pending = Pending::None;
            continue;
        }
        writing << i;
    }
    // A window may have begun the edit itself for fields it writes on its own (shown-only ones).
    if (writing.isEmpty() && !m_records->isEditing())
        return true;

    m_busy = true;
    bool written = m_records->isEditing() || m_records->edit();
    // A save of keystrokes alone (with what follows them) is typing; any other change is whole.
    bool changed = false;
    bool keyed = true;
    for (int i = 0; written && i < writing.size(); ++i) {
        const Binding &binding = m_bindings.at(writing.at(i));
        if (binding.pending == Pending::Changed) {
            changed = true;
            keyed = keyed && binding.keyed;
        }
        written = m_records->setValue(binding.field, valueOf(binding.control));
    }
    const bool typing = changed && keyed;
    QStringList conflicts;
    written = written
        && m_records->updateKeepingOthers(&conflicts, waitForLock,
                                          typing ? RecordSet::Change::Typing : RecordSet::Change::Whole);
    m_busy = false;
    if (!written) {
        const QString reason = SaveFailure::reason(m_records->lastFailure(), m_records->lastError());
        if (!m_failing || reason != m_failureReason) {
            // Names the table, the key and the fields, never their values.
            QStringList fields;
            for (const int i : std::as_const(writing))
                fields << m_bindings.at(i).field;
            m_program.logFailure(QStringLiteral("Zapis odrzucony: tabela %1, klucz %2, pola %3: %4")
                                     .arg(m_records->tableName())
                                     .arg(m_records->currentKey())
                                     .arg(fields.isEmpty() ? QStringLiteral("-") : fields.join(QStringLiteral(", ")), reason));
        }
        m_records->cancelUpdate();
        failed(reason);
        return false;
    }

    for (int i = 0; i < m_bindings.size(); ++i) {
        Binding &binding = m_bindings[i];
        const QVariant stored = m_records->value(binding.field);
        const bool conflict = conflicts.contains(binding.field, Qt::CaseInsensitive);
        if (writing.contains(i) && !conflict)
            binding.shown = stored;
        else if (conflict || stored != binding.shown)
            show(binding, stored); // written elsewhere since it was shown
        binding.pending = Pending::None;
    }
    recovered();
    if (!conflicts.isEmpty()) {
        m_busy = true;
        m_program.dialogs().message(m_conflictMessage);
        m_busy = false;
    }
    emit saved();
    return true;
}

void BoundForm::failed(const QString &reason)
{
    // What was to go with this save is now a change of its own, kept until it is saved or dropped.
    for (Binding &binding : m_bindings) {
        if (binding.pending == Pending::Rider)
            binding.pending = Pending::Changed;
    }
    const bool news = !m_failing || reason != m_failureReason;
    m_failing = true;
    m_failureReason = reason;
    if (!m_retry->isActive())
        m_retry->start();
    if (news)
        emit failureChanged(SaveFailure::message(reason));
}

void BoundForm::recovered()
{
    m_retry->stop();
    if (!m_failing)
        return;
    m_failing = false;
    emit failureChanged({});
}

void BoundForm::dropChanges()
{
    if (m_records)
        m_records->cancelUpdate();
    load();
}

void BoundForm::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly && m_records && m_records->isEditing())
        m_records->cancelUpdate();
    if (readOnly) {
        for (Binding &binding : m_bindings)
            binding.pending = Pending::None;
        recovered();
    }
    updateLocks();
}

void BoundForm::updateLocks()
{
    // Without a record nothing typed could be kept, so nothing can be typed;
    // a shown-only field is never open for typing.
    const bool hasRecord = m_records && m_records->hasCurrent();
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (!binding.control)
            continue;
        const bool locked = !binding.writable || !binding.typed || !hasRecord || m_readOnly;
        lock(binding.control, locked);
    }
}

bool BoundForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyTarget = watched;
        m_keyTypes = isTypingKey(*static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease:
        m_keyTarget = nullptr;
        break;
    case QEvent::FocusOut: {
        m_keyTarget = nullptr;
        // A combo box's line edit and the combo box both report it; the second finds nothing pending.
        changeMade();
        // A menu or a completer's list opening, or another window taking
        // over for a while, is no leaving: the typing goes on after it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveFields();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BoundForm::showValue(QWidget *control, const QVariant &value)
{
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setText(value.toString());
        line->setCursorPosition(0);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        text->setPlainText(value.toString());
    } else if (auto *rich = qobject_cast<RichTextEdit *>(control)) {
        rich->setText(value.toString());
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->setChecked(value.toBool());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->isEditable())
            combo->setEditText(value.toString());
        else
            combo->setCurrentIndex(combo->findText(value.toString()));
    }
}

QVariant BoundForm::valueOf(const QWidget *control)
{
    if (auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(control))
        return text->toPlainText();
    if (auto *rich = qobject_cast<const RichTextEdit *>(control))
        return rich->text();
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    return {};
}

void BoundForm::lock(QWidget *control, bool locked)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setReadOnly(locked);
    else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
        text->setReadOnly(locked);
    else if (auto *rich = qobject_cast<RichTextEdit *>(control))
        rich->setReadOnly(locked);
    else {
        control->setEnabled(!locked);
        return;
    }
    FormBoxes::showReadOnly(control, locked);
}

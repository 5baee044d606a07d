#include "app/BoundForm.h"

#include "app/Program.h"
#include "login/AccessLevel.h"
#include "richtext/RichTextEdit.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

BindError::BindError(const QString &field, const QString &problem)
    : std::logic_error(QStringLiteral("BoundForm: field \"%1\": %2").arg(field, problem).toStdString()),
      m_field(field)
{
}

BoundForm::BoundForm(Program &program, QObject *parent) : QObject(parent), m_program(program) {}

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
    m_bindings.append({control, field, true, true, saving});
    connectChanges(m_bindings.last());
}

void BoundForm::bindComputed(QWidget *control, const QString &field, ChangeSaving saving)
{
    checkBindable(control, field);
    m_bindings.append({control, field, true, false, saving});
    connectChanges(m_bindings.last());
}

void BoundForm::bindChild(const QWidget *window, const QString &field, ChangeSaving saving)
{
    bind(window ? window->findChild<QWidget *>(field) : nullptr, field, saving);
}

void BoundForm::bindDisplay(QWidget *control, const QString &field)
{
    checkBindable(control, field);
    m_bindings.append({control, field, false, false, ChangeSaving::Immediate});
}

void BoundForm::watch(QWidget *control)
{
    if (!control)
        throw BindError(QStringLiteral("(watched control)"), QStringLiteral("no control"));
    m_watched.append(control);
    control->installEventFilter(this);
}

void BoundForm::connectChanges(Binding &binding)
{
    QWidget *control = binding.control;
    const ChangeSaving saving = binding.saving;
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        connect(box, &QCheckBox::toggled, this, &BoundForm::checkChanged);
        return;
    }
    control->installEventFilter(this);
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        connect(line, &QLineEdit::textChanged, this, [this, saving] { textChanged(saving); });
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        connect(text, &QPlainTextEdit::textChanged, this, [this, saving] { textChanged(saving); });
    } else if (auto *rich = qobject_cast<RichTextEdit *>(control)) {
        // Step 5: kept as a change, saved on leaving (see eventFilter).
        connect(rich, &RichTextEdit::changed, this, &BoundForm::checkChanged);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An editable combo box hands its keys and focus to its line edit.
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        connect(combo, &QComboBox::currentTextChanged, this, [this, saving] { textChanged(saving); });
    }
}

void BoundForm::limitTextLengths(const TableDef &table)
{
    for (const FieldDef &def : table.fields) {
        if (def.kind != FieldKind::Text || def.size <= 0)
            continue;
        QWidget *bound = control(def.name);
        QLineEdit *line = qobject_cast<QLineEdit *>(bound);
        if (auto *combo = qobject_cast<QComboBox *>(bound))
            line = combo->lineEdit();
        if (line)
            line->setMaxLength(def.size);
    }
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
    m_loading = true;
    const bool hasRecord = m_records && m_records->hasCurrent();
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.control)
            showValue(binding.control, hasRecord ? m_records->value(binding.field) : QVariant());
    }
    m_loading = false;
    m_editPending = false;
    m_changed = false;
    updateLocks();
    emit loaded();
}

bool BoundForm::mayEdit() const
{
    return m_records && m_records->hasCurrent() && !m_records->isReadOnly() && !m_readOnly
        && m_program.CurrentLevel != AccessLevel::readOnly();
}

void BoundForm::startEdit()
{
    if (!mayEdit())
        return;
    if (!m_records->isEditing() && !m_records->edit())
        return;
    m_editPending = true;
}

void BoundForm::withoutSaving(const std::function<void()> &change)
{
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    change();
    m_quiet = wasQuiet;
}

void BoundForm::changeMade()
{
    if (m_loading || m_quiet || !m_editPending || m_program.CurrentLevel == AccessLevel::readOnly())
        return;
    save();
}

void BoundForm::textChanged(ChangeSaving saving)
{
    if (saving == ChangeSaving::Immediate)
        changeMade();
}

void BoundForm::checkChanged()
{
    if (!m_loading)
        m_changed = true;
}

bool BoundForm::save()
{
    m_editPending = false;
    if (!mayEdit())
        return false;
    if (!m_records->isEditing() && !m_records->edit())
        return false;
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.writable && binding.control)
            m_records->setValue(binding.field, valueOf(binding.control));
    }
    if (!m_records->update()) {
        m_records->cancelUpdate();
        return false;
    }
    m_changed = false;
    emit saved();
    return true;
}

bool BoundForm::saveIfChanged()
{
    if (!m_editPending && !m_changed)
        return false;
    return save();
}

void BoundForm::setReadOnly(bool readOnly, const QStringList &lockedFields)
{
    m_readOnly = readOnly;
    m_lockedFields = readOnly ? lockedFields : QStringList();
    if (readOnly && m_records && m_records->isEditing())
        m_records->cancelUpdate();
    if (readOnly)
        m_editPending = false;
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
        const bool locked = !binding.writable || !binding.typed || !hasRecord
                            || m_lockedFields.contains(binding.field, Qt::CaseInsensitive);
        lock(binding.control, locked);
    }
}

void BoundForm::setReadOnly(bool readOnly)
{
    QStringList fields;
    for (const Binding &binding : std::as_const(m_bindings))
        fields << binding.field;
    setReadOnly(readOnly, fields);
}

bool BoundForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        startEdit();
        break;
    case QEvent::FocusOut:
        // A combo box's line edit and the combo box both report it; the second finds nothing pending.
        changeMade();
        if (m_changed && qobject_cast<RichTextEdit *>(watched))
            save();
        break;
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
    else
        control->setEnabled(!locked);
}

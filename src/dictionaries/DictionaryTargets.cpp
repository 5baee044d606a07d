/*
 * Keeps a table of named callbacks and routes a chosen dictionary entry to one of them.
 * Registration replaces the entry of the same name, and lookup hides entries that can no longer be
 * used. Insertion runs in a fixed order: callback, next DictionaryTarget, then the afterwards
 * step.
 */
#include "dictionaries/DictionaryTargets.h"

#include "app/Program.h"

DictionaryTargets::DictionaryTargets(Program &program) : QObject(&program), m_program(program)
{
}

void DictionaryTargets::registerTarget(const QString &name, Insert insert, Writes writes, FollowUp followUp,
                                       QObject *context)
{
    Target target;
    target.insert = std::move(insert);
    target.writes = writes;
    target.followUp = std::move(followUp);
    target.context = context;
    // A QPointer is null both when no context was given and when the context has died, so this
    // flag tells the two apart.
    target.hasContext = context != nullptr;
    m_targets.insert(name, std::move(target));
}

const DictionaryTargets::Target *DictionaryTargets::find(const QString &name) const
{
    const auto it = m_targets.constFind(name);
    if (it == m_targets.constEnd() || !it->insert)
        return nullptr;
    // A window that registered and is gone no longer takes entries.
    if (it->hasContext && !it->context)
        return nullptr;
    return &*it;
}

bool DictionaryTargets::isRegistered(const QString &name) const
{
    return find(name) != nullptr;
}

bool DictionaryTargets::insert(const QString &name, const DictionaryEntry &entry, FollowUp *followUp)
{
    if (followUp)
        *followUp = {};
    const Target *target = find(name);
    if (!target)
        return false;
    // Copied: the insertion may register or replace targets.
    const Target chosen = *target;
    if (followUp)
        *followUp = chosen.followUp;
    if (chosen.writes == Writes::Text || !m_program.isReader())
        chosen.insert(entry);
    // Set before afterwards runs, so that callback already sees the new target.
    if (chosen.followUp.target)
        m_program.DictionaryTarget = *chosen.followUp.target;
    if (chosen.followUp.afterwards)
        chosen.followUp.afterwards();
    return true;
}

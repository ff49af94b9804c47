// SPDX-License-Identifier: MIT
#include "ui/rightsgate.h"

#include "core/services/fleetlog.h"
#include "core/services/userrules.h"

#include <QAction>
#include <QWidget>

RightsGate::RightsGate(FleetLog &log, QObject *parent) : QObject(parent), m_log(log)
{
    // Each actingChanged re-runs apply over every guarded entry, so the controls follow logins and
    // logouts without the code that guarded them doing anything more.
    connect(&m_log.changes(), &ChangeNotifier::actingChanged, this, [this] { applyAll(); });
}

void RightsGate::guard(QWidget *control, Right right)
{
    // The control's own hints are saved once, here; apply puts these saved ones back whenever the
    // right is there.
    m_guarded.append({control, nullptr, right, control->toolTip(), control->statusTip()});
    apply(m_guarded.last());
}

void RightsGate::guard(QAction *action, Right right)
{
    // A menu shows an action's own hint only when asked to; the caption stays the hint otherwise.
    const QString ownTip = action->toolTip() == QString(action->text()).remove(u'&') ? QString() : action->toolTip();
    // Example: an action captioned "&Save" whose tooltip is "Save" stores an empty hint, so a
    // permitted state sets an empty tooltip and the caption serves again.
    m_guarded.append({nullptr, action, right, ownTip, action->statusTip()});
    apply(m_guarded.last());
}

void RightsGate::apply(const Guarded &guarded) const
{
    // Both branches below run from the same answer, so an entry holding a widget and one holding
    // an action are treated alike.
    const bool permitted = m_log.permits(guarded.right);
    const QString why = permitted ? QString() : lackingRightMessage(guarded.right);
    // QPointer turns null once its object is destroyed, so a guarded control that is gone is
    // skipped.
    if (guarded.control) {
        guarded.control->setEnabled(permitted);
        guarded.control->setToolTip(permitted ? guarded.toolTip : why);
        guarded.control->setStatusTip(permitted ? guarded.statusTip : why);
    }
    if (guarded.action) {
        guarded.action->setEnabled(permitted);
        guarded.action->setToolTip(permitted ? guarded.toolTip : why);
        guarded.action->setStatusTip(permitted ? guarded.statusTip : why);
    }
}

void RightsGate::applyAll() const
{
    for (const Guarded &guarded : m_guarded)
        apply(guarded);
}

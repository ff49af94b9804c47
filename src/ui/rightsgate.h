// SPDX-License-Identifier: MIT
// The buttons and menu items that need a right: each is enabled while the one the door acts for
// has it, and otherwise disabled, its hint saying which right is missing.
#pragma once

#include "core/log/records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class FleetLog;
class QAction;
class QWidget;

class RightsGate : public QObject {
    Q_OBJECT
public:
    // Follows the door: a login or a logout sets every control it guards again.
    RightsGate(FleetLog &log, QObject *parent);

    void guard(QWidget *control, Right right);
    void guard(QAction *action, Right right);

private:
    struct Guarded {
        QPointer<QWidget> control;
        QPointer<QAction> action;
        Right right;
        QString toolTip, statusTip; // the control's own, shown while the right is there
    };
    void apply(const Guarded &guarded) const;
    void applyAll() const;

    FleetLog &m_log;
    QList<Guarded> m_guarded;
};
